#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

// Enter and exit events for the controls of one window, from the application's focus
// changes: a move between two of the window's own controls is an exit of the one and an
// entry of the other (exit first), and the window's first activation enters its first
// control. A move to or from another window (a message box, an information window, another
// program) is neither.
//
// When an exit handler opens a modal box while a mouse press is moving the focus, the press
// itself is dropped once the box is closed, whether its release came while the box was open
// or comes later: a click that a box interrupted has not happened. Otherwise a button or an
// option would be left pressed, with no release to come, or clicked behind the box. The
// control the press was for still gets the focus, and `clickInterrupted` tells the window,
// which finishes what the click means for a field (its whole text selected). A modal box is
// noticed by itself: opening one blocks the window (QEvent::WindowBlocked), whoever opens it.
class FocusTracker : public QObject {
    Q_OBJECT
public:
    explicit FocusTracker(QWidget *window);

signals:
    void entered(QWidget *control);
    void exited(QWidget *control);
    // A press moved the focus to `control`, a box opened on the way and the press was dropped.
    void clickInterrupted(QWidget *control);
    // The dropped press itself, as it reached `widget` once the box had closed: what the press
    // means apart from the click (the Look button's step) still holds.
    void pressDropped(QWidget *widget, const QMouseEvent *press);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    bool inWindow(const QWidget *w) const;

    QWidget *window_;
    bool entered_ = false;
    // A press reaches the window before the control under the mouse, and the control takes
    // the focus before its own press arrives: between the two, a press is being delivered.
    bool pressInFlight_ = false;
    QPointer<QWidget> dropPressOn_;
    // How many times a modal window has blocked this one, so that an exit that opened a box
    // is known.
    int blockedCount_ = 0;
};
