#pragma once

#include "billing/calculate.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FormKVZ_Calcs;
}
class QLabel;
class FocusTracker;
class CaptionLayouts;

// The main window: the form, its handlers, and the window side of the bill.
class TFormKVZ_Calcs : public QWidget, private kvz::BillView {
    Q_OBJECT
public:
    explicit TFormKVZ_Calcs(QWidget *parent = nullptr);
    ~TFormKVZ_Calcs() override;

    // The 45 controls in the order the form creates them (a group box's controls follow it).
    const QList<QWidget *> &components() const { return components_; }
    QWidget *control(const char *name) const;
    QLabel *resultLabel(kvz::Label label) const;
    // The labels' kept text layouts (each caption is laid out once, when sized).
    const CaptionLayouts &captionLayouts() const { return *captions_; }

    // How many bills have been computed (successfully or not): for tests and the benchmark.
    int calculationCount() const { return calculations_; }

    // Recomputes the whole bill from the controls.
    void Calculate();

    // Handlers, by the names the form binds.
    void Init();
    void Recalc(QObject *Sender);
    void EditEnter(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void EditSelectAll(QObject *Sender);
    void ButtonCloseClick(QObject *Sender);
    void ChangeLook(QObject *Sender);
    void GetAddIndex(QObject *Sender, Qt::MouseButton Button, int Shift, int X, int Y);
    void GetCurControl(QObject *Sender);
    void ButtonVersionClick(QObject *Sender);
    void ButtonAboutClick(QObject *Sender);
    void ButtonThesiClick(QObject *Sender);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Windows announces a change of the regional settings (WM_SETTINGCHANGE "intl") to every
    // window; Qt passes it on as no event of its own.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // kvz::BillView
    bool nightTariffSelected() const override;
    void setNightText(std::string_view text) override;
    void setNightEnabled(bool enabled) override;
    int vatIndex() const override;
    int supplyIndex() const override;
    std::string fieldText(kvz::Field field) const override;
    void showError(std::string_view message) override;
    void setCaption(kvz::Label label, std::string_view caption) override;
    void setLabelVisible(kvz::Label label, bool visible) override;

    void bindEvents();
    static QFont windowFont();
    void sizeLabelsToText();
    void readDecimalSeparator();

    std::unique_ptr<Ui::FormKVZ_Calcs> ui_;
    QList<QWidget *> components_;
    QList<QLabel *> resultLabels_;
    FocusTracker *focus_ = nullptr;
    CaptionLayouts *captions_ = nullptr;
    std::string decimalSeparator_ = ".";
    int calculations_ = 0;
    bool frameAsked_ = false;
};

// The face the window uses: Tahoma where the system has it, else a Greek-capable sans.
QString windowFontFamily();
