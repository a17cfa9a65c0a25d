#include "ui/infowindows.h"

#include "platform/windowframe.h"
#include "ui/controls/keyfilter.h"
#include "ui/errorguard.h"
#include "ui/messagebox.h"
#include "ui/text.h"

#include "texts/infotexts.h"

#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>

using namespace Qt::StringLiterals;

namespace {

// The statement window closes by its OK button only: its frame has no button and no system
// menu, and Esc, which closes a Qt dialog, does nothing here.
constexpr Qt::WindowFlags kPositionFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

class PositionWindow : public QDialog {
public:
    explicit PositionWindow(QWidget *owner)
        : QDialog(owner, kPositionFlags)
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

QRect rectOf(const int (&r)[4])
{
    return { r[0], r[1], r[2], r[3] };
}

} // namespace

QString versionText()
{
    return toQString(kvz::versionText());
}

QString aboutText()
{
    return toQString(kvz::aboutText());
}

QString positionStatementText()
{
    return toQString(kvz::positionStatementText());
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
    showMessageBox(QMessageBox::Information, QString::fromUtf8(formfacts::kInformationCaption),
        keepFiguresWhole(withLineBreaks(text)), parent);
}

QDialog *createPositionWindow(QWidget *owner)
{
    auto *window = new PositionWindow(owner);
    window->setObjectName(u"PositionWindow"_s);
    window->setWindowTitle(QString::fromUtf8(formfacts::kStatementCaption));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // A window built in code takes the desktop's window colour, the one of its fields.
    QPalette windowPalette = window->palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Base));
    window->setPalette(windowPalette);
    QFont font = owner ? owner->font() : QFont();
    font.setPointSize(formfacts::kStatementPoints);
    window->setFont(font);

    auto *memo = new QPlainTextEdit(window);
    memo->setObjectName(u"Memo"_s);
    // Named by the window's caption, as the page's text box is.
    memo->setAccessibleName(QString::fromUtf8(formfacts::kStatementCaption));
    memo->setGeometry(rectOf(formfacts::kStatementMemo));
    QPalette memoPalette = memo->palette();
    memoPalette.setColor(QPalette::Base, QColor::fromRgb(formfacts::kStatementMemoColour));
    memo->setPalette(memoPalette);
    QFont memoFont = font;
    memoFont.setPointSize(formfacts::kStatementMemoPoints);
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
    ok->setGeometry(rectOf(formfacts::kStatementOK));
    ok->setAutoDefault(false);
    QObject::connect(
        ok, &QPushButton::clicked, window, guarded([window] { window->done(QDialog::Accepted); }));
    // Enter on the focused OK clicks it, as on every button of the program.
    (new EnterClicksButton(window))->watch(ok);

    QWidget::setTabOrder(memo, ok);
    memo->setFocus(Qt::OtherFocusReason);

    window->setFixedSize(kPositionClientSize);
    return window;
}
