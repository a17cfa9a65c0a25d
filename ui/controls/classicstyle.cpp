/*
 * Lays out two things itself, the arrow and text of a framed, non-editable list and the click area
 * of options and check boxes, and leaves every other measurement to Qt's "Windows" style.
 */
#include "classicstyle.h"

#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace {
constexpr int kArrowWidth = 14;
constexpr int kFrame = 2;
} // namespace

ClassicStyle::ClassicStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl sub, const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            box && box->frame && !box->editable) {
            const QRect r = box->rect;
            // right() is the last pixel inside, hence the + 1: in a 47-pixel list at x = 0 it is
            // 46, so the arrow fills 31 to 44 and the text 2 to 30.
            const int arrowLeft = r.right() - kFrame - kArrowWidth + 1;
            if (sub == SC_ComboBoxArrow)
                return visualRect(box->direction, r,
                    QRect(arrowLeft, r.top() + kFrame, kArrowWidth, r.height() - 2 * kFrame));
            if (sub == SC_ComboBoxEditField)
                return visualRect(box->direction, r,
                    QRect(r.left() + kFrame, r.top() + kFrame + 1, arrowLeft - r.left() - kFrame,
                        r.height() - 2 * kFrame - 2));
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect ClassicStyle::subElementRect(
    SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // The whole rectangle answers a click, including the empty part beside the caption.
    if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}
