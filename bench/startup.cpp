// One start-up, ended at the first painted frame of the window. Modes: "window" is KVZ_Calcs
// as main() starts it, with its first bill computed; "plain" the same form with Qt's own
// classes in place of the program's adapters, set up by uic into a plain QWidget with the
// window's face, at the same place (what Qt itself asks for this form); "blank" a plain Qt
// window of the same size; "label" that blank window with one Greek label (the cost of any
// text: Qt's font database). The program prints the steady clock (CLOCK_MONOTONIC, in
// nanoseconds) as each step ends, "first-paint" at the first paint event and "painted" once
// that paint is done, and then quits;
// bench/startup.py started it and knows when, and reads the peak memory at exit. With
// "shown" after the mode the window simply stays, for bench/firstframe to watch from outside.

#include "app/kvzapplication.h"
#include "billing/calculate.h"
#include "billing/fpu.h"
#include "platform/desktopdensity.h"
#include "platform/fontwarmup.h"
#include "platform/taskbarentry.h"
#include "ui/formkvz_calcs.h"
#include "ui_plainform.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

void stamp(const char *step)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%s %lld\n", step,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            stamp("first-paint");
            // The first timer after the paint event runs once the window is painted and
            // flushed to the screen (the children are painted in the same pass).
            QTimer::singleShot(0, qApp, [] {
                stamp("painted");
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    stamp("main");
    const char *mode = argc > 1 ? argv[1] : "window";
    const bool program = std::strcmp(mode, "window") == 0;
    std::unique_ptr<QApplication> app;
    std::optional<FontConfigWarmUp> fonts;
    if (program) {
        kvz::setExtendedPrecision();
        followDesktopDensity();
        fonts.emplace();
        stamp("density");
        app = std::make_unique<KvzApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    stamp("application");
    std::unique_ptr<QWidget> window;
    Ui::PlainForm plain;
    if (program) {
        window = std::make_unique<TFormKVZ_Calcs>();
        attachTaskbarEntry(window.get());
    } else if (std::strcmp(mode, "plain") == 0) {
        window = std::make_unique<QWidget>();
        plain.setupUi(window.get());
        QFont face(windowFontFamily());
        face.setPixelSize(11);
        window->setFont(face);
        // Where the program's window opens, the screen's centre (under the pointer, when it
        // is there, as on a fresh X server: the window is then entered as it appears).
        QRect place = window->geometry();
        place.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
        window->move(place.topLeft());
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(495, 546);
        if (std::strcmp(mode, "label") == 0)
            // The start bill's total, as the window shows it (the bill takes microseconds).
            (new QLabel(QString::fromStdString(
                            kvz::calculate({}, ",").captions()->caption(kvz::Label::SumAll)),
                 window.get()))
                ->move(55, 472);
    }
    stamp("form");
    FirstPaint firstPaint;
    if (argc < 3 || std::strcmp(argv[2], "shown") != 0)
        window->installEventFilter(&firstPaint);
    window->show();
    stamp("shown");
    return app->exec();
}
