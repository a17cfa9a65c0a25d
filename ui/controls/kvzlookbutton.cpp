#include "ui/controls/kvzlookbutton.h"

#include <QMouseEvent>

void KvzLookButton::mousePressEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here too (QWidget's double-click handler
    // forwards it), carrying the double-click flag.
    emit mouseDown(
        event->buttons(), event->modifiers(), event->type() == QEvent::MouseButtonDblClick);
    QPushButton::mousePressEvent(event);
}
