/*
 * Two event filters see a key press before the watched control does: one reports it by signal and
 * lets it through, the other turns Enter on a button into a click and consumes it.
 */
#include "ui/controls/keyfilter.h"

#include <QAbstractButton>
#include <QKeyEvent>

int KeyDownFilter::keyCode(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return kEnter;
    return event->key();
}

bool KeyDownFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        emit keyDown(watched, keyCode(static_cast<QKeyEvent *>(event)));
    return QObject::eventFilter(watched, event);
}

bool EnterClicksButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // A held Enter clicks once: its repeats go on to the button as ordinary key presses.
        if (button && (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            && !keyEvent->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
