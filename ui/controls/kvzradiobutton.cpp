#include "kvzradiobutton.h"

KvzRadioButton::KvzRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

void KvzRadioButton::nextCheckState()
{
    QRadioButton::nextCheckState();
    if (!isChecked())
        return;
    for (KvzRadioButton *option : group()) {
        option->selectionChanged_ = true;
        const auto policy = option->focusPolicy();
        option->setFocusPolicy(
            Qt::FocusPolicy(option == this ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
}

QList<KvzRadioButton *> KvzRadioButton::group() const
{
    // An auto-exclusive option's group is the options of its parent.
    QList<KvzRadioButton *> options;
    if (parentWidget()) {
        options
            = parentWidget()->findChildren<KvzRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    }
    return options;
}

void KvzRadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    if (selectionChanged_)
        return;
    for (KvzRadioButton *option : group())
        option->setFocusPolicy(Qt::FocusPolicy(option->focusPolicy() | Qt::TabFocus));
}
