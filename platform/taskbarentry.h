#pragma once

class QWidget;

// The program's taskbar button and task-switcher entry read "KVZ_Calculator", while the main
// window's title bar shows its Greek caption.
//
// On Windows a taskbar button shows the title of the window it belongs to, and only a
// visible window that no other window owns gets one. So, as classic Windows programs do, a
// window of the application's own, titled "KVZ_Calculator" and with the program icon, takes
// the button: it is visible but has no size, and it owns the main window, which therefore has
// no button of its own. Activating it (the button, Alt+Tab) activates the main window or the
// box open over it; minimising the main window minimises the application, which hides the
// windows it owns, and restoring it shows them again; closing it closes the main window.
//
// Elsewhere the window's icon text (X11's WM_ICON_NAME, set by the window) does the same,
// and this does nothing.
void attachTaskbarEntry(QWidget *mainWindow);
