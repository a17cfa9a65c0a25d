#include "ui/infowindows.h"

#include "ui/controls/keyfilter.h"
#include "ui/controls/windowframe.h"
#include "ui/modal.h"

#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

QString web()
{
    return QString::fromUtf16(kWebAddress);
}

QString email()
{
    return QString::fromUtf16(kEmailAddress);
}

// The statement window closes by its OK button only: its frame has no button and no system
// menu, and Esc, which closes a Qt dialog, does nothing here.
class PositionWindow : public QDialog {
public:
    explicit PositionWindow(QWidget *owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    void showEvent(QShowEvent *event) override
    {
        askForFrame(this, FrameActions::None);
        QDialog::showEvent(event);
    }
};

} // namespace

QString versionText()
{
    const QString v1 = u"Έκδοση: 1.8"_s + CR + u"Ημερομηνία: 9/10/2012"_s + CR
        + u"Τελευταία διόρθωση: Διορθώθηκε το λανθασμένο ποσό που έδειχνε το "
          u"πεδίο «Μέση τιμή kWh ημέρας με ΦΠΑ»."_s;
    const QString v2 = u"Προτελευταία διόρθωση: Ο ειδικός φόρος κατανάλωσης άλλαξε από "
                       u"5,00 €/MWh σε 2,20 €/MWh από το 2012 και το πρώην τέλος ΑΠΕ από "
                       u"5,99 €/MWh σε 8,74 €/MWh."_s;
    const QString v3 = u"Διορθώθηκαν τα συμβάντα των πεδίων, γιατί σε σπάνιες περιπτώσεις "
                       u"άφηναν το παράθυρο χωρίς τελικό υπολογισμό. Επίσης μπορείτε πλέον "
                       u"να διαλέξετε το χρώμα του παραθύρου, αφού έμοιαζε κάπως σκοτεινό "
                       u"(κουμπί Look)."_s;
    const QString v4 = u"Αρκετά μέλη ενός φόρουμ χρηστών βοηθούν τον συγγραφέα με ιδέες και "
                       u"δοκιμές."_s;
    const QString v5 = u"Το πρόγραμμα ασχολείται μόνο με το κονδύλι της KVZ στον λογαριασμό "
                       u"(όσα πληρώνονται στην KVZ) και όχι με τα άλλα κονδύλια που "
                       u"εισπράττονται με τον ίδιο λογαριασμό, όπως ΕΕΤΗΔΕ, δημοτικά τέλη, "
                       u"δημοτικός φωτισμός και τέλος ΕΡΤ."_s;
    const QString v6 = u"Ελέγξτε την ημερομηνία: αν είναι παλαιότερη από 12 μήνες, οι τιμές "
                       u"και ο τρόπος χρέωσης μπορεί να έχουν αλλάξει."_s;
    QString text = v1;
    for (const QString &piece : { v2, v3, v4, v5, v6 })
        text += CR + piece;
    return text;
}

QString aboutText()
{
    const QString a1 = u"Το πρόγραμμα γράφτηκε σε ένα φόρουμ χρηστών, ύστερα από παράκληση "
                       u"μελών που έβρισκαν δυσνόητο το τιμολόγιο της KVZ. Άλλωστε, πιο "
                       u"εύκολα λύνει κανείς ένα επικαμπύλιο ολοκλήρωμα παρά διαβάζοντας και "
                       u"ξαναδιαβάζοντας το τιμολόγιο της KVZ για να μάθει πόσο κοστίζει το "
                       u"ρεύμα."_s;
    const QString a2 = u"Αν βρείτε κάποιο λάθος, παρακαλώ αναφέρετέ το για να διορθωθεί. Το "
                       u"πρόγραμμα φτιάχτηκε σε χρόνο ρεκόρ και υπό την απειλή της "
                       u"παντόφλας."_s;
    return a1 + LF + a2 + CR + LF + LF + u' ' + web() + LF + u"e-mail: "_s + email();
}

