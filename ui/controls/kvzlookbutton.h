#pragma once

#include <QPushButton>

// A push button that announces every mouse press, before the press does anything else: the
// buttons down with it, the modifier keys, and whether it is a double click's second press.
class KvzLookButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

signals:
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
