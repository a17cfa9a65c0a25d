#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Only the left mouse button gives the focus to a push button, an option or a drop-down list,
// as on Windows: a right or middle press on one of them leaves the focus where it is, so it
// neither leaves an input (no exit, no bill, no error box) nor moves the focus anywhere. The
// control still gets the press itself (the Look button reads its mouse-down).
//
// Qt gives the focus before the control sees its press, so the press is caught on its way
// through the window: the control under the mouse sets click focus aside until its own press
// has arrived.
class LeftButtonFocus : public QObject {
    Q_OBJECT
public:
    explicit LeftButtonFocus(QWidget *window);
    ~LeftButtonFocus() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    QWidget *window_;
    QPointer<QWidget> held_;
    Qt::FocusPolicy savedPolicy_ = Qt::NoFocus;
};
