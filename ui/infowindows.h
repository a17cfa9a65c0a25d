#pragma once

#include <QSize>
#include <QString>

class QWidget;
class QDialog;

// The information texts (texts/infotexts.h), built anew on every call with their own CR and
// LF sequences.
QString versionText();
QString aboutText();
QString positionStatementText();

// A message box or memo shows each CR, each LF and each CR LF pair as one line break.
QString withLineBreaks(const QString &text);

// Keeps an amount and its unit on one line when a long text wraps.
QString keepFiguresWhole(const QString &text);

// Shows an information box (title "Information", one OK button) and waits for it to close.
void showInformationBox(QWidget *parent, const QString &text);

// The statement window is 640 × 540 outside. Until the window manager tells its frame, a
// fixed dialog frame (3-pixel borders, an 18-pixel caption) is assumed, which leaves this
// client area for the memo and the button.
inline constexpr QSize kPositionOuterSize { 640, 540 };
inline constexpr QSize kPositionClientSize { 640 - 2 * 3, 540 - 2 * 3 - 18 };

// Builds the position statement window, owned by `owner`; the caller shows and destroys it.
QDialog *createPositionWindow(QWidget *owner);
