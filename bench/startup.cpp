// One start-up, ended at the first painted frame of the window: "window" is KVZ_Calcs with
// its first bill computed, "blank" a plain Qt window of the same size. bench/startup.py
// runs both many times and compares time and peak memory.

#include "formkvz_calcs.h"
#include "kvzapplication.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool blank = argc > 1 && std::strcmp(argv[1], "blank") == 0;
    std::unique_ptr<QApplication> app = blank ? std::make_unique<QApplication>(argc, argv)
                                              : std::make_unique<KvzApplication>(argc, argv);
    std::unique_ptr<QWidget> window;
    if (blank) {
        window = std::make_unique<QWidget>();
        window->setFixedSize(495, 546);
    } else {
        window = std::make_unique<TFormKVZ_Calcs>();
    }
    FirstPaint firstPaint;
    window->installEventFilter(&firstPaint);
    window->show();
    return app->exec();
}
