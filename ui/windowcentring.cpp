#include "ui/windowcentring.h"

#include "platform/windowframe.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QRect innerGeometry(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->handle() ? handle->geometry() : window->geometry();
}

// Moves the window so that its frame, `frame` on the screen now, is centred on the desktop.
void centreFrame(QWidget *window, const QRect &frame)
{
    if (const QScreen *s = window->screen()) {
        QRect target = frame;
        // The whole desktop's centre, as Windows' poDesktopCenter: a panel taking part of the
        // screen does not move it.
        target.moveCenter(s->geometry().center());
        // Moved by the difference, so that whatever frame QWidget assumes, it cancels out.
        window->move(window->pos() + (target.topLeft() - frame.topLeft()));
    }
}

// Waits for the window's frame, then fits and centres the window by it. Where the platform
// knows the frame as soon as the window exists (Windows), that is at its first showing,
// before anything is drawn; an X11 window manager reports it after mapping the window,
// sometimes after the window's last move or paint, so the report itself is waited for too.
// Windows may first give the frame that the window's style asks for and then, once the window
// is on the screen, the one drawn (Wine's differs): the window is fitted again when the
// frame changes, until the user first takes the window by its frame.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget *window, QSize outerSize)
        : QObject(window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window->installEventFilter(this);
        watchFrameReports(window, this, [this] { fitToFrame(); });
        // Centred at once, by its frame where the platform knows it (on X11 the window
        // manager frames a window only once it is mapped: the window itself).
        centreFrame(window, frameOnScreen(window));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            fitToFrame();
            break;
        case QEvent::NonClientAreaMouseButtonPress:
            finish(); // the user moves the window: it stays where it is put
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fitToFrame()
    {
        if (finished_)
            return;
        const QRect frame = frameOnScreen(window_);
        const QRect inner = innerGeometry(window_);
        if (frame == inner)
            return;
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
            frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (fitted_ > 0 && margins == applied_) {
            // The same frame, but the window may stand where a move made from a position that
            // the window manager had not yet reported put it: off the centre by its margins
            // (seen under icewm on a busy machine). Centred again while the last centring is
            // recent, so that a window the user moves later stays where it is put, and a few
            // times at most, where a window manager keeps it from the centre.
            if (!centred(frame) && sinceCentring_.isValid() && !sinceCentring_.hasExpired(2000)
                && recentred_ < 4) {
                ++recentred_;
                centre(frame);
            }
            return;
        }
        applied_ = margins;
        ++fitted_;
        if (outerSize_.isValid()) {
            window_->setFixedSize(outerSize_
                - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
        }
        centre(frameOnScreen(window_));
        // The frame the style asks for, then the one drawn: no platform gives a third.
        if (fitted_ == 2)
            finish();
    }

    bool centred(const QRect &frame) const
    {
        const QScreen *s = window_->screen();
        return !s || (frame.center() - s->geometry().center()).manhattanLength() <= 1;
    }

    void centre(const QRect &frame)
    {
        centreFrame(window_, frame);
        sinceCentring_.start();
    }

    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget *window_;
    QSize outerSize_;
    QMargins applied_;
    int fitted_ = 0;
    bool finished_ = false;
    QElapsedTimer sinceCentring_;
    int recentred_ = 0;
};

} // namespace

void centreOnDesktop(QWidget *window, QSize outerSize)
{
    new FrameCentring(window, outerSize);
}
