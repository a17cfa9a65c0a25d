#pragma once

#include <QComboBox>

// A drop-down list that says when its item list closes, with or without a new selection.
class KvzComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;

signals:
    void closedUp();

private:
    bool open_ = false;
};
