// A storm of random user actions on the main window, seeded and replayable, with the
// window's promises checked after every action: one box at a time, every label the bill of
// the fields shown (or unchanged after an error), the night field "0" and disabled with the
// single rate, no nan, inf or negative amount, no button or option left pressed.
//
//   KVZ_STORM_SEED=N      the seed (default: a new one, printed)
//   KVZ_STORM_ACTIONS=N   how many actions (default 300)
//
// A failing run is shrunk to a short sequence of actions that still fails, and printed.
// A long soak, with memory figures: KVZ_STORM_ACTIONS=10000 build/asan/tests/ui/test_storm

#include "billing/calculate.h"
#include "ui/classicstyle.h"
#include "ui/formkvz_calcs.h"
#include "ui/look.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// How a box or the position window is answered when an action opens one.
enum class Answer { ClickOk, Enter, KeypadEnter, Escape, Space };

struct Action {
    enum Kind { Type, Paste, Key, Click, DoubleClick, PickFromList } kind = Key;
    QString control; // Click, DoubleClick, PickFromList; Type and Paste: the field
    QString text; // Type, Paste
    int key = 0; // Key
    int modifiers = 0; // Key, Click, DoubleClick
    int mouseButton = Qt::LeftButton; // Click
    int item = 0; // PickFromList
    Answer answer = Answer::ClickOk;

    QString describe() const
    {
        static const char *const answers[]
            = { "OK clicked", "Enter", "keypad Enter", "Esc", "Space" };
        QString s;
        switch (kind) {
        case Type:
            s = u"type \"%1\" into %2"_s.arg(text.left(40), control);
            break;
        case Paste:
            s = u"paste %1 characters into %2"_s.arg(text.size()).arg(control);
            break;
        case Key:
            s = u"key %1 (modifiers %2)"_s.arg(QKeySequence(key).toString()).arg(modifiers, 0, 16);
            break;
        case Click:
            s = u"click %1 with button %2 (modifiers %3)"_s.arg(control)
                    .arg(mouseButton)
                    .arg(modifiers, 0, 16);
            break;
        case DoubleClick:
            s = u"double click %1 (modifiers %2)"_s.arg(control).arg(modifiers, 0, 16);
            break;
        case PickFromList:
            s = u"pick item %1 from the open %2 by keys (past the end: Esc)"_s.arg(item).arg(
                control);
            break;
        }
        return s + u", a box answered by "_s + QString::fromLatin1(answers[int(answer)]);
    }
};

const char *const kFields[] = { "EditDayKWH", "EditNightKWH", "EditDays" };
// Everything a mouse can hit except Close, which ends the program (its own test covers it).
const char *const kClickable[] = { "EditDayKWH", "EditNightKWH", "EditDays", "ComboBoxKVA",
    "ComboBoxFPA", "RadioButton1", "RadioButton2", "ButtonLook", "ButtonThesi", "ButtonVersion",
    "ButtonAbout", "GroupBox1", "LabelSumAll" };
const char *const kLists[] = { "ComboBoxKVA", "ComboBoxFPA" };

QString randomText(std::mt19937 &random)
{
    // Mostly numbers a user would type, so that most commits give a bill to check.
    if (std::uniform_int_distribution<int>(0, 99)(random) < 60)
        return QString::number(std::uniform_int_distribution<int>(0, 4000)(random));
    static const char *const samples[] = { "0", "1", "7", "80", "125", "600", "800", "801", "1000",
        "1100", "2000", "3001", "120", "365", "2147483647", "2147483648", "$7FFFFFFF", "$80000000",
        "0x44C", "x1F", "$ff", "-0", "-5", "+12", " 42 ", "  ", "", "12.5", "1,5", "abc", "αβγ",
        "Ημέρες", "1e3", "0x", "$", "--1", "٣" };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(samples) - 1);
    return QString::fromUtf8(samples[pick(random)]);
}

