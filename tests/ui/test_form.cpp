// The main window as the form describes it, and the first bill in it.

#include "billing/tariff.h"
#include "tests/billing/worked_bills.h"
#include "texts/infotexts.h"
#include "ui/formkvz_calcs.h"
#include "ui/look.h"
#include "ui_FormKVZ_Calcs.h"

#include "ui/classicstyle.h"
#include "ui/text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct ControlRow {
    const char *name;
    const char *kind;
    const char *parent;
    QRect geometry;
    int tag;
    QString storedText;
    QString hint;
};

// The control table, in component-list order.
const ControlRow kControls[] = {
    { "Label1", "QLabel", "FormKVZ_Calcs", QRect(43, 83, 25, 13), 11, u"kWh:"_s, u""_s },
    { "Label2", "QLabel", "FormKVZ_Calcs", QRect(168, 83, 38, 13), 14, u"Ημέρες:"_s, u""_s },
    { "Label3", "QLabel", "FormKVZ_Calcs", QRect(273, 83, 41, 13), 15, u"Παροχή:"_s, u""_s },
    { "LabelSum1", "QLabel", "FormKVZ_Calcs", QRect(292, 147, 110, 13), 17,
        u"Σύνολο με ΦΠΑ: 58,95"_s, u""_s },
    { "LabelMetSum2", "QLabel", "FormKVZ_Calcs", QRect(292, 229, 110, 13), 18,
        u"Σύνολο με ΦΠΑ: 58,95"_s, u""_s },
    { "LabelDianSum3", "QLabel", "FormKVZ_Calcs", QRect(292, 304, 110, 13), 19,
        u"Σύνολο με ΦΠΑ: 58,95"_s, u""_s },
    { "LabelSkataSum4", "QLabel", "FormKVZ_Calcs", QRect(292, 381, 110, 13), 20,
        u"Σύνολο με ΦΠΑ: 58,95"_s, u""_s },
    { "Label17", "QLabel", "FormKVZ_Calcs", QRect(373, 83, 26, 13), 16, u"ΦΠΑ:"_s, u""_s },
    { "LabelAverageDay", "QLabel", "FormKVZ_Calcs", QRect(55, 491, 209, 13), 23,
        u"Μέση τιμή kWh ημέρας με ΦΠΑ: 0,148"_s, u""_s },
    { "LabelSumAll", "QLabel", "FormKVZ_Calcs", QRect(55, 472, 163, 13), 22,
        u"Σύνολο όλων με ΦΠΑ: 125,88"_s, u""_s },
    { "Label4", "QLabel", "FormKVZ_Calcs", QRect(120, 72, 35, 13), 12, u"Ημέρας"_s, u""_s },
    { "Label5", "QLabel", "FormKVZ_Calcs", QRect(120, 94, 35, 13), 13, u"Νύχτας"_s, u""_s },
    { "LabelAverageNight", "QLabel", "FormKVZ_Calcs", QRect(55, 504, 209, 13), 24,
        u"Μέση τιμή kWh νύχτας με ΦΠΑ: 0,148"_s, u""_s },
    { "LabelAverageAll", "QLabel", "FormKVZ_Calcs", QRect(55, 517, 199, 13), 25,
        u"Μέση τιμή kWh όλων με ΦΠΑ: 0,148"_s, u""_s },
    { "LabelSumAllNoFPA", "QLabel", "FormKVZ_Calcs", QRect(55, 453, 163, 13), 21,
        u"Σύνολο όλων με ΦΠΑ: 125,88"_s, u""_s },
    { "EditDayKWH", "QLineEdit", "FormKVZ_Calcs", QRect(70, 68, 46, 21), 0, u"1100"_s,
        u"Πάτα Enter για υπολογισμό"_s },
    { "EditDays", "QLineEdit", "FormKVZ_Calcs", QRect(213, 80, 44, 21), 0, u"125"_s,
        u"Πάτα Enter για υπολογισμό"_s },
    { "ComboBoxKVA", "QComboBox", "FormKVZ_Calcs", QRect(316, 80, 47, 21), 0, u"1X35"_s, u""_s },
    { "GroupBox1", "QGroupBox", "FormKVZ_Calcs", QRect(43, 117, 243, 72), 1,
        u"Χρέωση ενέργειας (Ανταγωνιστικές χρεώσεις)"_s, u""_s },
    { "LabelDayPagio", "QLabel", "GroupBox1", QRect(12, 16, 93, 13), 0, u"Πάγιο νύχτας: 3,50"_s,
        u""_s },
    { "LabelDayEnergia", "QLabel", "GroupBox1", QRect(12, 33, 114, 13), 0,
        u"Ενέργεια ημέρας: 49,95"_s, u""_s },
    { "LabelNightPagio", "QLabel", "GroupBox1", QRect(132, 16, 93, 13), 0, u"Πάγιο νύχτας: 3,50"_s,
        u""_s },
    { "LabelNightEnergia", "QLabel", "GroupBox1", QRect(12, 51, 114, 13), 0,
        u"Ενέργεια νύχτας: 49,95"_s, u""_s },
    { "GroupBox2", "QGroupBox", "FormKVZ_Calcs", QRect(43, 195, 243, 80), 2, u"Δίκτυο μεταφοράς"_s,
        u""_s },
    { "LabelMetPow", "QLabel", "GroupBox2", QRect(12, 17, 100, 13), 0, u"Χρέωση ισχύος: 0,42"_s,
        u""_s },
    { "LabelMetEnerg", "QLabel", "GroupBox2", QRect(12, 36, 115, 13), 0,
        u"Χρέωση ενέργειας: 5,35"_s, u""_s },
    { "LabelMetLoipa", "QLabel", "GroupBox2", QRect(12, 55, 124, 13), 0,
        u"Λοιπές επιβαρύνσεις: 0,45"_s, u""_s },
    { "GroupBox3", "QGroupBox", "FormKVZ_Calcs", QRect(43, 281, 243, 58), 3, u"Δίκτυο διανομής"_s,
        u""_s },
    { "LabelDianPow", "QLabel", "GroupBox3", QRect(12, 16, 100, 13), 0, u"Χρέωση ισχύος: 0,56"_s,
        u""_s },
    { "LabelDianEnerg", "QLabel", "GroupBox3", QRect(12, 35, 115, 13), 0,
        u"Χρέωση ενέργειας: 2,56"_s, u""_s },
    { "GroupBox4", "QGroupBox", "FormKVZ_Calcs", QRect(43, 345, 243, 84), 4,
        u"Υπέρ πίστεως και πατρίδος"_s, u""_s },
    { "LabelSkata1", "QLabel", "GroupBox4", QRect(12, 17, 158, 13), 0,
        u"Υπηρεσίες κοινής ωφέλειας: 5,48"_s, u""_s },
    { "LabelSkata2", "QLabel", "GroupBox4", QRect(12, 33, 131, 13), 0,
        u"Ειδικό τέλος ΑΠΕ (??): 4,77"_s, u"Υπολογίσθηκε με {kLevyEtmear per MWh} €/MWh"_s },
    { "LabelSkata3", "QLabel", "GroupBox4", QRect(12, 49, 103, 13), 0, u"ΕΦΚ Ν.3336/05: 4,66"_s,
        u"Ειδικός φόρος κατανάλωσης {kLevyExcise per MWh} €/MWh"_s },
    { "LabelSkata4", "QLabel", "GroupBox4", QRect(12, 65, 134, 13), 0,
        u"ΔΕΤΕ 5%ο Ν.2093/92: 1,22"_s, u"Το κονδύλι αυτό δεν έχει ΦΠΑ"_s },
    { "ComboBoxFPA", "QComboBox", "FormKVZ_Calcs", QRect(405, 80, 47, 21), 0, u"13%"_s, u""_s },
    { "ButtonClose", "QPushButton", "FormKVZ_Calcs", QRect(398, 508, 50, 21), 0, u"Κλείσε"_s,
        u""_s },
    { "ButtonAbout", "QPushButton", "FormKVZ_Calcs", QRect(398, 485, 50, 21), 0, u"About"_s,
        u""_s },
    { "EditNightKWH", "QLineEdit", "FormKVZ_Calcs", QRect(70, 90, 46, 21), 0, u"600"_s,
        u"Πάτα Enter για υπολογισμό"_s },
    { "GroupBox5", "QGroupBox", "FormKVZ_Calcs", QRect(43, 18, 405, 41), 5,
        u"Επιλογή τιμολογίου KVZ μεταξύ Γ1 && Γ1Ν"_s, u""_s },
    { "RadioButton1", "QRadioButton", "GroupBox5", QRect(22, 16, 156, 17), 0,
        u"'Εχω νυχτερινό τιμολόγιο"_s, u""_s },
    { "RadioButton2", "QRadioButton", "GroupBox5", QRect(192, 16, 177, 17), 0,
        u"Δεν έχω νυχτερινό τιμολόγιο"_s, u""_s },
    { "ButtonVersion", "QPushButton", "FormKVZ_Calcs", QRect(398, 462, 50, 21), 0, u"Version"_s,
        u""_s },
    { "ButtonLook", "QPushButton", "FormKVZ_Calcs", QRect(398, 416, 50, 21), 0, u"Look"_s,
        u"Shift+Click Πας πίσω"_s },
    { "ButtonThesi", "QPushButton", "FormKVZ_Calcs", QRect(398, 439, 50, 21), 0, u"Θέση"_s, u""_s },
};

