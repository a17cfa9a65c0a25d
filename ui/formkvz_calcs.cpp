#include "ui/formkvz_calcs.h"

#include "platform/windowframe.h"
#include "ui/accessibility.h"
#include "ui/controls/focustracker.h"
#include "ui/controls/keyfilter.h"
#include "ui/controls/leftbuttonfocus.h"
#include "ui/errorguard.h"
#include "ui/formfacts.h"
#include "ui/infowindows.h"
#include "ui/look.h"
#include "ui/messagebox.h"
#include "ui/text.h"
#include "ui/windowcentring.h"
#include "ui_FormKVZ_Calcs.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLocale>
#include <QMouseEvent>

#if defined(Q_OS_WIN)
#include <windows.h>

#include <cwchar>
#endif

#include <utility>

namespace {

// The faces tried in turn, and the text's size: ui/formfacts.json.
using formfacts::kFontPixelSize;

} // namespace

QString windowFontFamily()
{
    for (const char *family : formfacts::kFaces) {
        const QString name = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(name))
            return name;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// A title bar with the system menu, minimise and close; on Windows a single border without
// the sizing frame (WS_THICKFRAME), as the window's size is fixed.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
    | Qt::MSWindowsFixedSizeDialogHint;

TFormKVZ_Calcs::TFormKVZ_Calcs(QWidget *parent)
    : QWidget(parent, kWindowFlags)
    , ui_(std::make_unique<Ui::FormKVZ_Calcs>())
{
    static const bool accessibleFactory = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    Q_UNUSED(accessibleFactory);
    // The face is set before the form is built, so that its controls are created, measured
    // and laid out once, in that face (setting it afterwards re-fonts all 45 of them).
    setFont(windowFont());
    ui_->setupUi(this);
    // The hints that state a figure of the tariff hold its placeholder in the form.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->toolTip().contains(u'{'))
            w->setToolTip(withTariffFigures(w->toolTip()));
    }
    setFixedSize(width(), height());
    setWindowIconText(QString::fromLatin1(formfacts::kApplicationTitle));

    // The component list: the form's controls in creation order, a group box's controls
    // right after the group box.
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->objectName().isEmpty())
            continue;
        components_.append(w);
        if (qobject_cast<QGroupBox *>(w)) {
            for (QObject *inner : w->children()) {
                auto *iw = qobject_cast<QWidget *>(inner);
                if (iw && !iw->objectName().isEmpty())
                    components_.append(iw);
            }
        }
    }
    for (int i = 0; i < kvz::kLabelCount; ++i) {
        const auto name = kvz::labelInfo(static_cast<kvz::Label>(i)).name;
        resultLabels_.append(findChild<QLabel *>(toQString(name)));
        Q_ASSERT(resultLabels_.back());
    }

    // Not a component: a line that only a screen reader meets (the new bill).
    notice_ = new SpokenNotice(this);

    sizeLabelsToText();
    readDecimalSeparator();
    bindEvents();

    // The window opens with the day field focused and its text selected.
    ui_->EditDayKWH->setFocus(Qt::OtherFocusReason);
    ui_->EditDayKWH->selectAll();

    Init();

    // Centred before its native window exists, so that the window is made where it belongs:
    // moving it once made would cost round trips to an X server before the first paint.
    centreOnDesktop(this);
}

