#include "app/kvzapplication.h"

#include "kvz_version.h"
#include "ui/controls/classicstyle.h"
#include "ui/modal.h"

#include <QDirIterator>
#include <QIcon>

KvzApplication::KvzApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application's name is its taskbar and task-switcher entry (on X11 the window class,
    // matched by the desktop entry). No display name is set: Qt would append it to every
    // title bar, which shows the window's own caption alone.
    setApplicationName(QString::fromLatin1(kTitle));
    setApplicationVersion(QStringLiteral(KVZ_PRODUCT_VERSION));
    setDesktopFileName(QStringLiteral("org.example.KVZ_Calcs"));
    // The 32-pixel drawing, and the renderings for the frame's other sizes beside it.
    QIcon icon(QStringLiteral(":/kvz_calcs.xpm"));
    for (QDirIterator sizes(QStringLiteral(":/icons"), QDir::Files); sizes.hasNext();)
        icon.addFile(sizes.next());
    setWindowIcon(icon);
    // The controls have the classic look whatever the desktop's theme.
    setStyle(new ClassicStyle);
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

bool KvzApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCaughtFailure();
    }
    return false;
}
