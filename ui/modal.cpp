#include "ui/modal.h"

#include "ui/controls/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#include <exception>

void showMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void reportFailure(const QString &message)
{
    showMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), message,
        QApplication::activeWindow());
}

void reportCaughtFailure()
{
    // Rethrown and caught again within this function, so it never passes Qt's frames.
    try {
        throw;
    } catch (const std::exception &e) {
        reportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(QStringLiteral("Unknown error"));
    }
}

namespace {

QRect innerGeometry(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->handle() ? handle->geometry() : window->geometry();
}

// The window's frame as the platform knows it now. QWidget's own frameGeometry() keeps a copy
// of the frame's margins taken at the window's last move or resize; an X11 window manager
// may report the frame after that, and the copy stays empty until the window moves again.
// The platform window reads the report whenever it changes. On Windows, Qt leaves out of its
// margins what it takes for the invisible part of a sizing border, which a fixed window
// (and Wine) does not have: there the frame is the window's rectangle as Windows gives it.
QRect outerFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || !handle->handle())
        return window->frameGeometry();
#if defined(Q_OS_WIN)
    const auto hwnd = reinterpret_cast<HWND>(window->internalWinId());
    RECT outer;
    RECT client;
    POINT origin { 0, 0 };
    if (hwnd && GetWindowRect(hwnd, &outer) && GetClientRect(hwnd, &client)
        && ClientToScreen(hwnd, &origin)) {
        const qreal ratio = handle->devicePixelRatio();
        const auto logical = [ratio](long pixels) { return qRound(qreal(pixels) / ratio); };
        const QMargins margins(logical(origin.x - outer.left), logical(origin.y - outer.top),
            logical(outer.right - (origin.x + client.right)),
            logical(outer.bottom - (origin.y + client.bottom)));
        return innerGeometry(window).marginsAdded(margins);
    }
#endif
    return handle->frameGeometry();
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
        reportsFrames_ = watchFrameReports(
            window, this,
            [this] {
                reported_ = true;
                fitToFrame();
            },
            [this] { reported_ = true; });
        // Centred at once: by its frame where the platform knows it, else (X11, where the
        // window manager frames a window once it is mapped) by the window itself, without
        // asking the server for a frame that does not exist yet.
        centreFrame(window, reportsFrames_ ? innerGeometry(window) : outerFrame(window));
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
            // Where frames are reported, there is none to look for before the first report.
            if (!reportsFrames_ || reported_)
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
        const QRect frame = outerFrame(window_);
        const QRect inner = innerGeometry(window_);
        if (frame == inner)
            return;
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
            frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (fitted_ > 0 && margins == applied_)
            return;
        applied_ = margins;
        ++fitted_;
        if (outerSize_.isValid()) {
            window_->setFixedSize(outerSize_
                - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
        }
        centreFrame(window_, outerFrame(window_));
        // The frame the style asks for, then the one drawn: no platform gives a third.
        if (fitted_ == 2)
            finish();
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
    bool reportsFrames_ = false;
    bool reported_ = false;
};

} // namespace

void centreOnDesktop(QWidget *window, QSize outerSize)
{
    new FrameCentring(window, outerSize);
}
