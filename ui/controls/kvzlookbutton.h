#pragma once

#include <QPushButton>

// The shift state of a mouse press as the colour ring reads it: modifier keys, mouse
// buttons held and the double-click flag, one bit each.
enum ShiftStateBit : int {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

int shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick);

// A push button that announces every mouse press with its button and shift state, before
// the press does anything else.
class KvzLookButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

signals:
    void mouseDown(Qt::MouseButton button, int shiftState, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
