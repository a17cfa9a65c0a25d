// The application object: its identity and the guard that keeps the program running when
// an exception escapes an event handler.

#include "app/kvzapplication.h"
#include "billing/bill.h"
#include "billing/fpu.h"
#include "platform/desktopdensity.h"
#include "tests/ui/modalwatcher.h"
#include "ui/errorguard.h"
#include "ui/formkvz_calcs.h"

#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class ThrowingWidget : public QWidget {
public:
    int handled = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("Σφάλμα δοκιμής");
        }
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            throw kvz::FloatingPointFault("Floating point fault in the bill computation");
        }
        if (e->type() == QEvent::Type(QEvent::User + 2)) {
            ++handled;
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The desktop's density as its X resources give it.
    void desktopDensityFromTheResources_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<double>("dpi"); // 0: none given
        QTest::newRow("Xfce") << QByteArray("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n")
                              << 144.0;
        QTest::newRow("space, no final break") << QByteArray("Xft.dpi: 120") << 120.0;
        QTest::newRow("fractional") << QByteArray("Xft.dpi:\t134.5\n") << 134.5;
        QTest::newRow("the last one counts") << QByteArray("Xft.dpi: 96\nXft.dpi: 192\n") << 192.0;
        QTest::newRow("none") << QByteArray("Xcursor.size: 24\n") << 0.0;
        QTest::newRow("another resource's name") << QByteArray("*Xft.dpi: 144\n") << 0.0;
        QTest::newRow("no number") << QByteArray("Xft.dpi: high\n") << 0.0;
        QTest::newRow("nothing") << QByteArray() << 0.0;
    }

    void desktopDensityFromTheResources()
    {
        QFETCH(QByteArray, resources);
        QFETCH(double, dpi);
        const std::optional<double> read
            = xftDpi(std::string_view(resources.constData(), std::size_t(resources.size())));
        QCOMPARE(read.value_or(0.0), dpi);
    }

    // Qt scales by the line xrdb writes ("Xft.dpi:" and a tab) itself; the program asks it to
    // for the other spellings only, and never below 96.
    void desktopDensityScaleAskedFor_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<double>("scale"); // 0: none asked for
        QTest::newRow("tab: Qt's own") << QByteArray("Xft.dpi:\t144\n") << 0.0;
        QTest::newRow("space") << QByteArray("Xft.dpi: 144\n") << 1.5;
        QTest::newRow("nothing between") << QByteArray("Xft.rgba: rgb\nXft.dpi:120") << 1.25;
        QTest::newRow("96") << QByteArray("Xft.dpi: 96\n") << 0.0;
        QTest::newRow("below 96") << QByteArray("Xft.dpi: 72\n") << 0.0;
        QTest::newRow("none") << QByteArray("Xcursor.theme: DMZ\n") << 0.0;
    }

    void desktopDensityScaleAskedFor()
    {
        QFETCH(QByteArray, resources);
        QFETCH(double, scale);
        const std::optional<double> asked = densityScaleToAsk(
            std::string_view(resources.constData(), std::size_t(resources.size())));
        QCOMPARE(asked.value_or(0.0), scale);
    }

    void identity()
    {
        QCOMPARE(QApplication::applicationName(), u"KVZ_Calculator"_s);
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().pixmap(32, 32).size(), QSize(32, 32));
        // The sizes a window's frame shows, and none larger: a desktop takes those from the
        // installed icon theme, and decoding them would slow every start.
        QList<int> sides;
        for (const QSize &size : QApplication::windowIcon().availableSizes()) {
            QCOMPARE(size.width(), size.height());
            sides.append(size.width());
        }
        std::sort(sides.begin(), sides.end());
        QCOMPARE(sides, (QList<int> { 16, 24, 32, 48 }));
        // The renderings built into the program are those of the icon theme's files.
        for (int side : { 16, 24, 48 }) {
            const QImage file(u":/icons/org.example.KVZ_Calcs-%1.png"_s.arg(side));
            QVERIFY(!file.isNull());
            QCOMPARE(QApplication::windowIcon()
                         .pixmap(side, side)
                         .toImage()
                         .convertToFormat(QImage::Format_RGB888),
                file.convertToFormat(QImage::Format_RGB888));
        }
        TFormKVZ_Calcs window;
        // The title bar shows the window's own caption only.
        QCOMPARE(window.windowTitle(), u"Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"_s);
    }

    void extendedPrecisionIsSet()
    {
#if defined(__x86_64__) || defined(__i386__)
        kvz::setExtendedPrecision();
        // Precision control 11 (64 bits), rounding control 00 (nearest).
        QCOMPARE(kvz::ExtendedPrecisionScope::controlWord() & 0x0F00, 0x0300);
#endif
    }

    void exceptionFromAHandlerShowsTheBoxAndTheLoopGoesOn_data()
    {
        QTest::addColumn<int>("eventType");
        QTest::addColumn<QString>("message");
        QTest::newRow("runtime error") << int(QEvent::User) << u"Σφάλμα δοκιμής"_s;
        QTest::newRow("floating-point fault")
            << int(QEvent::User + 1) << u"Floating point fault in the bill computation"_s;
    }

    void exceptionFromAHandlerShowsTheBoxAndTheLoopGoesOn()
    {
        QFETCH(int, eventType);
        QFETCH(QString, message);
#if defined(__arm__) && !defined(__aarch64__)
        QSKIP("Debian's Qt for 32-bit ARM has no unwind tables: an exception thrown under Qt's "
              "frames ends the program there, so the window's handlers catch at their own edge "
              "(guardedHandlerShowsTheBoxAndTheLoopGoesOn)");
#endif
        ModalWatcher watcher;
        ThrowingWidget w;
        QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(eventType)));
        QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(QEvent::User + 2)));
        QTRY_COMPARE(w.handled, 2);
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.seen[0].title, u"KVZ_Calculator"_s);
        QCOMPARE(watcher.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(watcher.seen[0].text, message);
    }

    // A handler the window binds reports what escapes it itself, on every CPU: the box, then
    // the next handler runs as usual.
    void guardedHandlerShowsTheBoxAndTheLoopGoesOn()
    {
        ModalWatcher watcher;
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, guarded([&clicks] {
            if (++clicks == 1)
                throw kvz::FloatingPointFault("Floating point fault in the bill computation");
        }));
        button.click();
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.seen[0].title, u"KVZ_Calculator"_s);
        QCOMPARE(watcher.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(watcher.seen[0].text, u"Floating point fault in the bill computation"_s);
        button.click();
        QCOMPARE(clicks, 2);
        QCOMPARE(watcher.count(), 1);
    }
};

int main(int argc, char **argv)
{
    KvzApplication app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app.moc"
