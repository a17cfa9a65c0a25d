#pragma once

#include <QObject>

class QKeyEvent;

// Key-down events for a control, with the key's code, before the control handles the key
// itself (auto-repeat included). Enter and the keypad's Enter are one key,
// code 13, as are Return and Enter in the key codes the handlers see.
class KeyDownFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kEnter = 13;
    using QObject::QObject;
    void watch(QObject *control) { control->installEventFilter(this); }

    static int keyCode(const QKeyEvent *event);

signals:
    void keyDown(QObject *sender, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Enter on a focused push button clicks it, as Space does.
class EnterClicksButton : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void watch(QObject *button) { button->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
