#include "ui/errorguard.h"

#include "ui/messagebox.h"

#include <QApplication>

#include <exception>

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
