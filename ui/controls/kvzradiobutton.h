#pragma once

#include <QRadioButton>

// An option of an exclusive group with the tab stops of a classic Windows form: at first
// every option of the group is a tab stop, so Tab visits each; once the user has changed
// the selection, only the selected option is (Qt's own rule from then on, which otherwise
// keeps only the focused option as soon as one of them has had the focus). All four arrow
// keys move to the neighbouring option and select it, wrapping round: Up and Left to the
// previous, Down and Right to the next (Qt looks for a neighbour in the arrow's direction
// only, which for two options side by side leaves Up and Down doing nothing).
class KvzRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit KvzRadioButton(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Only a user's click, Space or arrow key changes the selection through here; the form
    // setting the first option does not.
    void nextCheckState() override;

private:
    QList<KvzRadioButton *> group() const;
    bool selectionChanged_ = false;
};