QString textOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    return {};
}

} // namespace

class TestForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window's face: Tahoma where it is installed, else Liberation Sans (Arial's
    // metrics), and the window's text is drawn in it.
    void windowFaceIsTahomaElseLiberationSans()
    {
        const QStringList installed = QFontDatabase::families();
        QString expected;
        for (const char *family : { "Tahoma", "Liberation Sans", "Arial", "DejaVu Sans Condensed",
                 "FreeSans", "DejaVu Sans" }) {
            if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
                expected = QString::fromLatin1(family);
                break;
            }
        }
        QVERIFY2(!expected.isEmpty(), "none of the window's faces is installed");
        QCOMPARE(windowFontFamily(), expected);
        TFormKVZ_Calcs window;
        QCOMPARE(QFontInfo(window.font()).family(), expected);
        if (!installed.contains(u"Tahoma"_s, Qt::CaseInsensitive))
            QCOMPARE(expected, u"Liberation Sans"_s); // what the packages bring
    }

    void initTestCase()
    {
        // The program's own look: list arrows, open lists and options as the user sees them.
        QApplication::setStyle(new ClassicStyle);
    }

    void controls_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kControls)); ++i)
            QTest::newRow(kControls[i].name) << i;
    }

    // Every control of the form description: kind, parent, place, size, tag, stored text,
    // hint. Labels size themselves to their text, so only their place is fixed.
    void controls()
    {
        QFETCH(int, row);
        const ControlRow &c = kControls[row];
        QWidget host;
        Ui::FormKVZ_Calcs form;
        form.setupUi(&host);
        auto *w = host.findChild<QWidget *>(QString::fromLatin1(c.name));
        QVERIFY(w);
        QVERIFY(w->inherits(c.kind));
        QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        if (qobject_cast<QLabel *>(w))
            QCOMPARE(w->pos(), c.geometry.topLeft());
        else
            QCOMPARE(w->geometry(), c.geometry);
        QCOMPARE(w->property("tag").toInt(), c.tag);
        QCOMPARE(textOf(w), c.storedText);
        QCOMPARE(w->toolTip(), c.hint);
        QVERIFY(w->isEnabled());
        QVERIFY(!w->isHidden());
    }

    // Every rate per MWh that a hint of the window tells the household is the tariff's figure
    // that the bill charges: the form holds the figure's placeholder, which the window fills in
    // from the tariff, so that a change of the tariff cannot leave a stale figure in a hint.
    // (The Version text and the position statement quote rates of the past, as history.)
    void ratesNamedInHintsAreTheTariffs()
    {
        auto perMwh = [](const kvz::ExtendedConstant &rate) {
            return QString::number(
                QString::fromLatin1(rate.decimal.data(), qsizetype(rate.decimal.size())).toDouble()
                    * 1000,
                'f', 2)
                .replace(u'.', u',');
        };
        TFormKVZ_Calcs window;
        const struct {
            const char *name;
            QString pattern;
            QString rate;
        } named[] = {
            { "LabelSkata2", u"^Υπολογίσθηκε με ([0-9,]+) €/MWh$"_s,
                perMwh(kvz::tariff::kLevyEtmear) },
            { "LabelSkata3", u"^Ειδικός φόρος κατανάλωσης ([0-9,]+) €/MWh$"_s,
                perMwh(kvz::tariff::kLevyExcise) },
        };
        for (const auto &n : named) {
            const QString hint = window.control(n.name)->toolTip();
            const QRegularExpressionMatch m = QRegularExpression(n.pattern).match(hint);
            QVERIFY2(m.hasMatch(), qPrintable(hint));
            QCOMPARE(m.captured(1), n.rate);
        }
        // No other hint names a rate, and none is left with a placeholder.
        int hintsWithRates = 0;
        for (const QWidget *w : window.findChildren<QWidget *>()) {
            hintsWithRates += w->toolTip().contains(u"€/MWh"_s);
            QVERIFY2(!w->toolTip().contains(u'{'), qPrintable(w->toolTip()));
        }
        QCOMPARE(hintsWithRates, 2);
    }

    // Every bill of the answer key as the window shows it: its inputs put into the form, its
    // amounts in the result labels, a hidden average hidden.
    void answerKeyBillsShown()
    {
        QVERIFY(!kvz::worked::bills().empty());
        for (const kvz::worked::Bill &bill : kvz::worked::bills()) {
            const kvz::RawInputs raw = kvz::worked::inputsOf(bill);
            TFormKVZ_Calcs window;
            qobject_cast<QRadioButton *>(
                window.control(raw.nightTariff ? "RadioButton1" : "RadioButton2"))
                ->setChecked(true);
            qobject_cast<QComboBox *>(window.control("ComboBoxFPA"))->setCurrentIndex(raw.vatIndex);
            qobject_cast<QComboBox *>(window.control("ComboBoxKVA"))
                ->setCurrentIndex(raw.supplyIndex);
            qobject_cast<QLineEdit *>(window.control("EditDayKWH"))
                ->setText(QString::fromStdString(raw.dayText));
            qobject_cast<QLineEdit *>(window.control("EditNightKWH"))
                ->setText(QString::fromStdString(raw.nightText));
            qobject_cast<QLineEdit *>(window.control("EditDays"))
                ->setText(QString::fromStdString(raw.daysText));
            window.Calculate();
            for (const auto &[name, amount] : bill.amounts) {
                const QString where = QString::fromStdString(bill.name + ": " + name);
                auto *label = window.findChild<QLabel *>(QString::fromStdString(name));
                QVERIFY2(label, qPrintable(where));
                QCOMPARE(label->isHidden(), amount == "-");
                if (amount != "-")
                    QCOMPARE(label->text(),
                        QString::fromStdString(kvz::worked::caption(bill, name, ".")));
            }
        }
    }

    void componentListOrder()
    {
        TFormKVZ_Calcs window;
        QStringList expected;
        for (const ControlRow &c : kControls)
            expected << QString::fromLatin1(c.name);
        QStringList actual;
        for (QWidget *w : window.components())
            actual << w->objectName();
        QCOMPARE(actual, expected);
    }

    void windowSettings()
    {
        TFormKVZ_Calcs window;
        QCOMPARE(window.size(), QSize(495, 546));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.windowTitle(), u"Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"_s);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(128, 128, 128));
        // The lists hold the tariff's items, in the tariff's order.
        const auto itemsOf = [&window](const char *name) {
            auto *combo = qobject_cast<QComboBox *>(window.control(name));
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        const auto tariffItems = [](const auto &items) {
            QStringList out;
            for (const std::string_view item : items)
                out << toQString(item);
            return out;
        };
        QCOMPARE(itemsOf("ComboBoxKVA"), tariffItems(kvz::tariff::kSupplyItems));
        QCOMPARE(itemsOf("ComboBoxFPA"), tariffItems(kvz::tariff::kVatItems));
        QVERIFY(qobject_cast<QRadioButton *>(window.control("RadioButton1"))->isChecked());
        QCOMPARE(qobject_cast<QGroupBox *>(window.control("GroupBox5"))->title(),
            u"Επιλογή τιμολογίου KVZ μεταξύ Γ1 && Γ1Ν"_s);
        for (const char *name : { "LabelSumAllNoFPA", "LabelSumAll", "LabelAverageDay",
                 "LabelAverageNight", "LabelAverageAll" }) {
            QWidget *l = window.control(name);
            QVERIFY2(l->font().bold(), name);
            QVERIFY(l->autoFillBackground());
            QCOMPARE(l->palette().color(QPalette::Window), QColor(128, 128, 128));
        }
        QVERIFY(!qobject_cast<QLabel *>(window.control("LabelSum1"))->font().bold());
        QVERIFY(!qobject_cast<QLabel *>(window.control("LabelSum1"))->wordWrap());
    }

    // Tab visits the focusable controls in the form's order, through the option group.
    void tabOrder()
    {
        TFormKVZ_Calcs window;
        const QStringList expected = { u"EditDayKWH"_s, u"EditNightKWH"_s, u"EditDays"_s,
            u"ComboBoxKVA"_s, u"ComboBoxFPA"_s, u"ButtonLook"_s, u"ButtonThesi"_s, u"ButtonAbout"_s,
            u"ButtonClose"_s, u"RadioButton1"_s, u"RadioButton2"_s, u"ButtonVersion"_s };
        QStringList actual;
        QWidget *w = window.control("EditDayKWH");
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                actual << w->objectName();
            w = w->nextInFocusChain();
        } while (w != window.control("EditDayKWH") && actual.size() < 40);
        QCOMPARE(actual, expected);
    }

    // Right after construction the labels hold the bill of the start values, all averages
    // shown, and no sample caption of the form is left.
    void startBill()
    {
        QLocale::setDefault(QLocale::c());
        TFormKVZ_Calcs window;
        QCOMPARE(window.calculationCount(), 1);
        const char *amounts[] = { "89", "1", "32", "4", "127", "0", "6", "0", "7", "1", "23", "25",
            "13", "14", "3", "0", "32", "193", "218", "0", "0", "0" };
        const char *cents[] = { "65", "58", "40", "17", "80", "44", "66", "78", "88", "62", "87",
            "49", "02", "86", "74", "81", "43", "59", "65", "150", "089", "129" };
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            const auto label = static_cast<kvz::Label>(i);
            const QString text = window.resultLabel(label)->text();
            const QString prefix = toQString(kvz::labelInfo(label).prefix);
            QVERIFY2(text.startsWith(prefix), qPrintable(text));
            const QString amount = text.mid(prefix.size());
            QCOMPARE(amount.left(amount.size() - int(strlen(cents[i])) - 1),
                QString::fromLatin1(amounts[i]));
            QCOMPARE(amount.right(int(strlen(cents[i]))), QString::fromLatin1(cents[i]));
            QVERIFY(!window.resultLabel(label)->isHidden());
        }
        QVERIFY(window.resultLabel(kvz::Label::DayPagio)->text().startsWith(u"Πάγιο ημέρας"_s));
    }

    // Every caption stays whole inside the window: a label is as wide as its text, stays
    // inside its parent and overlaps no other label, for the start bill and for bills with
    // five-digit amounts.
    void captionsFitTheWindow_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("night");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("digits"); // before the point, in the day energy's amount
        QTest::newRow("start bill") << u"1100"_s << u"600"_s << u"125"_s << 2;
        QTest::newRow("five-digit amounts") << u"150000"_s << u"100000"_s << u"120"_s << 5;
        QTest::newRow("ten-year period") << u"99999"_s << u"99999"_s << u"3650"_s << 4;
    }

    void captionsFitTheWindow()
    {
        QFETCH(QString, day);
        QFETCH(QString, night);
        QFETCH(QString, days);
        QFETCH(int, digits);
        TFormKVZ_Calcs window;
        qobject_cast<QLineEdit *>(window.control("EditDayKWH"))->setText(day);
        qobject_cast<QLineEdit *>(window.control("EditNightKWH"))->setText(night);
        qobject_cast<QLineEdit *>(window.control("EditDays"))->setText(days);
        window.Calculate();
        // The bill of those inputs, its amounts as long as the row says.
        const QString dayEnergy = window.resultLabel(kvz::Label::DayEnergia)->text();
        QVERIFY2(QRegularExpression(u": [0-9]{%1}\\.[0-9][0-9]$"_s.arg(digits))
                     .match(dayEnergy)
                     .hasMatch(),
            qPrintable(dayEnergy));
        QList<QLabel *> labels;
        for (QWidget *w : window.components()) {
            auto *label = qobject_cast<QLabel *>(w);
            if (!label || label->isHidden())
                continue;
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(label->width() >= textWidth, qPrintable(label->objectName()));
            QVERIFY2(label->geometry().right() < label->parentWidget()->width() - 1,
                qPrintable(label->text() + u" passes its parent"_s));
            for (QLabel *other : std::as_const(labels)) {
                if (other->parentWidget() == label->parentWidget())
                    QVERIFY2(!other->geometry().intersects(label->geometry()),
                        qPrintable(label->objectName() + u" overlaps "_s + other->objectName()));
            }
            labels.append(label);
        }
    }

    // A screen reader can tell every input, list, option and button apart by a Greek name,
    // and reads the result labels' captions.
    void accessibleNames()
    {
        TFormKVZ_Calcs window;
        window.show();
        QSet<QString> names;
        for (const char *name : { "EditDayKWH", "EditNightKWH", "EditDays", "ComboBoxKVA",
                 "ComboBoxFPA", "RadioButton1", "RadioButton2", "ButtonLook", "ButtonThesi",
                 "ButtonVersion", "ButtonAbout", "ButtonClose" }) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(window.control(name));
            QVERIFY2(a, name);
            QString accessibleName = a->text(QAccessible::Name);
            if (a->role() == QAccessible::ComboBox) {
                // A list has no name of its own: a reader names it by its label.
                const auto labels = a->relations(QAccessible::Label);
                QVERIFY2(!labels.isEmpty(), name);
                QVERIFY(!a->text(QAccessible::Description).isEmpty());
                accessibleName = window.control(name)->accessibleName();
            }
            QVERIFY2(!accessibleName.isEmpty(), name);
            // Voice control finds a control by what it shows: the name holds the caption, and
            // a Greek explanation is there for every control, in the name or the description.
            if (auto *button = qobject_cast<QAbstractButton *>(window.control(name)))
                QVERIFY2(accessibleName.contains(button->text()), qPrintable(accessibleName));
            const QString spoken = accessibleName + a->text(QAccessible::Description);
            bool greek = false;
            for (QChar ch : spoken)
                greek = greek || (ch.unicode() >= 0x0370 && ch.unicode() <= 0x03FF);
            QVERIFY2(greek, qPrintable(accessibleName));
            QVERIFY2(!names.contains(accessibleName), qPrintable(accessibleName));
            names.insert(accessibleName);
        }
        QAccessibleInterface *total
            = QAccessible::queryAccessibleInterface(window.resultLabel(kvz::Label::SumAll));
        QCOMPARE(total->text(QAccessible::Name), window.resultLabel(kvz::Label::SumAll)->text());
    }

    // Every item of an open list reads whole: the open list may be wider than the closed
    // one, which keeps its place and width.
    void openListsShowEveryItemWhole_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("supply") << u"ComboBoxKVA"_s;
        QTest::newRow("VAT, with a scroll bar") << u"ComboBoxFPA"_s;
    }

    void openListsShowEveryItemWhole()
    {
        QFETCH(QString, list);
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *combo = qobject_cast<QComboBox *>(window.control(list.toLatin1()));
        const QRect closed = combo->geometry();
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const QFontMetrics metrics(view->font());
        for (int row = 0; row < combo->count(); ++row) {
            const QModelIndex index = combo->model()->index(row, 0);
            view->scrollTo(index);
            const int shown = view->visualRect(index).width();
            const int needed = view->sizeHintForIndex(index).width();
            QVERIFY2(shown >= needed,
                qPrintable(
                    u"%1: %2 of %3 pixels"_s.arg(combo->itemText(row)).arg(shown).arg(needed)));
            QVERIFY(view->visualRect(index).right() < view->viewport()->width());
            QVERIFY(metrics.horizontalAdvance(combo->itemText(row)) < shown);
        }
        QCOMPARE(
            view->window()->mapToGlobal(QPoint(0, 0)).x(), combo->mapToGlobal(QPoint(0, 0)).x());
        QVERIFY(view->window()->width() >= combo->width());
        combo->hidePopup();
        QCOMPARE(combo->geometry(), closed);
    }

    // A closed list is a field: its box shows the field colour of the edits (white on a
    // default desktop), not the button face, in every colour scheme. The colour is read off
    // the screen, right of the text and left of the arrow.
    void closedListsShowTheFieldColour_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::newRow("scheme 0") << 0;
        QTest::newRow("scheme 3") << 3;
    }

    void closedListsShowTheFieldColour()
    {
        QFETCH(int, scheme);
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.GetAddIndex(Qt::LeftButton, {}, false);
        while (window.lookIndex() != scheme)
            window.ChangeLook();
        window.control("ButtonLook")->setFocus(); // no list or field shows a selection
        const QImage shot = window.grab().toImage();
        auto *edit = window.control("EditDays");
        const QColor field = shot.pixelColor(edit->geometry().topRight() + QPoint(-4, 5));
        QCOMPARE(field, edit->palette().color(QPalette::Base));
        for (const char *name : { "ComboBoxKVA", "ComboBoxFPA" }) {
            auto *combo = qobject_cast<QComboBox *>(window.control(name));
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.frame = true;
            const QRect arrow = combo->style()->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
            const QPoint at = combo->mapTo(&window, QPoint(arrow.left() - 2, 4));
            QCOMPARE(shot.pixelColor(at), field);
        }
    }

    // An option answers a click, and tells screen readers where it is, over the whole
    // rectangle of the control table, as Windows options do.
    void optionsTakeTheirWholeRectangle()
    {
        TFormKVZ_Calcs window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char *name : { "RadioButton1", "RadioButton2" }) {
            auto *option = qobject_cast<QAbstractButton *>(window.control(name));
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(option);
            QCOMPARE(a->rect(), QRect(option->mapToGlobal(QPoint(0, 0)), option->size()));
        }
        auto *single = qobject_cast<QAbstractButton *>(window.control("RadioButton2"));
        QTest::mouseClick(single, Qt::LeftButton, {}, QPoint(single->width() - 3, 8));
        QVERIFY(single->isChecked());
    }
};

QTEST_MAIN(TestForm)
#include "test_form.moc"
