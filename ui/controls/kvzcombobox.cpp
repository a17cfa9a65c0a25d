#include "kvzcombobox.h"

void KvzComboBox::showPopup()
{
    open_ = true;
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
