#include "ui/controls/kvzcombobox.h"

#include <QAbstractItemView>
#include <QStyle>

#include <algorithm>

int KvzComboBox::openListWidth() const
{
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return std::max(width, this->width());
}

void KvzComboBox::showPopup()
{
    open_ = true;
    // The list's frame holds the view in a layout, so the view's minimum width widens it.
    view()->setMinimumWidth(openListWidth());
    QComboBox::showPopup();
}

void KvzComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (open_) {
        open_ = false;
        emit closedUp();
    }
}
