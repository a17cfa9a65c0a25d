#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A caption as shown: "&&" is one ampersand, a single "&" marks a mnemonic and is not shown.
QString shownCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// Relations without the labels: a field named by its accessible name only.
QList<QPair<QAccessibleInterface *, QAccessible::Relation>> withoutLabels(
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations)
{
    relations.removeIf([](const auto &r) { return r.second & QAccessible::Label; });
    return relations;
}

// The text interface of a one-line text, read from `text()`: the whole text is one run of
// one style, the caret and selection are the widget's, and a character's box is measured
// with the widget's font.
class TextOfOneRun : public QAccessibleTextInterface {
public:
    void addSelection(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run over the whole text (an offset at its end belongs to it too).
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }
    int cursorPosition() const override { return characterCount(); }
    QRect characterRect(int) const override { return {}; }
    int selectionCount() const override { return 0; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = wholeText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
            return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(wholeText().size()); }
    void removeSelection(int) override { }
    void setCursorPosition(int) override { }
    void setSelection(int, int, int) override { }
    void scrollToSubstring(int, int) override { }

protected:
    virtual QString wholeText() const = 0;
};

// A number field: a line edit whose text is one run, named by its accessible name alone.
class AccessibleNumberField : public QAccessibleWidget,
                              public TextOfOneRun,
                              public QAccessibleEditableTextInterface {
public:
    explicit AccessibleNumberField(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        return withoutLabels(QAccessibleWidget::relations(match));
    }

    // The caret, the selection and the characters' boxes are the field's own.
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + int(edit()->selectedText().size());
        }
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const QRect contents = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        const int left = metrics.horizontalAdvance(all.left(offset));
        const int width = metrics.horizontalAdvance(all.mid(offset, 1));
        // The text stands from the left of the field, or from its right where it is longer.
        const int shift = qMax(0, metrics.horizontalAdvance(all) - contents.width() + 4);
        const QRect box(
            contents.left() + 2 + left - shift, contents.top(), width, contents.height());
        return QRect(edit()->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->del();
    }
    void insertText(int offset, const QString &text) override
    {
        edit()->setCursorPosition(offset);
        edit()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->insert(text);
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    QString wholeText() const override { return edit()->text(); }
};

// A drop-down list whose text is its current item, which a screen reader reads as the
// list's value. Its one child is its item view, as in Qt's own interface: the view's items
// are the list's items, also while the list is dropped down (the open list is a pop-up window,
// which Qt leaves out of the application's children, so the view is reached only through the
// list; a screen reader follows it by the focus), and the view names the list as its parent.
// Where Qt has selection interfaces (6.5 on), the list offers one, as Qt's does: its current
// item is the one selected, and selecting an item picks it, as a click on it would.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#define KVZ_SELECTION_INTERFACE 1
using SelectionOfOne = QAccessibleSelectionInterface;
#else
struct SelectionOfOne { };
#endif

class AccessibleList : public QAccessibleWidget, public TextOfOneRun, public SelectionOfOne {
public:
    explicit AccessibleList(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
#ifdef KVZ_SELECTION_INTERFACE
        if (t == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface *>(this);
#endif
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override
    {
        return items() ? 1 : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? items() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override
    {
        return nullptr;
    }

#ifdef KVZ_SELECTION_INTERFACE
    int selectedItemCount() const override
    {
        return list()->currentIndex() >= 0 ? 1 : 0;
    }
    QList<QAccessibleInterface *> selectedItems() const override
    {
        QAccessibleInterface *item = selectedItem(0);
        return item ? QList<QAccessibleInterface *> { item } : QList<QAccessibleInterface *> {};
    }
    QAccessibleInterface *selectedItem(int selectionIndex) const override
    {
        QAccessibleInterface *view = items();
        const int current = list()->currentIndex();
        return selectionIndex == 0 && view && current >= 0 ? view->child(current) : nullptr;
    }
    bool isSelected(QAccessibleInterface *item) const override
    {
        QAccessibleInterface *view = items();
        return item && view && view->indexOfChild(item) == list()->currentIndex();
    }
    bool select(QAccessibleInterface *item) override
    {
        QAccessibleInterface *view = items();
        const int index = item && view ? view->indexOfChild(item) : -1;
        if (index < 0 || index >= list()->count())
            return false;
        // The list's change of item computes the bill, as a click on the item does.
        list()->setCurrentIndex(index);
        list()->hidePopup();
        return true;
    }
    // A list always has one item chosen: none can be taken away or added.
    bool unselect(QAccessibleInterface *) override
    {
        return false;
    }
    bool selectAll() override
    {
        return false;
    }
    bool clear() override
    {
        return false;
    }
#endif

    // No name of its own: a screen reader names the list by its label ("Παροχή:"), and
    // Orca 48 would read a name as the list's value, before the text.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return {};
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view() && list()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *list() const
    {
        return static_cast<QComboBox *>(widget());
    }
    QAccessibleInterface *items() const
    {
        return list()->view() ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    QString wholeText() const override
    {
        return list()->currentText();
    }
};

// A result label, named with its group's title before its caption.
class AccessibleResult : public QAccessibleWidget {
public:
    AccessibleResult(QLabel *label, QString group)
        : QAccessibleWidget(label, QAccessible::StaticText)
        , group_(std::move(group))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return group_ + QStringLiteral(", ") + static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

private:
    QString group_;
};

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(SpokenNotice *notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<SpokenNotice *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The group a result label stands in. The groups' subtotals stand beside their boxes, and
// their captions name the group already.
QString groupOf(const QLabel *label)
{
    if (const auto *box = qobject_cast<const QGroupBox *>(label->parentWidget()))
        return shownCaption(box->title());
    return {};
}

} // namespace

QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt exposes a plain top-level widget as a filler; screen readers and voice control look
    // for an application's windows as frames.
    if (className == QLatin1String("TFormKVZ_Calcs"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("KvzLineEdit"))
        return new AccessibleNumberField(static_cast<QLineEdit *>(widget));
    if (className == QLatin1String("KvzComboBox"))
        return new AccessibleList(static_cast<QComboBox *>(widget));
    if (className == QLatin1String("SpokenNotice"))
        return new AccessibleNotice(static_cast<SpokenNotice *>(widget));
    if (className == QLatin1String("QLabel") && widget->window()->inherits("TFormKVZ_Calcs")) {
        auto *label = static_cast<QLabel *>(widget);
        if (label->buddy() == nullptr) {
            QString group = groupOf(label);
            if (!group.isEmpty())
                return new AccessibleResult(label, std::move(group));
        }
    }
    return nullptr;
}

SpokenNotice::SpokenNotice(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenNotice::say(const QString &text)
{
    text_ = text;
    // A screen reader keeps the names it has read (Orca 48 does): told of the new one first,
    // it speaks the notification when it is shown.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    hide();
    show();
}
