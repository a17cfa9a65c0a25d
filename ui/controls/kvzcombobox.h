#pragma once

#include <QComboBox>

// A drop-down list that says when its item list closes, with or without a new selection,
// however it is closed: an item picked, Esc, a click outside, or the list's own button.
// Its open list is as wide as its longest item needs (and never narrower than the closed
// list), as Windows lists open: the form's 47-pixel lists would otherwise cut "13%" to "…"
// beside the scroll bar.
class KvzComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void closedUp();

private:
    int openListWidth() const;
    void announceClose();
    bool open_ = false;
    bool closing_ = false;
};
