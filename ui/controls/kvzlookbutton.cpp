#include "ui/controls/kvzlookbutton.h"

#include <QMouseEvent>

int shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ssShift;
    if (modifiers & Qt::AltModifier)
        state |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        state |= ssCtrl;
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    if (doubleClick)
        state |= ssDouble;
    return state;
}

void KvzLookButton::mousePressEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here too (QWidget's double-click handler
    // forwards it), carrying the double-click flag.
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    emit mouseDown(event->button(), shiftStateOf(event->modifiers(), event->buttons(), doubleClick),
        event->position().toPoint());
    QPushButton::mousePressEvent(event);
}
