#pragma once

#include <QSize>

class QWidget;

// Centres a top-level window on its whole screen, frame included. The window
// manager's frame is known only once the window is mapped: until then the window is centred
// as it stands, and when the frame first shows up it is centred again, frame and all, once.
// With an outer size, the window's inner size is then made such that the frame has it
// (without a window manager there is no frame, and the window keeps its size).
void centreOnDesktop(QWidget *window, QSize outerSize = QSize());
