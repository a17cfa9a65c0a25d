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
    if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyCode(keyEvent);
        emit keyDown(watched, key, keyEvent->modifiers());
        // A handler that sets the key to 0 consumes it.
        if (key == 0)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool EnterClicksButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            && !keyEvent->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
