// The Version and About boxes and the position statement window.

#include "tests/ui/modalwatcher.h"
#include "ui/formkvz_calcs.h"
#include "ui/infowindows.h"

#include "texts/infotexts.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QScreen>
#include <QtTest>

#if defined(KVZ_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

using namespace Qt::StringLiterals;

namespace {

// Breaks become single LFs first, so a CR LF pair does not yield an extra entry. Empty parts are
// kept, which lets the tests count blank lines: "d\r\n\ne" gives "d", "" and "e".
QStringList shownLines(const QString &text)
{
    return withLineBreaks(text).split(u'\n');
}

// A window's frame as the platform reports it now. QWidget::frameGeometry() may keep the margins
// from before the window manager framed the window until the window moves again.
QRect outerFrame(const QWidget *w)
{
    // A widget has no window handle until its native window exists, so the widget's own idea of
    // its frame is the fallback.
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}

// A rectangle's place and size, for a failure's message.
QString placeText(const QRect &r)
{
    return u"%1,%2 %3×%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

#if defined(KVZ_HAVE_XCB)
// Null when Qt does not run on X11. The helpers below use the result unchecked, so a caller has to
// make sure of the platform first, as framesUnderAWindowManager() does. The connection is Qt's own
// and must not be closed here.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(const char *name)
{
    xcb_connection_t *c = x11Connection();
    // Each lookup is a round trip to the X server. The 0 means that a name the server does not
    // know yet is created, not refused.
    auto *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    // A failed request gives a null reply, which becomes XCB_ATOM_NONE. xcb replies are allocated
    // with malloc, so the caller has to free them; free() accepts null.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property, as the X server holds them.
QList<quint32> x11Property(QWidget *w, const char *name)
{
    xcb_connection_t *c = x11Connection();
    // Reads without deleting the property, takes any type, and asks for at most 64 units of 32
    // bits from its start.
    auto *reply = xcb_get_property_reply(c,
        xcb_get_property(c, 0, xcb_window_t(w->winId()), x11Atom(name), XCB_ATOM_ANY, 0, 64),
        nullptr);
    QList<quint32> values;
    // A property that is not set comes back with format 0, so the caller gets an empty list, the
    // same as after a failed request.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The length is in bytes: 20 bytes are 5 values.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

// What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS), by name.
QStringList allowedActions(QWidget *w)
{
    QStringList names;
    xcb_connection_t *c = x11Connection();
    // The property holds atoms, not names, so each one costs another round trip. An atom whose
    // name cannot be fetched is left out of the list.
    for (const quint32 atom : x11Property(w, "_NET_WM_ALLOWED_ACTIONS")) {
        auto *reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
        if (reply) {
            // The name in the reply has no terminating zero, so its length has to be passed along.
            names.append(QString::fromLatin1(
                xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)));
        }
        std::free(reply);
    }
    return names;
}
#endif

} // namespace

// The text slots call the text functions directly and check their content and line breaks. The
// window slots press the main window's buttons, which open modal windows, so their checks run in a
// callback set up before the press, while the window is open. Such a callback only records what is
// wrong; the slot judges it once the press has returned.
class TestInfoWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionText()
    {
        // The slot hides the free function of the same name, so the :: is needed to reach the
        // text.
        const QString text = ::versionText();
        // Lone CRs separate the lines here: seven breaks make the eight lines counted below.
        QCOMPARE(text.count(u'\r'), 7);
        QVERIFY(!text.contains(u'\n'));
        const QStringList lines = shownLines(text);
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], u"Έκδοση: 1.8"_s);
        QCOMPARE(lines[1], u"Ημερομηνία: 9/10/2012"_s);
        QVERIFY(lines[2].startsWith(u"Τελευταία διόρθωση:"_s));
        QVERIFY(lines[2].contains(u"«Μέση τιμή kWh ημέρας με ΦΠΑ»"_s));
        QVERIFY(lines[3].startsWith(u"Προτελευταία διόρθωση:"_s));
        for (const QString &figure :
            { u"5,00 €/MWh"_s, u"2,20 €/MWh"_s, u"5,99 €/MWh"_s, u"8,74 €/MWh"_s })
            QVERIFY(lines[3].contains(figure));
        for (const QString &line : lines)
            QVERIFY(!line.trimmed().isEmpty());
    }

    void aboutText()
    {
        const QString text = ::aboutText();
        // LF, CR LF, LF would count as three breaks and show two blank lines before the web
        // address.
        QVERIFY(text.contains(u"\n\r\n\n "_s) == false);
        const QStringList lines = shownLines(text);
        QCOMPARE(lines.size(), 5);
        // One blank line in all, and the next check places it: two lines of text, the blank one,
        // then web and e-mail.
        QCOMPARE(lines.count(QString()), 1);
        QVERIFY(lines[2].isEmpty());
        // The space in front of the address is part of the text, as it follows the last LF.
        QCOMPARE(lines[3], u" "_s + QString::fromUtf8(kvz::kWebAddress));
        QCOMPARE(lines[4], u"e-mail: "_s + QString::fromUtf8(kvz::kEmailAddress));
        // CR LF is one break and the LF after it a second, which makes exactly the one blank line
        // at index 2.
        QVERIFY(text.contains(u"\r\n\n "_s)); // A2 CR LF LF space web
        QVERIFY(lines[0].contains(u"ολοκλήρωμα"_s));
        QVERIFY(lines[1].contains(u"παντόφλας"_s));
        QVERIFY(!text.endsWith(u'\n') && !text.endsWith(u'\r'));
    }

    void positionText()
    {
        const QString text = positionStatementText();
        const QStringList lines = shownLines(text);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.count(QString()), 1);
        QVERIFY(lines[2].isEmpty());
        QCOMPARE(lines[3], QString::fromUtf8(kvz::kWebAddress));
        QCOMPARE(lines[4], u"e-mail: "_s + QString::fromUtf8(kvz::kEmailAddress));
        // All pieces must be in the first line, so the paragraph that holds them has no break
        // inside it.
        for (const QString &piece : { u"±2,00 €"_s, u"75°"_s, u"4,63 €/MWh"_s, u"5,99 €/MWh"_s,
                 u"8,74 €/MWh"_s, u"μά-μπο"_s, u"«Ειδικό τέλος μείωσης εκπομπών αερίων ρύπων»"_s })
            QVERIFY2(lines[0].contains(piece), qPrintable(piece));
        // Here the blank line comes from two CR LF pairs, unlike the About text, yet both split
        // into the same five-line shape.
        QVERIFY(text.contains(u"\r\n\r\n"_s));
    }

    void lineBreaksAsShown()
    {
        // CR, LF and CR LF each count as one break, while CR LF LF counts as two and leaves a
        // blank line.
        QCOMPARE(withLineBreaks(u"a\rb\nc\r\nd\r\n\ne"_s), u"a\nb\nc\nd\n\ne"_s);
        // The space before the euro sign becomes a no-break space and a word joiner follows the
        // slash, so a wrapped line cannot part a figure from its unit.
        QCOMPARE(keepFiguresWhole(u"από 5,00 €/MWh"_s), u"από 5,00\u00A0€/\u2060MWh"_s);
    }

    void versionAndAboutBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        // The expected text comes from the same functions as the window's, so these rows check
        // that the box shows it unaltered; versionText() and aboutText() check the wording.
        QTest::newRow("Version") << u"ButtonVersion"_s
                                 << keepFiguresWhole(withLineBreaks(::versionText()));
        QTest::newRow("About") << u"ButtonAbout"_s
                               << keepFiguresWhole(withLineBreaks(::aboutText()));
    }

    void versionAndAboutBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        // Has to exist before the click: the box is gone when the click returns, and only the
        // record in seen is left to compare.
        ModalWatcher boxes;
        TFormKVZ_Calcs window;
        window.show();
        auto *b = qobject_cast<QAbstractButton *>(window.control(button.toLatin1().constData()));
        // The second round shows that a closed box can be opened again, and that each click opens
        // exactly one.
        for (int click = 1; click <= 2; ++click) {
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(boxes.count(), click);
            QCOMPARE(boxes.seen.last().title, u"Information"_s);
            QCOMPARE(boxes.seen.last().icon, QMessageBox::Information);
            QCOMPARE(boxes.seen.last().text, expected);
        }
    }

    void positionWindow()
    {
        ModalWatcher windows;
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Taken before the first opening, as the measure for what a closed window may leave
        // behind.
        const int childrenBefore = int(window.children().size());
        QStringList problems;
        windows.onOpen = [&](QWidget *w) {
            // QVERIFY in here would leave only the callback and not the test, so faults are
            // collected by name and judged after the click.
            auto check = [&](bool ok, const QString &what) {
                if (!ok)
                    problems << what;
            };
            check(w->windowTitle() == u"Να ξεκαθαρίσουμε κάτι..."_s, u"caption"_s);
            // 640 × 540 outside wherever the frame is known; else the classic frame assumed.
            const bool framed = outerFrame(w) != w->geometry();
            check(framed ? outerFrame(w).size() == kPositionOuterSize
                         : w->size() == kPositionClientSize,
                u"size"_s);
            check(w->parentWidget() == &window, u"owner"_s);
            check(!(w->windowFlags()
                      & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)),
                u"caption buttons"_s);
            auto *memo = w->findChild<QPlainTextEdit *>();
            auto *ok = w->findChild<QPushButton *>();
            check(memo && ok, u"children"_s);
            // The checks below use both pointers, so a missing child ends the callback here, with
            // the fault already noted.
            if (!memo || !ok)
                return;
            check(memo->geometry() == QRect(16, 8, 600, 420), u"memo place"_s);
            check(memo->palette().color(QPalette::Base) == QColor(255, 255, 0), u"memo colour"_s);
            check(memo->font().pointSize() == 12, u"memo font size"_s);
            check(memo->font().family() == window.font().family(), u"memo face"_s);
            check(ok->font().pointSize() == 8, u"button font"_s);
            check(memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, u"vertical bar"_s);
            check(memo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff,
                u"no horizontal bar"_s);
            check(memo->lineWrapMode() == QPlainTextEdit::WidgetWidth, u"word wrap"_s);
            check(memo->isReadOnly(), u"read-only"_s);
            check(
                ok->geometry() == QRect(280, 456, 80, 25) && ok->text() == u"OK"_s, u"OK button"_s);
            check(w->focusWidget() == memo, u"memo focused first"_s);
            // The focus chain also holds widgets that Tab does not stop at, so these are passed
            // over. If nothing else takes Tab, the walk comes back to the memo and the check
            // fails.
            QWidget *next = memo->nextInFocusChain();
            while (next != memo && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            check(next == ok, u"tab order"_s);
            const QString text = memo->toPlainText();
            // Only the line breaks are converted here. Unlike the boxes, the memo must not hold
            // the word joiners of keepFiguresWhole(), so what the user copies is the plain
            // statement.
            check(text == withLineBreaks(positionStatementText()), u"statement"_s);
            // Tests the effect as well as the read-only flag: neither typed letters nor Delete may
            // alter the text.
            QTest::keyClicks(memo, u"xyz"_s);
            QTest::keyClick(memo, Qt::Key_Delete);
            check(memo->toPlainText() == text, u"typing changed the text"_s);
            // This replaces whatever the clipboard held before the test.
            memo->selectAll();
            memo->copy();
            check(QGuiApplication::clipboard()->text() == text, u"copy"_s);
        };
        for (int click = 1; click <= 2; ++click) {
            QTest::mouseClick(window.control("ButtonThesi"), Qt::LeftButton);
            QCOMPARE(windows.count(), click);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
            // deleteLater() takes effect only when a DeferredDelete event is delivered, and the
            // test does not return to the event loop here. Without this call a window deleted that
            // way would still be counted among the children.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(int(window.children().size()), childrenBefore);
            QVERIFY(window.findChildren<QDialog *>().isEmpty());
            QVERIFY(window.findChildren<QPlainTextEdit *>().isEmpty());
        }
    }

    // The position window by keyboard alone: Tab from the text to OK, then any of the keys
    // that press a focused button closes it.
    // Esc does nothing there: only OK closes the window.
    void positionWindowByKeyboard_data()
    {
        // Keys and modifiers travel as plain ints, and the test casts them back to Qt's types.
        // Return and keypad Enter are different key codes, so each has its own row.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }

    void positionWindowByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Starts out as a fault, so the test also fails if the callback below never meets a
        // window.
        QString problem = u"the window did not open"_s;
        // The key press that opens the window does not return while the window is open, so the
        // answer has to come from a timer running in the window's own event loop.
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Until the window is up the timer simply tries again, every 5 ms.
            if (!dialog)
                return;
            // Stopped before any key is sent, so the checks run once.
            answer.stop();
            auto *ok = dialog->findChild<QPushButton *>();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            if (dialog->focusWidget() != ok) {
                problem = u"Tab did not reach OK"_s;
                // Focus is set by hand after a failed Tab, so that the closing key is still tried
                // on OK.
                ok->setFocus(Qt::TabFocusReason);
            }
            QTest::keyClick(ok, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // True in both wrong cases: still visible though the key should close it, or gone
            // though it should stay. For Esc, closes is false, so a hidden window is the fault.
            if (dialog->isVisible() == closes) {
                problem = closes ? u"the key left the window open"_s : u"the key closed it"_s;
            } else if (problem == u"the window did not open"_s) {
                // Only the starting message is cleared. An earlier "Tab did not reach OK" stays,
                // even when the key itself did its work.
                problem.clear();
            }
            // After Esc the window is rightly still open. It has to be closed here, or the key
            // press that opened it would never return.
            if (dialog->isVisible())
                ok->click();
        });
        answer.start();
        auto *thesi = window.control("ButtonThesi");
        // The window is opened from the keyboard too, with Space on the focused button.
        thesi->setFocus(Qt::TabFocusReason);
        QTest::keyClick(thesi, Qt::Key_Space);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // With a window manager's frame, the main window and the position window are centred on
    // the whole desktop (a panel does not move them) by their outer frames, and the position
    // window is 640 × 540 outside. Runs where a window manager is there (tests/ui/with_wm.sh).
    // The waits are for the window manager's answer, however long a busy machine makes it.
    void centredUnderAWindowManager()
    {
        if (!qEnvironmentVariableIsSet("KVZ_WM_TEST"))
            QSKIP("needs a window manager (tests/ui/with_wm.sh)");
        // Measures against the screen's full geometry, not the area a panel leaves free. The
        // result adds the horizontal and vertical distance, so a limit of 1 allows one pixel in
        // one direction, for rounding. A 640 wide frame at x 640 on a 1920 wide screen has its
        // centre at 959, as the screen has: offset 0.
        const auto centreOffset = [](QWidget *w) {
            const QPoint c = outerFrame(w).center();
            const QPoint want = w->screen()->geometry().center();
            return (c - want).manhattanLength();
        };
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame must be there first; otherwise a window centred without one could pass the
        // next check too early.
        QTRY_VERIFY_WITH_TIMEOUT(outerFrame(&window) != window.geometry(), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(centreOffset(&window) <= 1,
            qPrintable(u"main window frame "_s + placeText(outerFrame(&window))), 30000);
        // Framing and centring must not have changed the size inside the frame.
        QCOMPARE(window.size(), QSize(495, 546));

        ModalWatcher windows;
        QString problem = u"not opened"_s;
        windows.onOpen = [&](QWidget *w) {
            // One deadline serves both loops, so the two waits together take at most 30 seconds.
            // qWait() keeps handling events, without which the window manager's answer would not
            // get through.
            QDeadlineTimer deadline(30000);
            while (!deadline.hasExpired() && outerFrame(w) == w->geometry())
                QTest::qWait(10);
            while (!deadline.hasExpired()
                && (outerFrame(w).size() != kPositionOuterSize || centreOffset(w) > 1))
                QTest::qWait(10);
            // Read afresh after the waits, so a timeout is judged by the frame's last state, and
            // the message shows that place and size.
            const QRect f = outerFrame(w);
            problem = f.size() == kPositionOuterSize && centreOffset(w) <= 1
                ? QString()
                : u"position window frame "_s + placeText(f);
        };
        QTest::mouseClick(window.control("ButtonThesi"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // What the frames offer, as the window manager reports it: the main window can be
    // minimised and closed, never resized or maximised; the position window asks for no
    // button and no action but moving. icewm honours that whole; openbox by its own rule
    // never lets a program take away close or minimise, so there only what it does honour
    // is checked, with the request itself.
    void framesUnderAWindowManager()
    {
#if defined(KVZ_HAVE_XCB)
        // The platform check matters as much as the variable: on another platform x11Connection()
        // gives null, and the property helpers cannot work with that.
        if (!qEnvironmentVariableIsSet("KVZ_WM_TEST")
            || QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs a window manager on X11 (tests/ui/with_wm.sh)");
        const bool keepsCloseAndMinimise = qgetenv("KVZ_WM") == "openbox";
        const QStringList neverOffered = { u"_NET_WM_ACTION_RESIZE"_s,
            u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s, u"_NET_WM_ACTION_MAXIMIZE_VERT"_s };

        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Before the window manager has answered, the list is empty and every "not offered" check
        // would pass for nothing. The move action shows that the list has been filled in.
        QTRY_VERIFY_WITH_TIMEOUT(allowedActions(&window).contains(u"_NET_WM_ACTION_MOVE"_s), 30000);
        const QStringList main = allowedActions(&window);
        for (const QString &action : neverOffered)
            QVERIFY2(!main.contains(action), qPrintable(main.join(u' ')));
        QVERIFY2(main.contains(u"_NET_WM_ACTION_MINIMIZE"_s), qPrintable(main.join(u' ')));
        QVERIFY2(main.contains(u"_NET_WM_ACTION_CLOSE"_s), qPrintable(main.join(u' ')));

        ModalWatcher windows;
        QString problem = u"not opened"_s;
        windows.onOpen = [&](QWidget *w) {
            QDeadlineTimer deadline(30000);
            while (!deadline.hasExpired() && !allowedActions(w).contains(u"_NET_WM_ACTION_MOVE"_s))
                QTest::qWait(10);
            const QStringList offered = allowedActions(w);
            // Resizing and maximising are refused under either manager; close and minimise join
            // the list only where the manager honours the request.
            QStringList refused = neverOffered;
            if (!keepsCloseAndMinimise)
                refused << u"_NET_WM_ACTION_CLOSE"_s << u"_NET_WM_ACTION_MINIMIZE"_s;
            // The window did open, so the starting message goes; from here on only real findings
            // fill it.
            problem.clear();
            for (const QString &action : refused) {
                if (!offered.contains(action))
                    continue;
                // A later finding replaces an earlier one, but the message carries the whole list
                // of offered actions anyway.
                problem = u"position window offers %1 (%2)"_s.arg(action, offered.join(u' '));
            }
            // Motif hints: functions (move only) and decorations (border and caption only).
            const QList<quint32> hints = x11Property(w, "_MOTIF_WM_HINTS");
            // The size is tested first, since a missing property gives an empty list. The 3 is 1 +
            // 2, saying that both the functions and the decorations field count; 4 is move, and 10
            // is 2 for the border plus 8 for the caption.
            if (hints.size() < 3 || hints[0] != 3 || hints[1] != 4 || hints[2] != 10) {
                QStringList shown;
                // Shown in hexadecimal, so the expected 10 would read as "a" in the message.
                for (const quint32 v : hints)
                    shown << QString::number(v, 16);
                // Appended, so that a finding about the actions is not lost.
                problem += u" Motif hints: "_s + shown.join(u',');
            }
        };
        QTest::mouseClick(window.control("ButtonThesi"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
#else
        // The X11 helpers are compiled only with xcb. The slot itself stays, so the run reports it
        // as skipped and does not silently drop it.
        QSKIP("built without xcb");
#endif
    }
};

QTEST_MAIN(TestInfoWindows)
#include "test_infowindows.moc"
