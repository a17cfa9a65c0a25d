#include "focustracker.h"

#include <QApplication>
#include <QMouseEvent>

int FocusTracker::modalCount_ = 0;

FocusTracker::FocusTracker(QWidget *window)
    : QObject(window)
    , window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::onFocusChanged);
    qApp->installEventFilter(this);
}

void FocusTracker::noteModalShown()
{
    ++modalCount_;
}

bool FocusTracker::inWindow(const QWidget *w) const
{
    return w != nullptr && w != window_ && w->window() == window_;
}

void FocusTracker::onFocusChanged(QWidget *old, QWidget *now)
{
    if (inWindow(old) && inWindow(now)) {
        const int before = modalCount_;
        QPointer<QWidget> target(now);
        emit exited(old);
        if (modalCount_ != before && QGuiApplication::mouseButtons() != Qt::NoButton)
            dropPressOn_ = target;
        if (target)
            emit entered(target);
        entered_ = true;
    } else if (old == nullptr && inWindow(now) && !entered_) {
        entered_ = true;
        emit entered(now);
    }
}

bool FocusTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (dropPressOn_
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)) {
        if (watched == dropPressOn_) {
            dropPressOn_ = nullptr;
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease)
        dropPressOn_ = nullptr;
    return QObject::eventFilter(watched, event);
}
