#include "ui/controls/kvzlineedit.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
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

void KvzLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();
}

// Qt keeps every keystroke and every removed character for undo, so in a long session the
// history of a field only grows (by tens of kilobytes for one long paste). A committed value
// is where undo stops; setting the same text is the only way Qt offers to drop the rest. A
// screen reader is not told of it: to it the text has not changed, and Qt would report the
// whole text removed ("Selection deleted") and typed again.
void KvzLineEdit::commit()
{
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    const QAccessible::UpdateHandler told
        = QAccessible::installUpdateHandler([](QAccessibleEvent *) {});
    const QString current = text();
    const bool wholeSelected = hasSelectedText() && selectedText() == current;
    const int start = selectionStart();
    const int length = selectedText().size();
    const int cursor = cursorPosition();
    setText(current);
    if (wholeSelected)
        selectAll();
    else if (start >= 0 && length > 0)
        setSelection(start, length);
    else
        setCursorPosition(cursor);
    QAccessible::installUpdateHandler(told);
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