QString longPaste(std::mt19937 &random)
{
    std::uniform_int_distribution<int> digit(0, 9), shape(0, 2);
    QString s;
    s.reserve(5000);
    const int kind = shape(random);
    for (int i = 0; i < 5000; ++i)
        s += kind == 2 && i == 2500 ? QChar(u'x') : QChar(u'0' + (kind == 0 ? 0 : digit(random)));
    return s; // zeros (a valid 0), digits (too large), digits with a letter (not a number)
}

QList<Action> makeActions(quint32 seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99), answer(0, 4);
    const auto pickOf = [&](const auto &list) {
        std::uniform_int_distribution<std::size_t> d(0, std::size(list) - 1);
        return QString::fromLatin1(list[d(random)]);
    };
    QList<Action> actions;
    for (int i = 0; i < count; ++i) {
        Action a;
        a.answer = Answer(answer(random));
        const int p = percent(random);
        if (p < 25) {
            a.kind = Action::Type;
            a.control = pickOf(kFields);
            a.text = randomText(random);
        } else if (p < 27) {
            a.kind = Action::Paste;
            a.control = pickOf(kFields);
            a.text = longPaste(random);
        } else if (p < 50) {
            a.kind = Action::Key;
            static const int keys[] = { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab,
                Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Home, Qt::Key_5 };
            a.key
                = keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(random)];
            const int m = percent(random);
            a.modifiers = m < 70 ? 0 : m < 85 ? int(Qt::ShiftModifier) : int(Qt::ControlModifier);
            if (a.key == Qt::Key_Enter)
                a.modifiers |= int(Qt::KeypadModifier);
        } else if (p < 92) {
            a.kind = percent(random) < 8 ? Action::DoubleClick : Action::Click;
            a.control = pickOf(kClickable);
            const int b = percent(random);
            a.mouseButton = b < 85 ? int(Qt::LeftButton)
                : b < 95           ? int(Qt::RightButton)
                                   : int(Qt::MiddleButton);
            const int m = percent(random);
            a.modifiers = m < 75 ? 0
                : m < 88         ? int(Qt::ShiftModifier)
                : m < 95         ? int(Qt::ControlModifier)
                                 : int(Qt::AltModifier);
        } else {
            a.kind = Action::PickFromList;
            a.control = pickOf(kLists);
            a.item = std::uniform_int_distribution<int>(0, 8)(random);
        }
        actions.append(a);
    }
    return actions;
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// Runs actions on a fresh window and checks the promises after each one.
class Storm {
public:
    struct Figures {
        int actions = 0, billsChecked = 0, boxes = 0;
        qint64 slowestMs = 0;
    };

    Storm()
    {
        window_ = std::make_unique<TFormKVZ_Calcs>();
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            problem_ = u"the window did not become active"_s;
        connect();
    }

    ~Storm()
    {
        answerer_.stop();
        window_.reset();
    }

    Figures figures;

    // Runs one action; returns an empty string, or what went wrong.
    QString run(const Action &a)
    {
        current_ = a;
        rawAtCommit_.reset();
        const QStringList before = captions();
        const int computedBefore = window_->calculationCount();
        const int boxesBefore = boxesSeen_;
        QElapsedTimer clock;
        clock.start();
        perform(a);
        QCoreApplication::processEvents();
        figures.slowestMs = std::max(figures.slowestMs, clock.elapsed());
        ++figures.actions;
        if (clock.elapsed() > 10000)
            return u"the window took %1 ms to answer"_s.arg(clock.elapsed());
        if (!problem_.isEmpty())
            return problem_;
        if (QApplication::activeModalWidget())
            return u"a box is still open after the action"_s;
        return check(
            before, window_->calculationCount() != computedBefore, boxesSeen_ != boxesBefore);
    }

private:
    QWidget *control(const QString &name) const { return window_->control(name.toLatin1()); }

