/*
 * Runs the box from the stack in its own event loop, returning only once it is closed.
 */
#include "ui/messagebox.h"

void showMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
