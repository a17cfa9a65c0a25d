/*
 * Wraps Qt's "Windows" style and changes how a closed drop-down list is drawn and divided, and
 * which area of an option button reacts to clicks; the rest goes to the base style. Drawing and
 * geometry depend on each other: the base style paints the arrow and text where subControlRect
 * puts them, inside the frame that drawComplexControl has painted first.
 */
#include "ui/classicstyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <qdrawutil.h>

namespace {
constexpr int kArrowWidth = 14;
constexpr int kFrame = 2;
} // namespace

ClassicStyle::ClassicStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
    QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            box && !box->editable && (box->subControls & SC_ComboBoxFrame)) {
            // The sunken field in the field colour (grey when disabled, as an edit's); the
            // arrow button and the text on top as the Windows style draws them.
            const QBrush field = box->palette.brush(
                box->state & State_Enabled ? QPalette::Base : QPalette::Window);
            if (box->frame) {
                QPalette shade = box->palette;
                // A sunken panel draws its inner lower and right edge in Midlight, so setting that
                // to the button colour changes the edge without touching the widget's own palette.
                shade.setColor(QPalette::Midlight, shade.button().color());
                qDrawWinPanel(painter, box->rect, shade, true, &field);
            } else {
                painter->fillRect(box->rect, field);
            }
            QStyleOptionComboBox rest = *box;
            // Without the frame bit the base style does not paint its own box over the field just
            // drawn.
            rest.subControls &= ~SC_ComboBoxFrame;
            QProxyStyle::drawComplexControl(control, &rest, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl sub, const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            box && box->frame && !box->editable) {
            const QRect r = box->rect;
            // QRect::right() is the last pixel inside, hence the + 1. For a box 47 wide at x 0,
            // right() is 46 and the arrow starts at 31: it covers 31 to 44, the frame 45 and 46,
            // and the text gets 2 to 30. visualRect mirrors both for right-to-left layouts.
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
    if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}
