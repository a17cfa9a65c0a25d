#include "ui/controls/kvzcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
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
    // The list's frame holds the view in a layout, so the view's minimum width widens it.
    view()->setMinimumWidth(openListWidth());
    QComboBox::showPopup();
    // Not every close passes through hidePopup(): from Qt 6.8 on, Esc and a click outside
    // close the list's frame directly, as any popup closes. Its hiding is what every close
    // has in common. The frame exists once the list has been shown.
    if (QWidget *frame = view()->window(); frame != this && frame->isVisible()) {
        frame->installEventFilter(this);
        open_ = true;
    }
}

void KvzComboBox::hidePopup()
{
    closing_ = true;
    QComboBox::hidePopup();
    closing_ = false;
    announceClose();
}

bool KvzComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Inside hidePopup() the announcement waits until QComboBox has finished closing.
    if (event->type() == QEvent::Hide && watched == view()->window() && !closing_)
        announceClose();
    return QComboBox::eventFilter(watched, event);
}

void KvzComboBox::announceClose()
{
    if (open_ && !view()->window()->isVisible()) {
        open_ = false;
        emit closedUp();
    }
}
