#include "kvzapplication.h"

#include "controls/classicstyle.h"
#include "kvz_version.h"
#include "modal.h"

#include <QIcon>
#include <QPixmap>

#include <exception>

namespace {
#include "../resources/kvz_calcs.xpm"
}

KvzApplication::KvzApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application's name is its taskbar and task-switcher entry (on X11 the window class,
    // matched by the desktop entry). No display name is set: Qt would append it to every
    // title bar, which shows the window's own caption alone.
    setApplicationName(QString::fromLatin1(kTitle));
    setApplicationVersion(QStringLiteral(KVZ_PRODUCT_VERSION));
    setDesktopFileName(QStringLiteral("org.example.KVZ_Calcs"));
    setWindowIcon(QIcon(QPixmap(kvz_calcs_xpm)));
    // The controls have the classic look whatever the desktop's theme.
    setStyle(new ClassicStyle);
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

bool KvzApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(QStringLiteral("Unknown error"));
    }
    return false;
}

