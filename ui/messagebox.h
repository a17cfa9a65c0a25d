#pragma once

#include <QMessageBox>
#include <QString>

// The program's message boxes: modal, one OK button that is both default and cancel, the
// text shown as it stands (never read as markup).
void showMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent);
