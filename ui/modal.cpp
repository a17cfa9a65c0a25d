#include "ui/modal.h"

#include "ui/controls/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>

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

// The window's frame as the platform knows it now. QWidget's own frameGeometry() keeps a copy
// of the frame's margins taken at the window's last move or resize; an X11 window manager
// may report the frame after that, and the copy stays empty until the window moves again.
// The platform window reads the report whenever it changes.
QRect outerFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->handle() ? handle->frameGeometry() : window->frameGeometry();
}

QRect innerGeometry(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->handle() ? handle->geometry() : window->geometry();
}

void centreFrame(QWidget *window)
{
    if (const QScreen *s = window->screen()) {
        const QRect frame = outerFrame(window);
        QRect target = frame;
        // The whole desktop's centre, as Windows' poDesktopCenter: a panel taking part of the
        // screen does not move it.
        target.moveCenter(s->geometry().center());
        // Moved by the difference, so that whatever frame QWidget assumes, it cancels out.
        window->move(window->pos() + (target.topLeft() - frame.topLeft()));
    }
}

// Waits for the window's frame, then fits and centres the window once. Where the platform
// knows the frame as soon as the window exists (Windows), that is at its first showing,
// before anything is drawn; an X11 window manager reports it after mapping the window,
// sometimes after the window's last move or paint, so the report itself is waited for too.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget *window, QSize outerSize)
        : QObject(window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window->installEventFilter(this);
        watchFrameReports(window, this, [this] { centreOnceFramed(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_
            && (event->type() == QEvent::Show || event->type() == QEvent::Move
                || event->type() == QEvent::Resize || event->type() == QEvent::Paint)) {
            centreOnceFramed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void centreOnceFramed()
    {
        if (done_)
            return;
        const QRect frame = outerFrame(window_);
        const QRect inner = innerGeometry(window_);
        if (frame == inner)
            return;
        done_ = true;
        window_->removeEventFilter(this);
        if (outerSize_.isValid())
            window_->setFixedSize(outerSize_ - (frame.size() - inner.size()));
        centreFrame(window_);
        deleteLater();
    }

    QWidget *window_;
    QSize outerSize_;
    bool done_ = false;
};

} // namespace

void centreOnDesktop(QWidget *window, QSize outerSize)
{
    centreFrame(window);
    new FrameCentring(window, outerSize);
}
