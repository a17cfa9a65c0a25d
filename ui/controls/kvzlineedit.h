#pragma once

#include <QLineEdit>

// A number field as the form expects it: a click (press and release inside) is announced,
// and the whole text is selected whenever the field gains the focus other than by the mouse
// (Tab, or the program moving the focus back to it). A field has no length limit (Qt's
// default stops at 32,767 characters): a long paste reaches the bill's check whole.
// Undo goes back to the value last committed (Enter, or leaving the field for another
// control of the window: the window calls `commit`), not further. Its own context menu or
// another program taking the focus commits nothing, so undo still works after them.
class KvzLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KvzLineEdit(QWidget *parent = nullptr);

    // The text is the field's committed value: the undo history ends here.
    void commit();

signals:
    void clicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressedInside_ = false;
};
