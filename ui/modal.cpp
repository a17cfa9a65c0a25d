#include "modal.h"

#include "controls/focustracker.h"

#include <QScreen>

void showMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    FocusTracker::noteModalShown();
    box.exec();
}

void centreOnDesktop(QWidget *window)
{
    if (const QScreen *s = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
}
