/*
 * Watches the whole application's mouse events, because a press reaches the native window first,
 * then moves the focus, then reaches the control. The first sighting takes click focus from the
 * control under a non-left press, and the second gives it back.
 */
#include "ui/controls/leftbuttonfocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QWindow>

LeftButtonFocus::LeftButtonFocus(QWidget *window)
    : QObject(window)
    , window_(window)
{
    qApp->installEventFilter(this);
}

LeftButtonFocus::~LeftButtonFocus()
{
    restore();
}

void LeftButtonFocus::restore()
{
    // The pointer clears itself if the control is destroyed meanwhile, so there is then nothing to
    // restore.
    if (held_)
        held_->setFocusPolicy(savedPolicy_);
    held_ = nullptr;
}

bool LeftButtonFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);

    if (watched->isWindowType()) {
        if (watched != static_cast<QObject *>(window_->windowHandle()))
            return QObject::eventFilter(watched, event);
        // A press may never reach its control, so any later mouse event of the window also ends
        // the hold, before savedPolicy_ can be overwritten.
        restore();
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (press && mouse->button() != Qt::LeftButton) {
            QWidget *w = window_->childAt(mouse->position().toPoint());
            const bool takesLeftFocusOnly
                = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w);
            if (takesLeftFocusOnly && (w->focusPolicy() & Qt::ClickFocus)) {
                held_ = w;
                savedPolicy_ = w->focusPolicy();
                // Only the click bit goes: StrongFocus, 11, becomes 9, and Tab still reaches the
                // control.
                w->setFocusPolicy(Qt::FocusPolicy(savedPolicy_ & ~Qt::ClickFocus));
            }
        }
    } else if (held_ && watched == held_) {
        // The control's own press: the focus has been dealt with by now.
        restore();
    }
    return QObject::eventFilter(watched, event);
}
