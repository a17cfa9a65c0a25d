#pragma once

#include "ui/formfacts.h"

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

// The statement window's size outside, and the client area that the assumed frame
// (ui/formfacts.json) leaves for the memo and the button.
inline constexpr QSize kPositionOuterSize { formfacts::kStatementOuterSize[0],
    formfacts::kStatementOuterSize[1] };
inline constexpr QSize kPositionClientSize { formfacts::kStatementOuterSize[0]
        - 2 * formfacts::kStatementFrameBorder,
    formfacts::kStatementOuterSize[1] - 2 * formfacts::kStatementFrameBorder
        - formfacts::kStatementFrameCaption };

// Builds the position statement window, owned by `owner`; the caller shows and destroys it.
QDialog *createPositionWindow(QWidget *owner);