    QStringList captions() const
    {
        QStringList l;
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            const QLabel *label = window_->resultLabel(kvz::Label(i));
            l << (label->isVisibleTo(window_.get()) ? label->text() : u"(hidden)"_s);
        }
        return l;
    }

    void connect()
    {
        answerer_.setInterval(2);
        QObject::connect(&answerer_, &QTimer::timeout, [this] { answerBox(); });
        answerer_.start();
    }

    // Answers an open box the way the action says, once it is up.
    void answerBox()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == answering_)
            return;
        answering_ = modal;
        ++boxesSeen_;
        ++figures.boxes;
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += w->isVisible() && w->isModal();
        if (open > 1)
            problem_ = u"%1 boxes open at once"_s.arg(open);
        // Without a window manager nobody hands the activation back when a box closes.
        QPointer<QWidget> owner = window_.get();
        QTimer::singleShot(0, owner, [owner] {
            if (owner)
                owner->activateWindow();
        });
        QPushButton *ok = nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            ok = qobject_cast<QPushButton *>(box->button(QMessageBox::Ok));
        else
            ok = modal->findChild<QPushButton *>();
        if (!ok) {
            problem_ = u"a box without an OK button"_s;
            return;
        }
        modal->activateWindow();
        switch (current_.answer) {
        case Answer::ClickOk:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case Answer::Enter:
        case Answer::KeypadEnter:
        case Answer::Space:
            // A box opens with OK focused; the position window with its text focused, and
            // Tab goes to OK.
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok,
                current_.answer == Answer::Space       ? Qt::Key_Space
                    : current_.answer == Answer::Enter ? Qt::Key_Return
                                                       : Qt::Key_Enter,
                current_.answer == Answer::KeypadEnter ? Qt::KeypadModifier : Qt::NoModifier);
            break;
        case Answer::Escape:
            QTest::keyClick(modal, Qt::Key_Escape);
            // The position window closes by its OK button only: Esc must leave it open.
            if (!qobject_cast<QMessageBox *>(modal)) {
                if (!modal->isVisible())
                    problem_ = u"Esc closed the position window"_s;
                else
                    QTest::mouseClick(ok, Qt::LeftButton);
            }
            break;
        }
        if (modal->isVisible()) {
            // An answer that did not close the box is itself a fault; close it to go on.
            problem_ = u"%1 did not close the box"_s.arg(current_.describe());
            ok->click();
        }
        answering_ = nullptr;
    }

    // Types a text key by key; QTest's own keyClicks knows only Latin-1 keys.
    static void typeText(QWidget *w, const QString &text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(w, ch.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), {});
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), {});
            }
        }
    }

    void perform(const Action &a)
    {
        QWindow *handle = window_->windowHandle();
        const auto centreOf
            = [this](QWidget *w) { return w->mapTo(window_.get(), w->rect().center()); };
        // A field is clicked into first, unless it has the focus; it may be disabled, or the
        // click's focus change may open a box that is answered: then nothing is typed.
        const auto focusField = [&]() -> QLineEdit * {
            auto *edit = qobject_cast<QLineEdit *>(control(a.control));
            if (!edit->isEnabled())
                return nullptr;
            if (QApplication::focusWidget() != edit)
                QTest::mouseClick(handle, Qt::LeftButton, {}, centreOf(edit));
            if (QApplication::focusWidget() != edit)
                return nullptr;
            rawAtCommit_ = readInputs();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            return edit;
        };
        switch (a.kind) {
        case Action::Type:
            if (QLineEdit *edit = focusField())
                typeText(edit, a.text);
            break;
        case Action::Paste: {
            QLineEdit *edit = focusField();
            if (!edit)
                return;
            QGuiApplication::clipboard()->setText(a.text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            if (edit->text() != a.text)
                problem_ = u"a paste of %1 characters was cut to %2"_s.arg(a.text.size())
                               .arg(edit->text().size());
            break;
        }
        case Action::Key: {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                focus = window_.get();
            QTest::keyClick(focus, Qt::Key(a.key), Qt::KeyboardModifiers(a.modifiers));
            break;
        }
        case Action::Click:
            // On X11 a middle click pastes the selection into a field, which commits nothing:
            // the click's computation, if any, came from its focus change, before the paste.
            if (a.mouseButton == Qt::MiddleButton && qobject_cast<QLineEdit *>(control(a.control)))
                rawAtCommit_ = readInputs();
            QTest::mouseClick(handle, Qt::MouseButton(a.mouseButton),
                Qt::KeyboardModifiers(a.modifiers), centreOf(control(a.control)));
            break;
        case Action::DoubleClick:
            QTest::mouseDClick(handle, Qt::LeftButton, Qt::KeyboardModifiers(a.modifiers),
                centreOf(control(a.control)));
            break;
        case Action::PickFromList: {
            auto *combo = qobject_cast<QComboBox *>(control(a.control));
            QTest::mouseClick(handle, Qt::LeftButton, {}, centreOf(combo));
            QAbstractItemView *view = combo->view();
            if (!view->isVisible())
                return; // the click's focus change opened a box, and it was answered
            // The item is reached with the arrow keys and taken with Enter, or the list is
            // closed with Esc (an item number past the list).
            const int target = a.item;
            if (target >= combo->count()) {
                QTest::keyClick(view, Qt::Key_Escape);
            } else {
                for (int row = view->currentIndex().row(); row < target; ++row)
                    QTest::keyClick(view, Qt::Key_Down);
                for (int row = view->currentIndex().row(); row > target; --row)
                    QTest::keyClick(view, Qt::Key_Up);
                QTest::keyClick(view, Qt::Key_Return);
            }
            for (int wait = 0; wait < 100 && view->isVisible(); ++wait)
                QTest::qWait(10);
            if (view->isVisible())
                problem_ = u"the list stayed open after a pick"_s;
            break;
        }
        }
    }

    kvz::RawInputs readInputs() const
    {
        kvz::RawInputs raw;
        raw.nightTariff = qobject_cast<QRadioButton *>(control(u"RadioButton1"_s))->isChecked();
        raw.vatIndex = qobject_cast<QComboBox *>(control(u"ComboBoxFPA"_s))->currentIndex();
        raw.supplyIndex = qobject_cast<QComboBox *>(control(u"ComboBoxKVA"_s))->currentIndex();
        raw.dayText = qobject_cast<QLineEdit *>(control(u"EditDayKWH"_s))->text().toStdString();
        raw.nightText = qobject_cast<QLineEdit *>(control(u"EditNightKWH"_s))->text().toStdString();
        raw.daysText = qobject_cast<QLineEdit *>(control(u"EditDays"_s))->text().toStdString();
        return raw;
    }

    QString check(const QStringList &before, bool computed, bool boxShown)
    {
        const QStringList now = captions();
        for (const QString &c : now) {
            if (c.contains(u"nan"_s, Qt::CaseInsensitive) || c.contains(u"inf"_s)
                || c.contains(u": -"_s))
                return u"a label shows \"%1\""_s.arg(c);
        }
        for (const char *name : { "ButtonLook", "ButtonThesi", "ButtonVersion", "ButtonAbout",
                 "ButtonClose", "RadioButton1", "RadioButton2" }) {
            if (qobject_cast<QAbstractButton *>(control(QString::fromLatin1(name)))->isDown())
                return u"%1 is left pressed"_s.arg(QString::fromLatin1(name));
        }
        auto *night = qobject_cast<QLineEdit *>(control(u"EditNightKWH"_s));
        const bool nightTariff
            = qobject_cast<QRadioButton *>(control(u"RadioButton1"_s))->isChecked();
        if (!nightTariff && (night->text() != u"0"_s || night->isEnabled()))
            return u"with the single rate the night field reads \"%1\" and is %2"_s.arg(
                night->text().left(40), night->isEnabled() ? u"enabled"_s : u"disabled"_s);
        if (!computed)
            return now == before ? QString() : u"labels changed without a computation"_s;

        // Typing commits nothing: a typing action's computation, if any, came from its click
        // into the field, before the new text.
        const kvz::RawInputs raw = rawAtCommit_ ? *rawAtCommit_ : readInputs();
        const auto checked = kvz::validate(raw);
        if (std::holds_alternative<kvz::InputError>(checked)) {
            if (!boxShown)
                return u"a bad field was computed without an error box"_s;
            return now == before ? QString() : u"labels changed after an error"_s;
        }
        kvz::BillInputs in = std::get<kvz::BillInputs>(checked);
        in.supplyIndex = raw.supplyIndex;
        const QString point = QLocale::system().decimalPoint().left(1);
        const kvz::BillCaptions expected = kvz::captionsFor(in, point.toStdString());
        ++figures.billsChecked;
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            const QString want = expected.visible[i]
                ? QString::fromStdString(expected.caption(kvz::Label(i)))
                : u"(hidden)"_s;
            if (now[i] != want)
                return u"label %1 shows \"%2\", the bill says \"%3\""_s.arg(i).arg(now[i], want);
        }
        return QString();
    }

    std::unique_ptr<TFormKVZ_Calcs> window_;
    QTimer answerer_;
    QWidget *answering_ = nullptr;
    Action current_;
    int boxesSeen_ = 0;
    QString problem_;
    std::optional<kvz::RawInputs> rawAtCommit_;
};

