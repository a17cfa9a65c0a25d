/*
 * Tells an X11 window manager which frame buttons and actions a window wants, by writing the Motif
 * hints property on its native window. It does nothing on other platforms, before the native
 * window exists, or when the connection or the atom can't be had.
 */
#include "ui/controls/windowframe.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(KVZ_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

void askForFrame(QWidget *window, FrameActions actions)
{
#if defined(KVZ_HAVE_XCB)
    // The offscreen platform answers for X11 too, without a connection of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // The 0 creates the atom if the server doesn't know it yet; waiting for the reply costs one
    // round trip.
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(kName)), kName);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    // The caller owns an xcb reply, so the atom is copied out before it is freed.
    std::free(reply);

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
    // The first field says which of the next two count. A plain frame is { 3, 4, 10, 0, 0 }; with
    // minimise and close, functions become 44 and decorations 58.
    std::uint32_t hints[5]
        = { kHasFunctions | kHasDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0 };
    if (actions == FrameActions::MinimiseAndClose) {
        hints[1] |= kFunctionMinimise | kFunctionClose;
        hints[2] |= kDecorMenu | kDecorMinimise;
    }
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, atom, 32, 5, hints);
    // xcb buffers requests, so without this the hints could wait unsent.
    xcb_flush(connection);
#else
    (void)window;
    (void)actions;
#endif
}