// Defined here, where the generated form class is complete.
TFormKVZ_Calcs::~TFormKVZ_Calcs()
{
    // QWidget's destructor, which runs after this one, hides the children: a list still open
    // closes and says so, and the focus leaves the window. By then this class and its controls
    // are gone, so its handlers are unbound here, while everything is still whole.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

QWidget *TFormKVZ_Calcs::control(const char *name) const
{
    return findChild<QWidget *>(QString::fromLatin1(name));
}

QLabel *TFormKVZ_Calcs::resultLabel(kvz::Label label) const
{
    return resultLabels_[static_cast<int>(label)];
}

QFont TFormKVZ_Calcs::windowFont()
{
    QFont font(windowFontFamily());
    font.setPixelSize(kFontPixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void TFormKVZ_Calcs::sizeLabelsToText()
{
    // Every label takes its size from its text in the window's face (the bold totals and
    // averages get only their weight from the form, face and size from the window). The
    // result labels are left to the first bill, which writes and sizes each of them right
    // after: laying out the form's sample figures first would be work thrown away.
    for (QWidget *w : std::as_const(components_)) {
        auto *label = qobject_cast<QLabel *>(w);
        if (label && !resultLabels_.contains(label))
            label->adjustSize();
    }
}

void TFormKVZ_Calcs::readDecimalSeparator()
{
#if defined(Q_OS_WIN)
    // The regional settings as they are now: Qt keeps the ones it read at start, and a
    // process may keep its own copy too, so the user's setting is read where the Control Panel
    // writes it, and asked of the system where it is not written.
    wchar_t symbol[8] = {};
    DWORD size = sizeof symbol;
    QString point;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ,
            nullptr, symbol, &size)
            == ERROR_SUCCESS
        && symbol[0] != 0)
        point = QString::fromWCharArray(symbol);
    else if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) > 0)
        point = QString::fromWCharArray(symbol);
    else
        point = QLocale::system().decimalPoint();
#else
    const QString point = QLocale::system().decimalPoint();
#endif
    decimalSeparator_ = point.isEmpty() ? std::string(".") : point.left(1).toStdString();
}

bool TFormKVZ_Calcs::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#if defined(Q_OS_WIN)
    // The next bill takes the new decimal symbol; the labels shown keep theirs until then.
    const auto *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_SETTINGCHANGE && msg->lParam
        && std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"intl") == 0)
        readDecimalSeparator();
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

void TFormKVZ_Calcs::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        readDecimalSeparator();
    QWidget::changeEvent(event);
}

void TFormKVZ_Calcs::showEvent(QShowEvent *event)
{
    if (!frameAsked_) {
        frameAsked_ = true;
        // Fixed size: the frame offers minimise and close, never resizing or maximising.
        askForFrame(this, FrameActions::MinimiseAndClose);
    }
    QWidget::showEvent(event);
}

