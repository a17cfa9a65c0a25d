// What each user action sets off in the main window: how many bills are computed, what the
// fields and labels show, the error boxes, and the colour ring of the Look button. The rows
// that the page runs as well are in tests/behaviour/table.json (test_behaviour.cpp); these are
// the window's own: its lists' close-up, the order of a press, a box and a release, the
// palette of each kind of control, the undo history, and more of each kind of row.

#include "billing/parse.h"
#include "tests/ui/modalwatcher.h"
#include "tests/ui/pagebills.h"
#include "ui/formkvz_calcs.h"
#include "ui/look.h"
#include "ui/text.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

} // namespace

class TestEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormKVZ_Calcs> window;
    std::unique_ptr<ModalWatcher> boxes;

    QLineEdit *edit(const char *name) { return qobject_cast<QLineEdit *>(window->control(name)); }
    QComboBox *combo(const char *name) { return qobject_cast<QComboBox *>(window->control(name)); }
    QAbstractButton *button(const char *name)
    {
        return qobject_cast<QAbstractButton *>(window->control(name));
    }
    QString caption(kvz::Label l) { return window->resultLabel(l)->text(); }
    int computed() const { return window->calculationCount(); }

    void focusOn(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private Q_SLOTS:
    void init()
    {
        boxes = std::make_unique<ModalWatcher>();
        window = std::make_unique<TFormKVZ_Calcs>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), window->control("EditDayKWH"));
    }

    void cleanup()
    {
        // Nothing of a row outlives it: an open menu or list would take the next row's clicks.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        window.reset();
        boxes.reset();
    }

    void firstActivationEntersTheDayField()
    {
        QCOMPARE(computed(), 1);
        QCOMPARE(window->currentControl(), window->control("EditDayKWH"));
        QCOMPARE(edit("EditDayKWH")->selectedText(), u"1100"_s);
        QCOMPARE(boxes->count(), 0);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("computations");
        const int none = Qt::NoModifier;
        for (const char *field : { "EditDayKWH", "EditNightKWH", "EditDays" }) {
            const QString f = QString::fromLatin1(field);
            QTest::addRow("keypad Enter in %s", field)
                << f << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
            QTest::addRow("Shift+Enter in %s", field)
                << f << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1;
            QTest::addRow("Ctrl+Enter in %s", field)
                << f << int(Qt::Key_Return) << int(Qt::ControlModifier) << 1;
            QTest::addRow("a digit in %s", field) << f << int(Qt::Key_5) << none << 0;
            QTest::addRow("Escape in %s", field) << f << int(Qt::Key_Escape) << none << 0;
        }
    }

    void keys()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, computations);
        QWidget *w = window->control(control.toLatin1().constData());
        focusOn(w);
        const int before = computed();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setCursorPosition(0);
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(computed() - before, computations);
        QCOMPARE(boxes->count(), 0);
        if (auto *e = qobject_cast<QLineEdit *>(w); e && computations == 1)
            QCOMPARE(e->selectedText(), e->text());
    }

    void tabOutOfEachInput_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("day field") << u"EditDayKWH"_s << u"EditNightKWH"_s;
        QTest::newRow("night field") << u"EditNightKWH"_s << u"EditDays"_s;
        QTest::newRow("days field") << u"EditDays"_s << u"ComboBoxKVA"_s;
        QTest::newRow("supply list") << u"ComboBoxKVA"_s << u"ComboBoxFPA"_s;
        QTest::newRow("VAT list") << u"ComboBoxFPA"_s << u"ButtonLook"_s;
    }

    void tabOutOfEachInput()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QWidget *source = window->control(from.toLatin1().constData());
        focusOn(source);
        const int before = computed();
        QTest::keyClick(source, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(computed() - before, 1);
        if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            QCOMPARE(e->selectedText(), e->text()); // entered by Tab: whole text selected
        // Inputs are remembered for the colour ring; buttons are not.
        if (to.startsWith(u"Edit"_s) || to.startsWith(u"Combo"_s))
            QCOMPARE(window->currentControl()->objectName(), to);
        else
            QCOMPARE(window->currentControl()->objectName(), from);
    }

    void supplyListDroppedDown_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("computations");
        QTest::newRow("closed without a change") << -1 << 1;
        QTest::newRow("same item picked") << 0 << 1;
        QTest::newRow("another item picked") << 1 << 2;
    }

    void supplyListDroppedDown()
    {
        QFETCH(int, pick);
        QFETCH(int, computations);
        QComboBox *kva = combo("ComboBoxKVA");
        focusOn(kva);
        const int before = computed();
        kva->showPopup();
        QAbstractItemView *view = kva->view();
        QTRY_VERIFY(view->isVisible());
        if (pick < 0) {
            QTest::keyClick(view, Qt::Key_Escape);
        } else {
            // Picked in the open list with the keyboard, as the mouse would pick it.
            view->setCurrentIndex(view->model()->index(pick, 0));
            QTest::keyClick(view, Qt::Key_Return);
        }
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(computed() - before, computations);
        if (pick == 1)
            QCOMPARE(caption(kvz::Label::DayPagio),
                workedCaption("three-phase 3X35", kvz::Label::DayPagio));
        QCOMPARE(QApplication::focusWidget(), kva);
    }

    // However the open supply list is closed, the bill is computed from the fields as they
    // stand: a bad field is reported, once; a value not yet committed is taken. (A middle
    // click pastes into a field on X11 without taking the focus from the list.)
    void supplyListClosedOverPendingFields_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("close");
        for (const char *close : { "Esc", "a click outside", "the same item picked" }) {
            QTest::addRow("bad day field, %s", close) << u"12x"_s << QString::fromLatin1(close);
            QTest::addRow("uncommitted day value, %s", close)
                << u"800"_s << QString::fromLatin1(close);
        }
    }

    void supplyListClosedOverPendingFields()
    {
        QFETCH(QString, day);
        QFETCH(QString, close);
        QComboBox *kva = combo("ComboBoxKVA");
        focusOn(kva);
        edit("EditDayKWH")->setText(day);
        boxes->clear();
        const QString total = caption(kvz::Label::SumAll);
        const int before = computed();
        kva->showPopup();
        QAbstractItemView *view = kva->view();
        QTRY_VERIFY(view->isVisible());
        if (close == "Esc"_L1) {
            QTest::keyClick(view, Qt::Key_Escape);
        } else if (close == "a click outside"_L1) {
            QLabel *away = window->resultLabel(kvz::Label::SumAll);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                away->mapTo(window.get(), away->rect().center()));
        } else {
            view->setCurrentIndex(view->model()->index(kva->currentIndex(), 0));
            QTest::keyClick(view, Qt::Key_Return);
        }
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(computed() - before, 1);
        if (day == "12x"_L1) {
            QTRY_COMPARE(boxes->count(), 1);
            QCOMPARE(boxes->seen[0].text, toQString(kvz::kDayFieldError));
            QCOMPARE(caption(kvz::Label::SumAll), total);
        } else {
            QCOMPARE(boxes->count(), 0);
            QCOMPARE(caption(kvz::Label::SumAll),
                workedCaption("day 800, top of the first price band", kvz::Label::SumAll));
        }
    }

    void vatListPickedFromTheOpenList()
    {
        QComboBox *fpa = combo("ComboBoxFPA");
        focusOn(fpa);
        const int before = computed();
        fpa->showPopup();
        QAbstractItemView *view = fpa->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(2, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(computed() - before, 1); // closing the VAT list is not bound
        QCOMPARE(caption(kvz::Label::SumAll), workedCaption("VAT 8%", kvz::Label::SumAll));
    }

    // The window can go while one of its lists is open (the program ending with the list
    // down): the list closes as the window's children go, and nothing of the window may run
    // by then.
    void windowGoesWithAListOpen_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("supply") << u"ComboBoxKVA"_s;
        QTest::newRow("VAT") << u"ComboBoxFPA"_s;
    }

    void windowGoesWithAListOpen()
    {
        QFETCH(QString, list);
        QComboBox *box = combo(list.toLatin1().constData());
        focusOn(box);
        box->showPopup();
        QPointer<QAbstractItemView> view = box->view();
        QTRY_VERIFY(view->isVisible());
        window.reset();
        QVERIFY(!view);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void tariffOptions()
    {
        auto *single = button("RadioButton2");
        auto *night = button("RadioButton1");
        QLineEdit *nightField = edit("EditNightKWH");

        // From the day field: its exit computes, then the option's click.
        int before = computed();
        QTest::mouseClick(single, Qt::LeftButton);
        QVERIFY(single->isChecked());
        QCOMPARE(computed() - before, 2);
        QCOMPARE(nightField->text(), u"0"_s);
        QVERIFY(!nightField->isEnabled());
        QVERIFY(window->resultLabel(kvz::Label::AverageNight)->isHidden());

        before = computed();
        QTest::mouseClick(single, Qt::LeftButton); // already selected: nothing
        QCOMPARE(computed(), before);

        QTest::mouseClick(night, Qt::LeftButton);
        QCOMPARE(computed() - before, 1);
        QVERIFY(nightField->isEnabled());
        QCOMPARE(nightField->text(), u"0"_s);
    }

    // Both options are tab stops until the selection changes; then only the selected one.
    void optionTabStops()
    {
        auto *close = button("ButtonClose");
        focusOn(close);
        const auto tabPath = [&](Qt::Key key, int steps) {
            QStringList path;
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                path << QApplication::focusWidget()->objectName();
            }
            return path;
        };
        QCOMPARE(tabPath(Qt::Key_Tab, 3),
            QStringList({ u"RadioButton1"_s, u"RadioButton2"_s, u"ButtonVersion"_s }));
        QCOMPARE(tabPath(Qt::Key_Backtab, 3),
            QStringList({ u"RadioButton2"_s, u"RadioButton1"_s, u"ButtonClose"_s }));
        QVERIFY(button("RadioButton1")->isChecked()); // Tab selects nothing

        QTest::mouseClick(button("RadioButton2"), Qt::LeftButton);
        focusOn(close);
        QCOMPARE(tabPath(Qt::Key_Tab, 2), QStringList({ u"RadioButton2"_s, u"ButtonVersion"_s }));
        QCOMPARE(tabPath(Qt::Key_Backtab, 2), QStringList({ u"RadioButton2"_s, u"ButtonClose"_s }));
    }

    // A field has no length limit: a long paste reaches the check whole and is refused there.
    void longPasteReachesTheCheck()
    {
        auto *day = edit("EditDayKWH");
        focusOn(day);
        const QString pasted(40000, u'7');
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(day, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(day->text(), pasted);
        QTest::keyClick(day, Qt::Key_Return);
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->seen[0].text, toQString(kvz::kDayFieldError));
        QCOMPARE(day->text().size(), pasted.size());
    }

    void clickInAFieldSelectsItsText()
    {
        QLineEdit *night = edit("EditNightKWH");
        const int before = computed();
        QTest::mouseClick(night, Qt::LeftButton, {}, QPoint(5, night->height() / 2));
        QCOMPARE(computed() - before, 1); // the day field's exit
        QCOMPARE(QApplication::focusWidget(), night);
        QCOMPARE(night->selectedText(), u"600"_s);
        // Also in a field that already has the focus.
        night->deselect();
        QTest::mouseClick(night, Qt::LeftButton, {}, QPoint(10, night->height() / 2));
        QCOMPARE(computed() - before, 1);
        QCOMPARE(night->selectedText(), u"600"_s);
    }

    void closeButtonEndsTheProgram()
    {
        bool quitSeen = false;
        // Everything this row sets up ends with it: a guard left running would end the event
        // loops (every box after it closing at once) of whatever row a slow run is in by then.
        QObject scope;
        QTimer::singleShot(
            0, &scope, [this] { QTest::mouseClick(button("ButtonClose"), Qt::LeftButton); });
        QTimer hangGuard;
        hangGuard.setSingleShot(true);
        connect(&hangGuard, &QTimer::timeout, &scope, [] { QCoreApplication::exit(99); });
        hangGuard.start(60000);
        connect(qApp, &QCoreApplication::aboutToQuit, &scope, [&quitSeen] { quitSeen = true; });
        const int before = computed();
        const int code = QApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY(quitSeen);
        QCOMPARE(computed() - before, 1); // the day field's exit, nothing of its own
        QCOMPARE(boxes->count(), 0);
    }

    // --- bad fields ---

    void badDayAndDaysShowOnlyTheDayMessage()
    {
        edit("EditDays")->setText(u"0"_s);
        edit("EditDayKWH")->setText(u"12.5"_s);
        const QString before = caption(kvz::Label::SumAll);
        QTest::keyClick(edit("EditDayKWH"), Qt::Key_Return);
        QTRY_COMPARE(boxes->count(), 1);
        QCOMPARE(boxes->seen[0].title, u"Error"_s);
        QCOMPARE(boxes->seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes->seen[0].text, toQString(kvz::kDayFieldError));
        QCOMPARE(caption(kvz::Label::SumAll), before);
    }

    void enterOnABadFieldShowsOneBoxPerPress()
    {
        QLineEdit *days = edit("EditDays");
        focusOn(days);
        days->setText(u"-3"_s);
        const auto labelsBefore = [this] {
            QStringList l;
            for (int i = 0; i < kvz::kLabelCount; ++i)
                l << caption(kvz::Label(i));
            return l;
        }();
        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(days, Qt::Key_Return);
            QCOMPARE(boxes->count(), press);
            QCOMPARE(boxes->seen.last().text, toQString(kvz::kDaysFieldError));
            QCOMPARE(boxes->seen.last().stackedAtOpen, 1); // never a box on top of a box
            QTRY_COMPARE(QApplication::focusWidget(), days);
            QCOMPARE(days->selectedText(), u"-3"_s);
        }
        QStringList labelsAfter;
        for (int i = 0; i < kvz::kLabelCount; ++i)
            labelsAfter << caption(kvz::Label(i));
        QCOMPARE(labelsAfter, labelsBefore);

        // Leaving the field checks again; correcting it updates every label.
        QTest::keyClick(days, Qt::Key_Tab);
        QCOMPARE(boxes->count(), 3);
        focusOn(days);
        days->setText(u"120"_s);
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(boxes->count(), 3);
        const QJsonObject days120 { { u"days"_s, u"120"_s } };
        QCOMPARE(caption(kvz::Label::DayPagio), programCaption(days120, kvz::Label::DayPagio));
        QCOMPARE(caption(kvz::Label::SumAll), programCaption(days120, kvz::Label::SumAll));
    }

    // Undo stops at the value last committed, so a long session keeps no growing history.
    void commitEndsTheUndoHistory()
    {
        auto *day = edit("EditDayKWH");
        focusOn(day);
        QTest::keyClicks(day, u"123"_s);
        QVERIFY(day->isUndoAvailable());
        QTest::keyClick(day, Qt::Key_Return);
        QVERIFY(!day->isUndoAvailable());
        QCOMPARE(day->selectedText(), u"123"_s);
        QTest::keyClicks(day, u"45"_s);
        QTest::keyClick(day, Qt::Key_Tab);
        QVERIFY(!day->isUndoAvailable());
        QCOMPARE(day->text(), u"45"_s);
        // 45 kWh at the first band's price is below the minimum charge for 125 days.
        QCOMPARE(caption(kvz::Label::DayEnergia),
            programCaption({ { u"day"_s, u"45"_s } }, kvz::Label::DayEnergia));
    }

    // Undo is dropped only when the value is committed: the field's own context menu or
    // another window taking the focus commits nothing, so Undo still brings back the value.
    void undoSurvivesWhatCommitsNothing_data()
    {
        QTest::addColumn<bool>("contextMenu");
        QTest::newRow("Undo from the field's context menu") << true;
        QTest::newRow("Ctrl+Z after another window had the focus") << false;
    }

    void undoSurvivesWhatCommitsNothing()
    {
        QFETCH(bool, contextMenu);
        auto *day = edit("EditDayKWH");
        focusOn(day);
        day->selectAll();
        QTest::keyClicks(day, u"1234"_s);
        const int before = computed();
        if (contextMenu) {
            QContextMenuEvent menuEvent(
                QContextMenuEvent::Mouse, QPoint(5, 5), day->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(day, &menuEvent);
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *undo = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(u"&Undo"_s))
                    undo = action;
            }
            QVERIFY(undo);
            QVERIFY(undo->isEnabled());
            undo->trigger();
            menu->close();
        } else {
            QWidget other;
            other.setWindowTitle(u"another program"_s);
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCOMPARE(QApplication::focusWidget(), nullptr);
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTRY_COMPARE(QApplication::focusWidget(), day);
            QTest::keyClick(day, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(day->text(), u"1100"_s);
        QCOMPARE(computed(), before);
        QCOMPARE(boxes->count(), 0);
    }

    // A click whose focus change opens an error box has not happened, whichever way its
    // release comes: while the box is open (the window does not get it) or after the box.
    void interruptedClick_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("releaseWhileBoxOpen");
        const struct {
            const char *name;
            const char *control;
            bool doubleClick;
        } kinds[] = {
            { "push button", "ButtonAbout", false },
            { "Look, with its mouse-down step", "ButtonLook", false },
            { "option already selected", "RadioButton1", false },
            { "option not selected", "RadioButton2", false },
            { "double click on Look", "ButtonLook", true },
        };
        for (const auto &k : kinds) {
            for (const bool during : { true, false }) {
                QTest::addRow("%s, %s %s", k.name, k.doubleClick ? "the rest" : "release",
                    during ? "while the box is open" : "after it")
                    << QString::fromLatin1(k.control) << k.doubleClick << during;
            }
        }
    }

    void interruptedClick()
    {
        QFETCH(QString, control);
        QFETCH(bool, doubleClick);
        QFETCH(bool, releaseWhileBoxOpen);
        edit("EditDayKWH")->setText(u"abc"_s);
        focusOn(combo("ComboBoxKVA")); // leaving the list computes, and finds the bad field
        boxes->clear();
        auto *target = button(control.toLatin1().constData());
        const bool wasChecked = target->isChecked();
        const int scheme = window->lookIndex();
        const QColor windowColour = window->palette().color(QPalette::Window);
        QWindow *handle = window->windowHandle();
        const QPoint at = target->mapTo(window.get(), target->rect().center());

        if (doubleClick && !releaseWhileBoxOpen) {
            // A double click as a whole: the first press opens the box, which is answered
            // before the rest of the double click arrives.
            QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
        } else {
            // The rest of the click (for a double click, the second click too, which Qt
            // reports with the double-click flag) comes while the box is open, or after it.
            const auto restOfTheClick = [&] {
                QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
                if (doubleClick)
                    QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
            };
            if (releaseWhileBoxOpen)
                boxes->onOpen = [&](QWidget *) { restOfTheClick(); };
            QTest::mousePress(handle, Qt::LeftButton, {}, at);
            boxes->onOpen = nullptr;
            if (!releaseWhileBoxOpen)
                restOfTheClick();
        }
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->seen[0].text, toQString(kvz::kDayFieldError));
        QTest::qWait(50);

        QVERIFY(!target->isDown());
        QCOMPARE(target->isChecked(), wasChecked);
        QCOMPARE(button("RadioButton1")->isChecked(), true);
        QCOMPARE(boxes->count(), 1); // the interrupted click opens no About box
        QCOMPARE(window->lookIndex(), scheme);
        QCOMPARE(window->palette().color(QPalette::Window), windowColour);
        for (const char *name : { "ButtonLook", "ButtonThesi", "ButtonVersion", "ButtonAbout",
                 "ButtonClose", "RadioButton1", "RadioButton2" })
            QVERIFY2(!button(name)->isDown(), name);
    }

    // A click into a field that an error box interrupted still leaves the field focused with
    // its whole text selected, so what the user types next replaces it.
    void interruptedClickIntoAField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("releaseWhileBoxOpen");
        for (const char *field : { "EditDays", "EditNightKWH" }) {
            for (const bool during : { true, false }) {
                QTest::addRow(
                    "%s, release %s", field, during ? "while the box is open" : "after it")
                    << QString::fromLatin1(field) << during;
            }
        }
    }

    void interruptedClickIntoAField()
    {
        QFETCH(QString, control);
        QFETCH(bool, releaseWhileBoxOpen);
        auto *day = edit("EditDayKWH");
        day->setText(u"abc"_s);
        focusOn(day);
        boxes->clear();
        auto *target = edit(control.toLatin1().constData());
        const QString text = target->text();
        QWindow *handle = window->windowHandle();
        // Right of the text: a click there alone would put the cursor at the end.
        const QPoint at = target->mapTo(window.get(), QPoint(target->width() - 4, 10));
        if (releaseWhileBoxOpen)
            boxes->onOpen = [&](QWidget *) { QTest::mouseRelease(handle, Qt::LeftButton, {}, at); };
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        boxes->onOpen = nullptr;
        if (!releaseWhileBoxOpen)
            QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->seen[0].text, toQString(kvz::kDayFieldError));
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QCOMPARE(target->selectedText(), text);
        QTest::keyClicks(target, u"90"_s);
        QCOMPARE(target->text(), u"90"_s);
    }

    // Only the left button focuses a button, an option or a list: a right or middle press
    // leaves the focus, and with it the bill, where it is. Look's right press still zeroes its
    // step.
    void otherButtonsTakeNoFocus_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("mouseButton");
        for (const char *control : { "ButtonAbout", "ButtonLook", "RadioButton2", "RadioButton1",
                 "ComboBoxKVA", "ComboBoxFPA" }) {
            QTest::addRow("right press on %s", control)
                << QString::fromLatin1(control) << int(Qt::RightButton);
            QTest::addRow("middle press on %s", control)
                << QString::fromLatin1(control) << int(Qt::MiddleButton);
        }
        QTest::addRow("right press on the window") << QString() << int(Qt::RightButton);
    }

    void otherButtonsTakeNoFocus()
    {
        QFETCH(QString, control);
        QFETCH(int, mouseButton);
        auto *day = edit("EditDayKWH");
        day->setText(u"abc"_s);
        focusOn(day);
        window->GetAddIndex(Qt::LeftButton, {}, false);
        const int before = computed();
        QWindow *handle = window->windowHandle();
        QWidget *target = control.isEmpty() ? window.get() : window->control(control.toLatin1());
        const QPoint at = control.isEmpty() ? QPoint(20, 300)
                                            : target->mapTo(window.get(), target->rect().center());
        QTest::mouseClick(handle, Qt::MouseButton(mouseButton), {}, at);
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), day);
        QCOMPARE(computed(), before);
        QCOMPARE(boxes->count(), 0);
        QVERIFY(button("RadioButton1")->isChecked());
        if (control == u"ButtonLook"_s)
            QCOMPARE(window->lookStep(), 0);
        // The left button still focuses, and leaving the bad field still reports it.
        if (!control.isEmpty()) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            QTRY_COMPARE(boxes->count(), 1);
        }
    }

    // All four arrow keys move between the two options and select, wrapping round; each
    // change of the selection computes once.
    void arrowKeysMoveBetweenOptions_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        const struct {
            const char *name;
            Qt::Key key;
        } keys[] = { { "Up", Qt::Key_Up }, { "Left", Qt::Key_Left }, { "Down", Qt::Key_Down },
            { "Right", Qt::Key_Right } };
        for (const auto &k : keys) {
            QTest::addRow("%s from the first option", k.name)
                << u"RadioButton1"_s << int(k.key) << u"RadioButton2"_s;
            QTest::addRow("%s from the second option", k.name)
                << u"RadioButton2"_s << int(k.key) << u"RadioButton1"_s;
        }
    }

    void arrowKeysMoveBetweenOptions()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        auto *start = button(from.toLatin1().constData());
        auto *next = button(to.toLatin1().constData());
        focusOn(start);
        if (!start->isChecked())
            QTest::keyClick(start, Qt::Key_Space);
        QVERIFY(start->isChecked());
        const int before = computed();
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(next->isChecked());
        QVERIFY(!start->isChecked());
        QCOMPARE(computed(), before + 1);
        QCOMPARE(edit("EditNightKWH")->isEnabled(), to == u"RadioButton1"_s);
    }

    // --- the colour ring ---

    void ringSteps_data()
    {
        QTest::addColumn<QList<int>>("modifiers"); // one click each; -1 a keyboard click
        QTest::addColumn<int>("scheme");
        QTest::newRow("Ctrl-click stays")
            << QList<int> { int(Qt::NoModifier), int(Qt::ControlModifier) } << 1;
        QTest::newRow("Alt-click stays") << QList<int> { int(Qt::AltModifier) } << 0;
        QTest::newRow("Ctrl+Shift-click stays")
            << QList<int> { int(Qt::ControlModifier | Qt::ShiftModifier) } << 0;
    }

    void ringSteps()
    {
        QFETCH(QList<int>, modifiers);
        QFETCH(int, scheme);
        auto *look = button("ButtonLook");
        for (int m : modifiers) {
            if (m < 0) {
                focusOn(look);
                QTest::keyClick(look, Qt::Key_Space);
            } else {
                QTest::mouseClick(look, Qt::LeftButton, Qt::KeyboardModifiers(m));
            }
        }
        QCOMPARE(window->lookIndex(), scheme);
        QCOMPARE(window->palette().color(QPalette::Window),
            LookColors[std::size_t(scheme)].window.resolve(QGuiApplication::palette()));
    }

    void doubleClickStepsOnce()
    {
        // As the system delivers it: press, release, the second press flagged as a double
        // click, release.
        auto *look = button("ButtonLook");
        QTest::mouseClick(look, Qt::LeftButton);
        QTest::mouseDClick(look, Qt::LeftButton);
        QTest::mouseRelease(look, Qt::LeftButton);
        QCOMPARE(window->lookIndex(), 1);
    }

    void rightPressSetsAZeroStep()
    {
        auto *look = button("ButtonLook");
        QTest::mouseClick(look, Qt::LeftButton); // scheme 1, step +1
        QTest::mousePress(look, Qt::RightButton);
        QTest::mouseRelease(look, Qt::RightButton);
        QCOMPARE(window->lookIndex(), 1);
        focusOn(look);
        QTest::keyClick(look, Qt::Key_Space);
        QCOMPARE(window->lookIndex(), 1);
    }

    // A press on Look that leaving a bad field interrupts with its error box: the click is
    // dropped, but the press still sets the step from its own buttons and keys, so a later
    // keyboard click steps by that. Every button and modifier; the box closed by a click on
    // OK, by Enter or by Esc; with and without clicks into the blocked window.
    void interruptedPressOnLook_data()
    {
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("closeBy"); // 0 a click on OK, 1 Enter, 2 Esc
        QTest::addColumn<bool>("clickIntoBlocked");
        const struct {
            const char *name;
            Qt::MouseButton button;
        } buttons[] = { { "left", Qt::LeftButton }, { "right", Qt::RightButton },
            { "middle", Qt::MiddleButton } };
        const struct {
            const char *name;
            Qt::KeyboardModifiers modifiers;
        } keys[] = { { "", Qt::NoModifier }, { "Shift+", Qt::ShiftModifier },
            { "Ctrl+", Qt::ControlModifier }, { "Alt+", Qt::AltModifier },
            { "Ctrl+Shift+", Qt::ControlModifier | Qt::ShiftModifier } };
        const char *closers[] = { "OK clicked", "Enter", "Esc" };
        for (const auto &b : buttons)
            for (const auto &k : keys)
                for (int close = 0; close < 3; ++close)
                    for (const bool into : { false, true })
                        QTest::addRow("%s%s, %s%s", k.name, b.name, closers[close],
                            into ? ", clicks into the window" : "")
                            << int(b.button) << int(k.modifiers.toInt()) << close << into;
    }

    void interruptedPressOnLook()
    {
        QFETCH(int, mouseButton);
        QFETCH(int, modifiers);
        QFETCH(int, closeBy);
        QFETCH(bool, clickIntoBlocked);
        const auto pressed = Qt::MouseButton(mouseButton);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        auto *look = button("ButtonLook");
        QTest::mouseClick(look, Qt::LeftButton); // scheme 1, and a step of +1 to outlive
        QCOMPARE(window->lookIndex(), 1);
        QLineEdit *days = edit("EditDays");
        focusOn(days);
        days->setText(QString()); // a bad field, not yet left
        boxes->clear();
        QWindow *handle = window->windowHandle();
        const QPoint at = look->mapTo(window.get(), look->rect().center());
        const QPoint inDays = days->mapTo(window.get(), days->rect().center());
        boxes->onOpen = [&](QWidget *box) {
            QTest::mouseRelease(handle, pressed, keys, at);
            if (clickIntoBlocked)
                QTest::mouseClick(handle, Qt::LeftButton, {}, inDays);
            if (closeBy == 1)
                QTest::keyClick(box, Qt::Key_Return);
            else if (closeBy == 2)
                QTest::keyClick(box, Qt::Key_Escape);
        };
        QTest::mousePress(handle, pressed, keys, at);
        boxes->onOpen = nullptr;
        const bool interrupted = boxes->count() == 1;
        // Only the left button takes the focus, and so only a left press leaves the field.
        QCOMPARE(interrupted, pressed == Qt::LeftButton);
        if (!interrupted)
            QTest::mouseRelease(handle, pressed, keys, at);
        QTest::qWait(20);

        const int step = pressed != Qt::LeftButton ? 0
            : keys == Qt::NoModifier               ? 1
            : keys == Qt::ShiftModifier            ? -1
                                                   : 0;
        QCOMPARE(window->lookIndex(), 1); // the click did not happen
        QCOMPARE(window->lookStep(), step);
        QVERIFY(!look->isDown());
        // A middle click then steps by nothing and clicks nothing.
        QTest::mouseClick(handle, Qt::MiddleButton, {}, at);
        QCOMPARE(window->lookIndex(), 1);
        QCOMPARE(window->lookStep(), 0);
        // The next keyboard click steps by that, and one after a plain left press forwards.
        days->setText(u"125"_s);
        focusOn(look);
        QTest::keyClick(look, Qt::Key_Space);
        QCOMPARE(window->lookIndex(), 1);
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QCOMPARE(window->lookIndex(), 2);
    }

    void focusGoesBackToTheLastInput()
    {
        QLineEdit *days = edit("EditDays");
        focusOn(days);
        days->deselect();
        const int before = computed();
        QTest::mouseClick(button("ButtonLook"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), days);
        QCOMPARE(days->selectedText(), u"125"_s);
        QCOMPARE(computed() - before, 1); // leaving the field for the button
        QCOMPARE(window->currentControl(), days);
    }

    void focusStaysOnLookWhenTheInputIsDisabled()
    {
        focusOn(edit("EditNightKWH"));
        QTest::mouseClick(button("RadioButton2"), Qt::LeftButton);
        QVERIFY(!edit("EditNightKWH")->isEnabled());
        QCOMPARE(window->currentControl(), window->control("EditNightKWH"));
        QTest::mouseClick(button("ButtonLook"), Qt::LeftButton);
        QCOMPARE(window->lookIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), window->control("ButtonLook"));
    }

    void coloursOfEachKindOfControl_data()
    {
        QTest::addColumn<int>("scheme");
        for (int s = 0; s < kLookSchemeCount; ++s)
            QTest::addRow("scheme %d", s) << s;
    }

    void coloursOfEachKindOfControl()
    {
        QFETCH(int, scheme);
        const QPalette desktop = QGuiApplication::palette();
        const QColor editBase = edit("EditDayKWH")->palette().color(QPalette::Base);
        const QColor editText = edit("EditDayKWH")->palette().color(QPalette::Text);
        const QColor buttonColour = button("ButtonClose")->palette().color(QPalette::Button);
        for (int i = 0; i < scheme; ++i)
            QTest::mouseClick(button("ButtonLook"), Qt::LeftButton);
        if (scheme == 0) { // re-applied by a zero step
            QTest::mouseClick(button("ButtonLook"), Qt::LeftButton, Qt::ControlModifier);
        }
        const QColor W = LookColors[std::size_t(scheme)].window.resolve(desktop);
        const QColor T = LookColors[std::size_t(scheme)].text.resolve(desktop);
        const auto text = [this](const char *n) {
            return window->control(n)->palette().color(QPalette::WindowText);
        };
        const auto back = [this](const char *n) {
            return window->control(n)->palette().color(QPalette::Window);
        };

        QCOMPARE(window->palette().color(QPalette::Window), W);
        for (const char *plain : { "Label1", "Label2", "Label3", "Label4", "Label5", "Label17",
                 "LabelSum1", "LabelMetSum2", "LabelDianSum3", "LabelSkataSum4", "GroupBox1",
                 "GroupBox5", "LabelDayPagio", "LabelSkata4", "RadioButton1", "RadioButton2" }) {
            QCOMPARE(back(plain), W);
            QCOMPARE(text(plain), T);
        }
        for (const char *bold : { "LabelSumAllNoFPA", "LabelSumAll", "LabelAverageDay",
                 "LabelAverageNight", "LabelAverageAll" }) {
            QCOMPARE(back(bold), QColor(128, 128, 128));
            QCOMPARE(text(bold), T);
        }
        QCOMPARE(edit("EditDayKWH")->palette().color(QPalette::Base), editBase);
        QCOMPARE(edit("EditDayKWH")->palette().color(QPalette::Text), editText);
        QCOMPARE(button("ButtonClose")->palette().color(QPalette::Button), buttonColour);
        if (scheme == 6) {
            QCOMPARE(W, QColor(0, 0, 128));
            QCOMPARE(T, QColor(255, 255, 0));
        }
    }
};

QTEST_MAIN(TestEvents)
#include "test_events.moc"
