#pragma once

#include "ui/formfacts.h"

#include <QApplication>
#include <QIcon>

// The application object: title, icon, the classic style, tooltips that appear without
// an animation (Qt shows a control's tooltip by itself), and a guard that turns an exception
// escaping any event handler into a message box, after which the program goes on.
class KvzApplication : public QApplication {
    Q_OBJECT
public:
    KvzApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The window icon, at 16, 24, 32 and 48 pixels.
    static QIcon programIcon();

    static constexpr const char *kTitle = formfacts::kApplicationTitle;
};