void TFormKVZ_Calcs::bindEvents()
{
    auto *keys = new KeyDownFilter(this);
    for (QWidget *w :
        { static_cast<QWidget *>(ui_->EditDayKWH), static_cast<QWidget *>(ui_->EditNightKWH),
            static_cast<QWidget *>(ui_->EditDays), static_cast<QWidget *>(ui_->ComboBoxFPA) })
        keys->watch(w);
    connect(keys, &KeyDownFilter::keyDown, this,
        guarded([this](QObject *sender, int key) { EditEnter(sender, key); }));

    for (KvzLineEdit *edit : { ui_->EditDayKWH, ui_->EditNightKWH, ui_->EditDays })
        connect(edit, &KvzLineEdit::clicked, this, guarded([this, edit] { EditSelectAll(edit); }));

    const QList<QWidget *> inputs
        = { ui_->EditDayKWH, ui_->EditNightKWH, ui_->EditDays, ui_->ComboBoxKVA, ui_->ComboBoxFPA };
    focus_ = new FocusTracker(this);
    new LeftButtonFocus(this);
    connect(focus_, &FocusTracker::exited, this, guarded([this, inputs](QWidget *w) {
        // Leaving a field commits its value: undo goes back no further.
        if (auto *edit = qobject_cast<KvzLineEdit *>(w))
            edit->commit();
        if (inputs.contains(w))
            Recalc();
    }));
    // A click into a field still selects its whole text when the box that leaving the last
    // input opened has dropped the click itself.
    connect(focus_, &FocusTracker::clickInterrupted, this, guarded([this](QWidget *w) {
        if (auto *edit = qobject_cast<KvzLineEdit *>(w))
            EditSelectAll(edit);
    }));
    // A press on Look that a box interrupted still sets the step, as its mouse-down did
    // before the focus moved; only its click is lost.
    connect(focus_, &FocusTracker::pressDropped, this,
        guarded([this](QWidget *w, const QMouseEvent *press) {
            if (w != ui_->ButtonLook)
                return;
            GetAddIndex(
                press->buttons(), press->modifiers(), press->type() == QEvent::MouseButtonDblClick);
        }));
    connect(focus_, &FocusTracker::entered, this, guarded([this, inputs](QWidget *w) {
        if (inputs.contains(w))
            GetCurControl();
    }));

    // A list's new item is said with the bill it brings: Orca 43 reads a list's item when the
    // list takes the focus, not when it changes under it.
    for (KvzComboBox *list : { ui_->ComboBoxKVA, ui_->ComboBoxFPA }) {
        connect(list, &QComboBox::currentIndexChanged, this, guarded([this, list] {
            choiceToSay_ = list->currentText();
            Recalc();
        }));
    }
    connect(ui_->ComboBoxKVA, &KvzComboBox::closedUp, this, guarded([this] { Recalc(); }));

    for (QRadioButton *radio : { ui_->RadioButton1, ui_->RadioButton2 }) {
        connect(radio, &QRadioButton::toggled, this, guarded([this](bool checked) {
            if (checked)
                Recalc();
        }));
    }

    connect(ui_->ButtonLook, &KvzLookButton::mouseDown, this,
        guarded([this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    bool doubleClick) { GetAddIndex(buttons, modifiers, doubleClick); }));
    connect(ui_->ButtonLook, &QPushButton::clicked, this, guarded([this] { ChangeLook(); }));
    connect(ui_->ButtonThesi, &QPushButton::clicked, this, guarded([this] { ButtonThesiClick(); }));
    connect(
        ui_->ButtonVersion, &QPushButton::clicked, this, guarded([this] { ButtonVersionClick(); }));
    connect(ui_->ButtonAbout, &QPushButton::clicked, this, guarded([this] { ButtonAboutClick(); }));
    connect(ui_->ButtonClose, &QPushButton::clicked, this, guarded([this] { ButtonCloseClick(); }));

    auto *enterClicks = new EnterClicksButton(this);
    for (QPushButton *b : { static_cast<QPushButton *>(ui_->ButtonLook), ui_->ButtonThesi,
             ui_->ButtonVersion, ui_->ButtonAbout, ui_->ButtonClose })
        enterClicks->watch(b);
}

void TFormKVZ_Calcs::Calculate()
{
    ++calculations_;
    showBill(kvz::calculate(rawInputs(), decimalSeparator_));
}

void TFormKVZ_Calcs::Init()
{
    lookIndex_ = 0;
    Calculate();
}

void TFormKVZ_Calcs::Recalc()
{
    Calculate();
}

void TFormKVZ_Calcs::EditEnter(QObject *Sender, int Key)
{
    if (Key != KeyDownFilter::kEnter)
        return;
    Calculate();
    if (auto *edit = qobject_cast<QLineEdit *>(Sender))
        edit->selectAll();
}

void TFormKVZ_Calcs::EditSelectAll(QObject *Sender)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Sender))
        edit->selectAll();
}

void TFormKVZ_Calcs::ButtonCloseClick()
{
    // Like a quit request posted to the queue: what is already queued is still handled.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFormKVZ_Calcs::GetAddIndex(
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    // The whole press is compared, not single keys: the left button alone steps forward, with
    // Shift back; anything else (Ctrl, Alt, another button held, the second press of a double
    // click) re-applies the scheme shown.
    const Qt::MouseButtons held = buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    const Qt::KeyboardModifiers keys
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (doubleClick || held != Qt::LeftButton)
        lookStep_ = 0;
    else if (keys == Qt::NoModifier)
        lookStep_ = 1;
    else if (keys == Qt::ShiftModifier)
        lookStep_ = -1;
    else
        lookStep_ = 0;
}