// Replays actions on a fresh window; returns the index of the failing action, or -1.
int replay(const QList<Action> &actions, QString *why = nullptr)
{
    Storm storm;
    for (int i = 0; i < actions.size(); ++i) {
        const QString problem = storm.run(actions[i]);
        if (!problem.isEmpty()) {
            if (why)
                *why = problem;
            return i;
        }
    }
    return -1;
}

// Removes chunks of actions for as long as the run still fails (delta debugging, coarsely).
QList<Action> shrink(QList<Action> actions)
{
    for (qsizetype chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype start = 0; start + chunk <= actions.size();) {
            QList<Action> candidate = actions;
            candidate.remove(start, chunk);
            const int failing = replay(candidate);
            if (failing >= 0)
                actions = candidate.mid(0, failing + 1);
            else
                start += chunk;
        }
    }
    return actions;
}

} // namespace

class TestStorm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own look, so that the storm meets the caches a user's session has.
        QApplication::setStyle(new ClassicStyle);
    }

    void randomActions()
    {
        const quint32 seed = qEnvironmentVariableIsSet("KVZ_STORM_SEED")
            ? quint32(qEnvironmentVariableIntValue("KVZ_STORM_SEED"))
            : quint32(QRandomGenerator::global()->bounded(1u << 30));
        const int count = qEnvironmentVariableIsSet("KVZ_STORM_ACTIONS")
            ? qEnvironmentVariableIntValue("KVZ_STORM_ACTIONS")
            : 300;
        std::printf("storm: seed %u, %d actions (replay: KVZ_STORM_SEED=%u)\n", seed, count, seed);
        const QList<Action> actions = makeActions(seed, count);

        const long startKiB = residentKiB();
        long peakKiB = startKiB;
        Storm storm;
        int failing = -1;
        QString why;
        for (int i = 0; i < actions.size() && failing < 0; ++i) {
            why = storm.run(actions[i]);
            if (!why.isEmpty())
                failing = i;
            peakKiB = std::max(peakKiB, residentKiB());
            if ((i + 1) % 1000 == 0)
                std::printf("storm: %d actions, resident %ld KiB\n", i + 1, residentKiB());
        }
        std::printf("storm: %d actions, %d bills checked, %d boxes, slowest action %lld ms; "
                    "resident memory %ld KiB at start, %ld KiB peak, %ld KiB at the end\n",
            storm.figures.actions, storm.figures.billsChecked, storm.figures.boxes,
            static_cast<long long>(storm.figures.slowestMs), startKiB, peakKiB, residentKiB());
        if (failing < 0)
            return;

        const QList<Action> shortest = shrink(actions.mid(0, failing + 1));
        QString report
            = u"seed %1, action %2: %3\nshortest sequence that fails (%4 actions):\n"_s.arg(seed)
                  .arg(failing + 1)
                  .arg(why)
                  .arg(shortest.size());
        for (int i = 0; i < shortest.size(); ++i)
            report += u"  %1. %2\n"_s.arg(i + 1).arg(shortest[i].describe());
        QFAIL(qPrintable(report));
    }
};

QTEST_MAIN(TestStorm)
#include "test_storm.moc"
