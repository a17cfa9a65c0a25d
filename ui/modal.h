#pragma once

#include <QMessageBox>
#include <QString>

// The program's message boxes: modal, one OK button that is both default and cancel, the
// text shown as it stands (never read as markup). The window's focus tracking is told, so a
// click interrupted by the box is not replayed when it closes.
void showMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent);

// Centres a top-level window on the available area of its screen, frame included.
void centreOnDesktop(QWidget *window);