void TFormKVZ_Calcs::ChangeLook()
{
    lookIndex_ += lookStep_;
    if (lookIndex_ > kLookSchemeCount - 1)
        lookIndex_ = 0;
    else if (lookIndex_ < 0)
        lookIndex_ = kLookSchemeCount - 1;

    if (currentControl_ && currentControl_->isVisible() && currentControl_->isEnabled())
        currentControl_->setFocus(Qt::OtherFocusReason);

    const LookScheme &scheme = LookColors[static_cast<std::size_t>(lookIndex_)];
    const QPalette desktop = QGuiApplication::palette();
    const QColor windowColour = scheme.window.resolve(desktop);
    const QColor textColour = scheme.text.resolve(desktop);

    QPalette p = palette();
    p.setColor(QPalette::Window, windowColour);
    setPalette(p);
    for (QWidget *w : std::as_const(components_)) {
        if (!takesLookTextColour(w->property("tag").toInt()))
            continue;
        QPalette wp = w->palette();
        wp.setColor(QPalette::WindowText, textColour);
        w->setPalette(wp);
    }
}

void TFormKVZ_Calcs::GetCurControl()
{
    currentControl_ = focusWidget();
}

void TFormKVZ_Calcs::ButtonVersionClick()
{
    showInformationBox(this, versionText());
}

void TFormKVZ_Calcs::ButtonAboutClick()
{
    showInformationBox(this, aboutText());
}

void TFormKVZ_Calcs::ButtonThesiClick()
{
    std::unique_ptr<QDialog> window(createPositionWindow(this));
    centreOnDesktop(window.get(), kPositionOuterSize);
    window->exec();
}

// --- the window side of the bill ---

kvz::RawInputs TFormKVZ_Calcs::rawInputs() const
{
    kvz::RawInputs raw;
    raw.nightTariff = ui_->RadioButton1->isChecked();
    raw.vatIndex = ui_->ComboBoxFPA->currentIndex();
    raw.supplyIndex = ui_->ComboBoxKVA->currentIndex();
    raw.dayText = ui_->EditDayKWH->text().toStdString();
    raw.nightText = ui_->EditNightKWH->text().toStdString();
    raw.daysText = ui_->EditDays->text().toStdString();
    return raw;
}

void TFormKVZ_Calcs::showBill(const kvz::BillOutcome &outcome)
{
    // What a screen reader is told of this bill, besides the total: the list's new item, and
    // the night field's change of state.
    QStringList said;
    if (!choiceToSay_.isEmpty())
        said << std::exchange(choiceToSay_, QString());
    if (outcome.night.text)
        ui_->EditNightKWH->setText(toQString(*outcome.night.text));
    if (ui_->EditNightKWH->isEnabled() != outcome.night.enabled) {
        said << ui_->EditNightKWH->accessibleName() + u' ' + ui_->EditNightKWH->text()
                + QStringLiteral(", ")
                + QString::fromUtf8(outcome.night.enabled ? formfacts::kFieldEnabledWord
                                                          : formfacts::kFieldDisabledWord);
    }
    ui_->EditNightKWH->setEnabled(outcome.night.enabled);

    if (const kvz::InputError *error = outcome.error()) {
        refusedLast_ = true;
        showMessageBox(QMessageBox::Critical, QString::fromUtf8(formfacts::kErrorCaption),
            toQString(error->message), this);
        return;
    }
    const kvz::BillCaptions &bill = *outcome.captions();
    QLabel *total = resultLabel(kvz::Label::SumAll);
    const QString totalBefore = total->text();
    for (int i = 0; i < kvz::kLabelCount; ++i) {
        const auto label = static_cast<kvz::Label>(i);
        QLabel *l = resultLabel(label);
        const bool shown = bill.visible[static_cast<std::size_t>(i)];
        // A hidden average keeps the caption it had.
        if (shown) {
            l->setText(toQString(bill.caption(label)));
            // Labels size themselves to their text and grow to the right.
            l->adjustSize();
        }
        if (kvz::isAverage(label))
            l->setVisible(shown);
    }
    // The new total is said once per bill that changes it, or that mends a slip, as the
    // page's live region says it; the first bill is the window's own, which a screen reader
    // reads as the window opens.
    const bool mended = std::exchange(refusedLast_, false);
    if (calculations_ > 1 && (total->text() != totalBefore || !said.isEmpty() || mended)) {
        said << total->text();
        notice_->say(said.join(QStringLiteral(". ")));
    }
}
