#pragma once

#include <QProxyStyle>

// The classic Windows look on every platform, with the drop-down arrow of a list two pixels
// narrower than Qt's, so that an item such as "1X35" shows whole in the form's 47-pixel
// lists, and options clickable (and known to screen readers) over their whole rectangle,
// as Windows options are, not only over their mark and caption. A closed drop-down list is a
// field, as on Windows: its box has the field colour of the edits, not the button face.
class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
        const QWidget *widget) const override;
    QRect subElementRect(
        SubElement element, const QStyleOption *option, const QWidget *widget) const override;
};
