#include "ui/modal.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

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

void centreFrame(QWidget *window)
{
    if (const QScreen *s = window->screen()) {
        QRect frame = window->frameGeometry();
        // The whole desktop's centre, as Windows' poDesktopCenter: a panel taking part of the
        // screen does not move it.
        frame.moveCenter(s->geometry().center());
        window->move(frame.topLeft());
    }
}

// Waits for the window's frame, then fits and centres the window once. Where the platform
// knows the frame as soon as the window exists (Windows), that is at its first showing,
// before anything is drawn; an X11 window manager tells it after mapping the window.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget *window, QSize outerSize)
        : QObject(window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_
            && (event->type() == QEvent::Show || event->type() == QEvent::Move
                || event->type() == QEvent::Resize || event->type() == QEvent::Paint)) {
            const QRect frame = window_->frameGeometry();
            const QRect inner = window_->geometry();
            if (frame != inner) {
                window_->removeEventFilter(this);
                if (outerSize_.isValid()) {
                    window_->setFixedSize(outerSize_ - (frame.size() - inner.size()));
                }
                centreFrame(window_);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
    QSize outerSize_;
};

} // namespace

void centreOnDesktop(QWidget *window, QSize outerSize)
{
    centreFrame(window);
    new FrameCentring(window, outerSize);
}
