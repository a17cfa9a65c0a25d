#include "kvzradiobutton.h"

KvzRadioButton::KvzRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        for (KvzRadioButton *option : group())
            option->selectionChanged_ = true;
    });
}

QList<KvzRadioButton *> KvzRadioButton::group() const
{
    // An auto-exclusive option's group is the options of its parent.
    QList<KvzRadioButton *> options;
    if (parentWidget()) {
        options = parentWidget()->findChildren<KvzRadioButton *>(
            QString(), Qt::FindDirectChildrenOnly);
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