QString positionStatementText()
{
    const QString paragraph1
        = u"Το πρόγραμμα βασίζεται στα επίσημα τιμολόγια της KVZ, όπως δημοσιεύονται στον "
          u"ιστότοπό της, και στο υπολογιστικό παράδειγμα που δίνεται εκεί· μέχρι στιγμής τα "
          u"ποσά του συμφωνούν και με το παράδειγμα και με τον τιμοκατάλογο. Στις υπόλοιπες "
          u"χρεώσεις μπορεί ακόμη να εμφανιστούν διαφορές, κάποιες πολύ μικρές, της τάξης των "
          u"±2,00 €, που δεν αξίζει να τις κυνηγάμε, αλλά και μεγάλα κονδύλια, η χρέωση για τις "
          u"Υπηρεσίες Κοινής Ωφέλειας και το πρώην τέλος ΑΠΕ (που τελευταία πήρε το νέο όνομα "
          u"«Ειδικό τέλος μείωσης εκπομπών αερίων ρύπων»), τα οποία ανεβαίνουν απότομα, με "
          u"κλίση περίπου 75° από τον ορίζοντα. Το πρώην τέλος ΑΠΕ ήταν 4,63 €/MWh για το 2011, "
          u"μετά ανέβηκε στα 5,99 €/MWh και, όπως το είπε στη ντοπιολαλιά του ένα μέλος του "
          u"φόρουμ, τελευταία «ξαμολήθηκε» στα 8,74 €/MWh. Από λογαριασμό σε λογαριασμό οι "
          u"χρεώσεις αυτές χορεύουν (μά-μπο, μά-μπο, μα-μπο-μά-μπο!), ή μάλλον ταλαντεύονται, "
          u"με πλάτος που κανείς δεν μπορεί να προβλέψει, γύρω από ένα σημείο ισορροπίας που "
          u"κι αυτό μετακινείται μη γραμμικά: δύσκολος γρίφος για κάθε επίδοξο φυσικό ή "
          u"μηχανικό που θα ήθελε να βάλει αυτή την κίνηση σε μαθηματικά."_s;
    const QString paragraph2
        = u"Σκοπός του προγράμματος είναι να βρει τα τρία πρώτα κονδύλια του λογαριασμού "
          u"(ενέργεια, δίκτυο μεταφοράς, δίκτυο διανομής)· το τέταρτο το αγνοεί, και οι "
          u"χρήστες πρέπει να το ελέγχουν μόνοι τους σε κάθε λογαριασμό που λαμβάνουν. Ο "
          u"συγγραφέας δηλώνει ανίκανος να αποκωδικοποιήσει μια τέτοια κινούμενη και ανερχόμενη "
          u"ταλάντωση και να τη βάλει σε κώδικα· τα μαθηματικά του δεν φτάνουν ως εκεί."_s;
    const QString CRLF = CR + LF;
    return paragraph1 + CRLF + paragraph2 + CRLF + CRLF + web() + CRLF + u"e-mail: "_s + email();
}

QString withLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QString keepFiguresWhole(const QString &text)
{
    // "5,00 €/MWh" wrapped as "5,00" / "€/MWh" or "€/" / "MWh" is hard to read: join the
    // figure to its unit (no-break space) and the unit's two halves (word joiner).
    QString out = text;
    out.replace(u" €"_s, u"\u00A0€"_s);
    out.replace(u"€/"_s, u"€/\u2060"_s);
    return out;
}

void showInformationBox(QWidget *parent, const QString &text)
{
    showMessageBox(
        QMessageBox::Information, u"Information"_s, keepFiguresWhole(withLineBreaks(text)), parent);
}

QDialog *createPositionWindow(QWidget *owner)
{
    auto *window = new PositionWindow(owner);
    window->setObjectName(u"PositionWindow"_s);
    window->setWindowTitle(u"Να ξεκαθαρίσουμε κάτι..."_s);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // A window built in code takes the desktop's window colour, the one of its fields.
    QPalette windowPalette = window->palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Base));
    window->setPalette(windowPalette);
    QFont font = owner ? owner->font() : QFont();
    font.setPointSize(8);
    window->setFont(font);

    auto *memo = new QPlainTextEdit(window);
    memo->setObjectName(u"Memo"_s);
    memo->setGeometry(16, 8, 600, 420);
    QPalette memoPalette = memo->palette();
    memoPalette.setColor(QPalette::Base, QColor(255, 255, 0));
    memo->setPalette(memoPalette);
    QFont memoFont = font;
    memoFont.setPointSize(12);
    memo->setFont(memoFont);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setPlainText(withLineBreaks(positionStatementText()));

    auto *ok = new QPushButton(u"OK"_s, window);
    ok->setObjectName(u"ButtonOK"_s);
    ok->setGeometry(280, 456, 80, 25);
    ok->setAutoDefault(false);
    QObject::connect(
        ok, &QPushButton::clicked, window, [window] { window->done(QDialog::Accepted); });
    // Enter on the focused OK clicks it, as on every button of the program.
    (new EnterClicksButton(window))->watch(ok);

    QWidget::setTabOrder(memo, ok);
    memo->setFocus(Qt::OtherFocusReason);

    window->setFixedSize(kPositionClientSize);
    return window;
}
