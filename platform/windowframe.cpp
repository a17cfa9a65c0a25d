#include "platform/windowframe.h"

#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(KVZ_HAVE_XCB)
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#endif

#if defined(KVZ_HAVE_XCB)
namespace {

// The X connection Qt draws through, or none (another platform, the offscreen one included).
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The two atoms the frame's requests name, interned once per connection, both in one round.
enum FrameAtom { kMotifWmHints, kNetFrameExtents, kFrameAtomCount };

xcb_atom_t x11Atom(xcb_connection_t *connection, FrameAtom which)
{
    static xcb_connection_t *internedFor = nullptr;
    static xcb_atom_t atoms[kFrameAtomCount] {};
    if (internedFor != connection) {
        static const char *const names[kFrameAtomCount]
            = { "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS" };
        xcb_intern_atom_cookie_t cookies[kFrameAtomCount];
        for (int i = 0; i < kFrameAtomCount; ++i)
            cookies[i]
                = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(names[i])), names[i]);
        for (int i = 0; i < kFrameAtomCount; ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        internedFor = connection;
    }
    return atoms[which];
}

class FrameReports : public QObject, public QAbstractNativeEventFilter {
public:
    FrameReports(QWidget *window, QObject *owner, xcb_atom_t atom, std::function<void()> onReport)
        : QObject(owner)
        , window_(window)
        , atom_(atom)
        , onReport_(std::move(onReport))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameReports() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    FrameReports(const FrameReports &) = delete;
    FrameReports &operator=(const FrameReports &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !window_)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->atom == atom_ && change->window == xcb_window_t(window_->internalWinId())) {
            // Qt itself reads the event after this filter: the callback comes once it has.
            const auto report = [this] { onReport_(); };
            QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    xcb_atom_t atom_;
    std::function<void()> onReport_;
};

} // namespace
#endif

void watchFrameReports(QWidget *window, QObject *owner, std::function<void()> onReport)
{
#if defined(KVZ_HAVE_XCB)
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_atom_t atom = x11Atom(connection, kNetFrameExtents);
        if (atom != XCB_ATOM_NONE)
            new FrameReports(window, owner, atom, std::move(onReport));
    }
#else
    (void)window;
    (void)owner;
    (void)onReport;
#endif
}

void askForFrame(QWidget *window, FrameActions actions)
{
#if defined(KVZ_HAVE_XCB)
    // The offscreen platform answers for X11 too, without a connection of its own.
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->windowHandle())
        return;
    const xcb_atom_t atom = x11Atom(connection, kMotifWmHints);
    if (atom == XCB_ATOM_NONE)
        return;

    // The Motif hints: flags, functions, decorations, input mode, status.
    enum : std::uint32_t {
        kHasFunctions = 1,
        kHasDecorations = 2,
        kFunctionMove = 4,
        kFunctionMinimise = 8,
        kFunctionClose = 32,
        kDecorBorder = 2,
        kDecorTitle = 8,
        kDecorMenu = 16,
        kDecorMinimise = 32,
    };
    std::uint32_t hints[5]
        = { kHasFunctions | kHasDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0 };
    if (actions == FrameActions::MinimiseAndClose) {
        hints[1] |= kFunctionMinimise | kFunctionClose;
        hints[2] |= kDecorMenu | kDecorMinimise;
    }
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, atom, 32, 5, hints);
    xcb_flush(connection);
#else
    (void)window;
    (void)actions;
#endif
}

// The window's frame as the platform knows it now. QWidget's own frameGeometry() keeps a copy
// of the frame's margins taken at the window's last move or resize; an X11 window manager
// may report the frame after that, and the copy stays empty until the window moves again.
// The platform window reads the report whenever it changes. On Windows, Qt leaves out of its
// margins what it takes for the invisible part of a sizing border, which a fixed window
// (and Wine) does not have: there the frame is the window's rectangle as Windows gives it.
QRect frameOnScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || !handle->handle())
        return window->frameGeometry();
#if defined(Q_OS_WIN)
    const auto hwnd = reinterpret_cast<HWND>(window->internalWinId());
    RECT outer;
    RECT client;
    POINT origin { 0, 0 };
    if (hwnd && GetWindowRect(hwnd, &outer) && GetClientRect(hwnd, &client)
        && ClientToScreen(hwnd, &origin)) {
        const qreal ratio = handle->devicePixelRatio();
        const auto logical = [ratio](long pixels) { return qRound(qreal(pixels) / ratio); };
        const QMargins margins(logical(origin.x - outer.left), logical(origin.y - outer.top),
            logical(outer.right - (origin.x + client.right)),
            logical(outer.bottom - (origin.y + client.bottom)));
        return handle->geometry().marginsAdded(margins);
    }
#endif
    return handle->frameGeometry();
}
