#pragma once

#include <QProxyStyle>

// The classic Windows look on every platform, with the drop-down arrow of a list two pixels
// narrower than Qt's, so that an item such as "1X35" shows whole in the form's 47-pixel
// lists.
class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
        const QWidget *widget) const override;
};
