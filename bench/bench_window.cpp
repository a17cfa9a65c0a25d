// The latency a user sees: from the Enter key in the day field to all 22 result labels
// updated and repainted (offscreen). Goal: under 1 ms median.

#include "ui/formkvz_calcs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void enterToRepaintedLabels(benchmark::State &state)
{
    TFormKVZ_Calcs window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not exposed");
        return;
    }
    auto *day = qobject_cast<QLineEdit *>(window.control("EditDayKWH"));
    day->setFocus();
    PaintCounter counter;
    QLabel *last = window.resultLabel(kvz::Label::AverageAll);
    last->installEventFilter(&counter);
    const QStringList inputs = { QStringLiteral("1100"), QStringLiteral("1601") };
    int i = 0;
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        day->setText(inputs[i++ % 2]); // each bill differs from the last, so every label changes
        state.ResumeTiming();
        QTest::keyClick(day, Qt::Key_Return);
        QApplication::processEvents(); // delivers the repaint of every changed label
    }
    state.counters["paints_per_bill"]
        = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(enterToRepaintedLabels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
