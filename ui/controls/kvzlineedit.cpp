#include "kvzlineedit.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <limits>

KvzLineEdit::KvzLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void KvzLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason: // coming back from another window is not an entry
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
    }
}

void KvzLineEdit::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    QLineEdit::mousePressEvent(event);
}

void KvzLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    const bool click = pressedInside_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    if (click)
        emit clicked();
}
