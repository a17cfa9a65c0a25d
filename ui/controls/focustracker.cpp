#include "ui/controls/focustracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

FocusTracker::FocusTracker(QWidget *window)
    : QObject(window)
    , window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::onFocusChanged);
    qApp->installEventFilter(this);
}

bool FocusTracker::inWindow(const QWidget *w) const
{
    return w != nullptr && w != window_ && w->window() == window_;
}

void FocusTracker::onFocusChanged(QWidget *old, QWidget *now)
{
    if (inWindow(old) && inWindow(now)) {
        const int before = blockedCount_;
        QPointer<QWidget> target(now);
        emit exited(old);
        const bool interrupted = blockedCount_ != before
            && (pressInFlight_ || QGuiApplication::mouseButtons() != Qt::NoButton);
        if (interrupted)
            dropPressOn_ = target;
        if (target)
            emit entered(target);
        if (interrupted && target)
            emit clickInterrupted(target);
        entered_ = true;
    } else if (old == nullptr && inWindow(now) && !entered_) {
        entered_ = true;
        emit entered(now);
    }
}

bool FocusTracker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Sent to the window and to its platform window alike; counting both does no harm.
    if (type == QEvent::WindowBlocked
        && (watched == window_ || watched == static_cast<QObject *>(window_->windowHandle()))) {
        ++blockedCount_;
        return QObject::eventFilter(watched, event);
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool mouse = press || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (!mouse)
        return QObject::eventFilter(watched, event);

    if (watched->isWindowType()) {
        if (watched == static_cast<QObject *>(window_->windowHandle()))
            pressInFlight_ = press;
        return QObject::eventFilter(watched, event);
    }

    if (press) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only a press inside this window ends the one in flight: a click on the box that
        // the focus change opened does not.
        if (widget && (widget == window_ || inWindow(widget)))
            pressInFlight_ = false;
        if (dropPressOn_ && widget
            && (widget == dropPressOn_ || dropPressOn_->isAncestorOf(widget))) {
            dropPressOn_ = nullptr;
            emit pressDropped(widget, static_cast<QMouseEvent *>(event));
            return true;
        }
    }
    // Only a release in this window ends the dropped press: the click that answered the box
    // (its OK button) comes before the press is delivered.
    if (type == QEvent::MouseButtonRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == window_ || inWindow(widget)))
            dropPressOn_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
}
