#pragma once

#include "billing/calculate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FormKVZ_Calcs;
}
class QLabel;
class FocusTracker;
class SpokenNotice;

// The main window: the form, its handlers, and the window side of the bill.
class TFormKVZ_Calcs : public QWidget {
    Q_OBJECT
public:
    explicit TFormKVZ_Calcs(QWidget *parent = nullptr);
    ~TFormKVZ_Calcs() override;

    // The 45 controls in the order the form creates them (a group box's controls follow it).
    const QList<QWidget *> &components() const { return components_; }
    QWidget *control(const char *name) const;
    QLabel *resultLabel(kvz::Label label) const;

    // How many bills have been computed (successfully or not): for tests and the benchmark.
    int calculationCount() const { return calculations_; }

    // Recomputes the whole bill from the controls.
    void Calculate();

    // The colour ring: the scheme shown, the step the next click on Look applies (+1, -1 or
    // 0, set by the last mouse press on it) and the input entered last, which a click on
    // Look gives the focus back to.
    int lookIndex() const { return lookIndex_; }
    int lookStep() const { return lookStep_; }
    QWidget *currentControl() const { return currentControl_; }

    // Handlers, by the names the form binds.
    void Init();
    void Recalc();
    void EditEnter(QObject *Sender, int Key);
    void EditSelectAll(QObject *Sender);
    void ButtonCloseClick();
    void ChangeLook();
    void GetAddIndex(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick);
    void GetCurControl();
    void ButtonVersionClick();
    void ButtonAboutClick();
    void ButtonThesiClick();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Windows announces a change of the regional settings (WM_SETTINGCHANGE "intl") to every
    // window; Qt passes it on as no event of its own.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // The bill's inputs as the controls hold them, and one bill shown in the controls.
    kvz::RawInputs rawInputs() const;
    void showBill(const kvz::BillOutcome &outcome);

    void bindEvents();
    static QFont windowFont();
    void sizeLabelsToText();
    void readDecimalSeparator();

    std::unique_ptr<Ui::FormKVZ_Calcs> ui_;
    QList<QWidget *> components_;
    QList<QLabel *> resultLabels_;
    FocusTracker *focus_ = nullptr;
    std::string decimalSeparator_ = ".";
    int calculations_ = 0;
    bool frameAsked_ = false;
    int lookIndex_ = 0;
    int lookStep_ = 0;
    QPointer<QWidget> currentControl_;
    SpokenNotice *notice_ = nullptr;
    QString choiceToSay_;
    // Whether the last computation was refused by an error box: the next bill that passes is
    // said even where the total is the one before the slip, so that a screen reader hears
    // the mend taken.
    bool refusedLast_ = false;
};

// The face the window uses: Tahoma where the system has it, else a Greek-capable sans.
QString windowFontFamily();
