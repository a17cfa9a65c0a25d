#pragma once

#include <functional>

#include <QRect>

class QObject;
class QWidget;

// What the window manager's frame of a window offers. Qt's own hints on X11 always allow
// resizing a window that has any caption button, and allow everything (close, minimise,
// maximise, resize) to a window that has none; a fixed-size window says so here instead.
enum class FrameActions {
    MinimiseAndClose, // a main window: system menu, minimise and close; no resizing
    None, // a caption and nothing else: no system menu, no button, no action but moving
};

// Replaces the window's Motif hints (_MOTIF_WM_HINTS) on X11; elsewhere it does nothing
// (Windows takes the same from Qt's window flags). Call it once the native window exists
// and before it is shown, e.g. from showEvent: Qt writes its own hints only when it creates
// the window or its flags change.
void askForFrame(QWidget *window, FrameActions actions);

// Calls onReport from the event loop each time the window manager reports the window's frame
// anew (on X11 it writes _NET_FRAME_EXTENTS, at times after the window's last move); never on
// other platforms, where the frame is known with the window. Stops when `owner` goes.
void watchFrameReports(QWidget *window, QObject *owner, std::function<void()> onReport);

// The window's frame on the screen as the platform knows it now, the window itself where it
// has no native window yet.
QRect frameOnScreen(const QWidget *window);
