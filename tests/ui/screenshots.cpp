// Saves pictures of the window in every colour scheme and of the three information windows,
// for a person to look at: kvz-screenshots DIR (run it on a real or virtual X server).

#include "app/kvzapplication.h"
#include "ui/formkvz_calcs.h"
#include "ui/look.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

void saveModalWhenOpen(const QString &path)
{
    QTimer::singleShot(400, [path] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modal->grab().save(path);
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Ok)->click();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    KvzApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(dir);

    TFormKVZ_Calcs window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(300);
    auto *look = qobject_cast<QAbstractButton *>(window.control("ButtonLook"));
    for (int scheme = 0; scheme < kLookSchemeCount; ++scheme) {
        window.grab().save(QStringLiteral("%1/scheme%2.png").arg(dir).arg(scheme));
        QTest::mouseClick(look, Qt::LeftButton);
        QTest::qWait(50);
    }
    for (const char *name : { "ButtonVersion", "ButtonAbout", "ButtonThesi" }) {
        saveModalWhenOpen(QStringLiteral("%1/%2.png").arg(dir, QString::fromLatin1(name)));
        QTest::mouseClick(window.control(name), Qt::LeftButton);
    }
    return 0;
}
