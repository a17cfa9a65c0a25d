#include "app/kvzapplication.h"

#include "kvz_version.h"
#include "ui/classicstyle.h"
#include "ui/errorguard.h"

#include "resources/kvz_calcs.xpm"
#include "window_icon_pixels.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

KvzApplication::KvzApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application's name is its taskbar and task-switcher entry (on X11 the window class,
    // matched by the desktop entry). No display name is set: Qt would append it to every
    // title bar, which shows the window's own caption alone.
    setApplicationName(QString::fromLatin1(kTitle));
    setApplicationVersion(QStringLiteral(KVZ_PRODUCT_VERSION));
    setDesktopFileName(QStringLiteral("org.example.KVZ_Calcs"));
    setWindowIcon(programIcon());
    // The controls have the classic look whatever the desktop's theme.
    setStyle(new ClassicStyle);
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

QIcon KvzApplication::programIcon()
{
    // The 32-pixel drawing, and renderings for the other sizes a window's frame shows, all
    // built into the program as raw pixels: reading them from the PNG files would decode them
    // at every start, which makes the first paint 3.1 ms later (95 % of resampled medians: 1.8
    // to 5.0 ms) of about 93 ms and the peak memory 0.4 MiB larger (X11 on Xvfb, an idle
    // two-core machine, 200 starts each; bench/startup.py --against). Larger sizes come from
    // the installed icon theme on Linux and from the executable's .ico on Windows.
    QIcon icon { QPixmap(kvz_calcs_xpm) };
    for (const WindowIconPixels &rendering : kWindowIconRenderings) {
        const QImage image(rendering.rgb, rendering.side, rendering.side, rendering.side * 3,
            QImage::Format_RGB888);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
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
