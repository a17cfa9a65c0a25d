#pragma once

#include <QString>
#include <QWidget>

class QAccessibleInterface;
class QObject;

// What a screen reader is told of the window beyond what Qt tells by itself:
//
// - the window is a frame, not a filler;
// - a number field reports its text as one run of one style, so that a screen reader reads
//   the whole value (Qt 6.4 reports zero-length runs, and Orca then drops the last
//   character), and is named by its accessible name alone ("kWh: Ημέρας"), not by the first
//   of the labels whose buddy it is;
// - a list reports its current item as its text, which a screen reader reads as the list's
//   value, and no name, so that it names the list by its label alone;
// - a charge in a group box is named with the group first ("Δίκτυο διανομής, Χρέωση
//   ισχύος: 1,62"; a subtotal's caption names its group already); its caption is
//   unchanged;
// - a `SpokenNotice` is a notification.
//
// The factory for QAccessible::installFactory.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);

// A line that only a screen reader meets: `say` shows it as a notification, which Orca
// speaks at once whatever has the focus (the window's new bill). It draws nothing and takes
// neither the focus nor the mouse.
class SpokenNotice : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget *parent);

    void say(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};
