// The rows of tests/behaviour/table.json against the window: each row's actions done as a
// user does them (keys and clicks through the window), then what must follow. The page's
// engines run the same rows (tests/web/test_page.py, BehaviourTable).

#include "billing/parse.h"
#include "tests/ui/modalwatcher.h"
#include "tests/ui/pagebills.h"
#include "ui/formkvz_calcs.h"
#include "ui/text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the whole table at once. An unreadable file or broken JSON ends the program through
// qFatal, since no row could run; a document without a "rows" array gives an empty one.
QJsonArray tableRows()
{
    QFile file(QStringLiteral(KVZ_BEHAVIOUR_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", KVZ_BEHAVIOUR_TABLE);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        qFatal("%s: %s", KVZ_BEHAVIOUR_TABLE, qPrintable(error.errorString()));
    return doc.object().value("rows"_L1).toArray();
}

// Turns a field name from a row's "boxes" into the message the window shows for that field. An
// unknown name gives a text that no box carries, so the comparison fails and shows the name.
QString errorOf(const QString &field)
{
    if (field == "EditDayKWH"_L1)
        return toQString(kvz::kDayFieldError);
    if (field == "EditNightKWH"_L1)
        return toQString(kvz::kNightFieldError);
    if (field == "EditDays"_L1)
        return toQString(kvz::kDaysFieldError);
    return u"(no field named %1)"_s.arg(field);
}

// The amount a result label shows after its prefix (the bill's, labelInfo), with the page's
// comma for the separator; a caption without its prefix is shown whole, to fail the row.
QString amountOf(const QString &name, const QString &caption)
{
    for (int i = 0; i < kvz::kLabelCount; ++i) {
        const kvz::LabelInfo &info = kvz::labelInfo(kvz::Label(i));
        if (toQString(info.name) != name)
            continue;
        const QString prefix = toQString(info.prefix);
        // programBill gives amounts with a comma, so the point is replaced before the two are
        // compared: a prefix followed by 12.50 comes back as 12,50.
        return caption.startsWith(prefix) ? caption.mid(prefix.size()).replace(u'.', u',')
                                          : caption;
    }
    return u"(no result label named %1)"_s.arg(name);
}

} // namespace

// Each table row becomes one data row of rows(). init() gives it a new window, act() plays its
// actions in order, and then each key present in the row's "expect" is checked. A key left out is
// not checked, so a row states only what it is about.
class TestBehaviour : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormKVZ_Calcs> window;
    std::unique_ptr<ModalWatcher> boxes;

    // A name the window does not know ends the program here, so callers can use the result without
    // a null check.
    QWidget *control(const QString &name) const
    {
        QWidget *w = window->control(name.toLatin1().constData());
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // In window coordinates, because clicks are sent to the window's handle and not to the
    // control.
    QPoint middleOf(QWidget *w) const { return w->mapTo(window.get(), w->rect().center()); }

    // In Label order: entry i belongs to kvz::Label(i), which the "changed" check relies on when
    // it compares two of these lists.
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < kvz::kLabelCount; ++i)
            out << window->resultLabel(kvz::Label(i))->text();
        return out;
    }

    // One action of a row; false where it could not be done.
    bool act(const QString &action, int &boxesClosed)
    {
        // The first word is the verb and the rest its arguments: "set EditDays 120" gives the verb
        // "set", the control "EditDays" and the text "120". value() returns an empty string for a
        // missing word, so "set EditDays" empties the field.
        const QStringList words = action.split(u' ');
        const QString verb = words.value(0);
        const QString arg = words.mid(1).join(u' ');
        QWidget *focus = QApplication::focusWidget();
        QWindow *handle = window->windowHandle();
        // Both verbs send keys to whatever has the focus, so without a focused widget the action
        // cannot be done.
        if ((verb == "type"_L1 || verb == "key"_L1) && !focus)
            return false;
        if (verb == "set"_L1) {
            // Puts the text in without keystrokes and without moving the focus, so a row can leave
            // a value pending in a field that nobody has entered or left.
            qobject_cast<QLineEdit *>(control(words.value(1)))->setText(words.mid(2).join(u' '));
        } else if (verb == "focus"_L1) {
            QWidget *w = control(arg);
            // With the Tab reason a line edit selects its whole text, as when the user tabs into
            // it.
            w->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }))
                return false;
        } else if (verb == "type"_L1) {
            QTest::keyClicks(focus, arg);
        } else if (verb == "key"_L1) {
            // Shift+Tab is listed as Key_Backtab, the key Qt reports for it. A key name missing
            // from this table fails the row.
            static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                { u"Enter"_s, { Qt::Key_Return, Qt::NoModifier } },
                { u"Shift+Enter"_s, { Qt::Key_Return, Qt::ShiftModifier } },
                { u"Tab"_s, { Qt::Key_Tab, Qt::NoModifier } },
                { u"Shift+Tab"_s, { Qt::Key_Backtab, Qt::ShiftModifier } },
                { u"Escape"_s, { Qt::Key_Escape, Qt::NoModifier } },
                { u"Space"_s, { Qt::Key_Space, Qt::NoModifier } },
                { u"Down"_s, { Qt::Key_Down, Qt::NoModifier } },
                { u"Up"_s, { Qt::Key_Up, Qt::NoModifier } },
                { u"Right"_s, { Qt::Key_Right, Qt::NoModifier } },
                { u"5"_s, { Qt::Key_5, Qt::NoModifier } },
            };
            if (!keys.contains(arg))
                return false;
            // In a line edit the 5 is typed as a character; in any other control it is sent as a
            // key press.
            if (auto *e = qobject_cast<QLineEdit *>(focus); e && arg == "5"_L1)
                QTest::keyClicks(e, arg);
            else
                QTest::keyClick(focus, keys[arg].first, keys[arg].second);
        } else if (verb == "click"_L1) {
            // The modifier is the third word, as in "click ButtonLook Shift"; any other word
            // there, or none, means a plain click.
            const Qt::KeyboardModifiers mods
                = words.value(2) == "Shift"_L1 ? Qt::ShiftModifier : Qt::NoModifier;
            QPoint at;
            if (words.value(1) == "blank"_L1) {
                // The first group box's caption: a spot that takes no focus.
                QWidget *group = control(u"GroupBox1"_s);
                at = group->mapTo(window.get(), QPoint(20, 4));
            } else {
                at = middleOf(control(words.value(1)));
            }
            // Sent to the window's handle, so Qt itself finds the control under the point and a
            // modal box can block the click.
            QTest::mouseClick(handle, Qt::LeftButton, mods, at);
        } else if (verb == "close-up"_L1 || verb == "pick"_L1) {
            auto *list = qobject_cast<QComboBox *>(control(words.value(1)));
            list->showPopup();
            QAbstractItemView *view = list->view();
            // The keys below go to the list's view, so it must be showing first.
            if (!QTest::qWaitFor([view] { return view->isVisible(); }))
                return false;
            // The item number counts from 0, and a missing or unreadable number reads as 0, the
            // first item.
            if (verb == "pick"_L1) {
                // Picked in the open list with the keyboard, as the mouse would pick it.
                view->setCurrentIndex(view->model()->index(words.value(2).toInt(), 0));
                QTest::keyClick(view, Qt::Key_Return);
            } else {
                QTest::keyClick(view, Qt::Key_Escape);
            }
            if (!QTest::qWaitFor([view] { return !view->isVisible(); }))
                return false;
            // Without a window manager (offscreen) nobody hands the activation back to the
            // window once its list's popup has gone.
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                return false;
        } else if (verb == "ok"_L1) {
            // The watcher closes every box by its OK as it opens; here the box must have
            // opened, and the window have its focus back.
            if (boxes->count() <= boxesClosed)
                return false;
            // Marks every box seen so far as answered: if two opened since the last "ok", one "ok"
            // covers both, and the next needs a third box.
            boxesClosed = boxes->count();
            // The watcher hands the activation back from a timer after the box has finished, so
            // the window may not be active at once.
            if (!QTest::qWaitFor([this] {
                    return !QApplication::activeModalWidget() && window->isActiveWindow()
                        && QApplication::focusWidget();
                }))
                return false;
        } else {
            // An unknown verb fails the row instead of being passed over.
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        // The watcher exists before the window, so a box that opens during start-up is answered
        // too.
        boxes = std::make_unique<ModalWatcher>();
        window = std::make_unique<TFormKVZ_Calcs>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The first activation enters the day field and computes a bill; waiting for that focus
        // lets each row start from a settled state.
        QTRY_COMPARE(QApplication::focusWidget(), window->control("EditDayKWH"));
    }

    void cleanup()
    {
        // An open list would take the next row's clicks. Closing one popup may leave another
        // active, hence the loop.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        window.reset();
        boxes.reset();
    }

    void rows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        for (const QJsonValue &row : tableRows())
            QTest::newRow(row["name"_L1].toString().toUtf8().constData()) << row.toObject();
    }

    void rows()
    {
        QFETCH(QJsonObject, row);
        const QStringList start = captions();
        // Later counts are taken relative to this one, because the window has already computed a
        // bill on activation: 1 here and 3 at the end make 2 for the row.
        const int bills = window->calculationCount();
        boxes->clear();
        int boxesClosed = 0;
        // The first action that cannot be done ends the row and is named in the failure.
        for (const QJsonValue &action : row["do"_L1].toArray())
            QVERIFY2(act(action.toString(), boxesClosed), qPrintable(action.toString()));
        // The watcher polls every 5 ms, so this wait spans several polls.
        QTest::qWait(20); // a box that a last action opens shows itself to the watcher

        const QJsonObject expect = row["expect"_L1].toObject();
        if (expect.contains("bills"_L1))
            QCOMPARE(window->calculationCount() - bills, expect["bills"_L1].toInt());
        if (expect.contains("boxes"_L1)) {
            QStringList expected, seen;
            for (const QJsonValue &field : expect["boxes"_L1].toArray())
                expected << errorOf(field.toString());
            for (const auto &box : std::as_const(boxes->seen))
                seen << box.text;
            // Joined into one string, so number, order and texts are compared together; an empty
            // "boxes" array requires that no box opened.
            QCOMPARE(seen.join(u'|'), expected.join(u'|'));
        }
        if (expect.contains("focus"_L1)) {
            const QString name = expect["focus"_L1].toString();
            // Retried, since the focus may come back only some time after a box has closed; the
            // failure names the control that has it.
            QTRY_VERIFY2(
                QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name,
                qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : u"nothing"_s));
        }
        if (expect.contains("selected"_L1)) {
            auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            // An empty field does not count as selected, although its selected text would equal
            // its text. A focused control that is not a line edit gives false as well.
            const bool whole = e && !e->text().isEmpty() && e->selectedText() == e->text();
            QCOMPARE(whole, expect["selected"_L1].toBool());
        }
        const QJsonObject fields = expect["fields"_L1].toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QCOMPARE(qobject_cast<QLineEdit *>(control(it.key()))->text(), it.value().toString());
        // "night" is about whether the night field is enabled, not about which option is checked.
        if (expect.contains("night"_L1))
            QCOMPARE(control(u"EditNightKWH"_s)->isEnabled(), expect["night"_L1].toBool());
        if (expect.contains("amounts"_L1)) {
            const QJsonObject amounts = expect["amounts"_L1].toObject();
            // "of" holds only the inputs that differ from the start form: {"days": "120"} means
            // day 1100, night 600 and 120 days. A combination missing from the bills file ends the
            // program.
            const QJsonObject bill = programBill(amounts["of"_L1].toObject());
            for (const QJsonValue &label : amounts["labels"_L1].toArray()) {
                const QString name = label.toString();
                QCOMPARE(amountOf(name, qobject_cast<QLabel *>(control(name))->text()),
                    bill[name].toString());
            }
        }
        if (expect.contains("changed"_L1)) {
            QStringList expected, changed;
            for (const QJsonValue &name : expect["changed"_L1].toArray())
                expected << name.toString();
            const QStringList now = captions();
            for (int i = 0; i < kvz::kLabelCount; ++i)
                if (now[i] != start[i])
                    changed << window->resultLabel(kvz::Label(i))->objectName();
            // Both lists must match exactly, so a label that changed unexpectedly fails the row
            // too. The names in the table have to stand in Label order.
            QCOMPARE(changed.join(u' '), expected.join(u' '));
        }
        if (expect.contains("hidden"_L1)) {
            QStringList expected, hidden;
            for (const QJsonValue &name : expect["hidden"_L1].toArray())
                expected << name.toString();
            for (int i = 0; i < kvz::kLabelCount; ++i)
                if (window->resultLabel(kvz::Label(i))->isHidden())
                    hidden << window->resultLabel(kvz::Label(i))->objectName();
            QCOMPARE(hidden.join(u' '), expected.join(u' '));
        }
        if (expect.contains("scheme"_L1))
            QCOMPARE(window->lookIndex(), expect["scheme"_L1].toInt());
        if (expect.contains("open"_L1))
            QCOMPARE(window->isVisible(), expect["open"_L1].toBool());
    }
};

// Runs under a plain QApplication, not the KvzApplication that test_app.cpp creates.
QTEST_MAIN(TestBehaviour)
#include "test_behaviour.moc"
