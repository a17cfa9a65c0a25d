#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// Closes each modal box or window as soon as it opens and records what it showed, so that
// tests can drive handlers that open one. A box is closed with its OK button, as a user
// would; `onOpen` may inspect the window first.
class ModalWatcher : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString className;
        int stackedAtOpen = 0; // modal windows open at once when it was seen
    };

    std::function<void(QWidget *)> onOpen;
    QList<Seen> seen;

    ModalWatcher()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
        timer_.start();
    }

    int count() const { return int(seen.size()); }
    void clear() { seen.clear(); }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last_)
            return;
        last_ = modal;
        Seen s;
        s.title = modal->windowTitle();
        s.className = QString::fromLatin1(modal->metaObject()->className());
        int stacked = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                ++stacked;
        s.stackedAtOpen = stacked;
        // Without a window manager nobody hands the activation back when a box closes: it is
        // handed back once the box has gone (asking while it is still up is asking the box).
        QPointer<QWidget> owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal); owner && dialog) {
            connect(dialog, &QDialog::finished, owner,
                [owner] { QTimer::singleShot(0, owner, [owner] { owner->activateWindow(); }); });
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            seen.append(s);
            if (onOpen)
                onOpen(box);
            box->button(QMessageBox::Ok)->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            seen.append(s);
            if (onOpen)
                onOpen(dialog);
            if (auto *ok = dialog->findChild<QPushButton *>())
                ok->click();
            else
                dialog->done(0);
        }
        last_ = nullptr;
    }

    QTimer timer_;
    QWidget *last_ = nullptr;
};
