/*
 * Keeps the tab stops of sibling options by editing their focus policies. Until a selection goes
 * through nextCheckState(), each focus change gives all of them their tab stop back; afterwards
 * the shared selectionChanged_ mark stops that. Arrow keys end in click(), so they take the same
 * path as the mouse.
 */
#include "ui/controls/kvzradiobutton.h"

#include <QKeyEvent>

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
        // Marked on every sibling, since whichever gets the focus next consults its own flag.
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
    // This has to follow the base handler, which takes the tab stop from the options without the
    // focus.
    for (KvzRadioButton *option : group())
        option->setFocusPolicy(Qt::FocusPolicy(option->focusPolicy() | Qt::TabFocus));
}

void KvzRadioButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    QList<KvzRadioButton *> options;
    for (KvzRadioButton *option : group()) {
        if (option == this || (option->isVisible() && option->isEnabled()))
            options.append(option);
    }
    const auto count = options.size();
    const auto at = options.indexOf(this);
    // Adding count keeps the remainder from going negative: with two options, Up on the first
    // gives (0 - 1 + 2) % 2 = 1, the last.
    KvzRadioButton *next = options[(at + step + count) % count];
    if (next != this) {
        next->setFocus(Qt::OtherFocusReason);
        // click() rather than setChecked(), which would bypass nextCheckState() and leave the tab
        // stops as they were.
        if (!next->isChecked())
            next->click();
    }
    event->accept();
}
