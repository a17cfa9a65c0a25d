#include "ui/look.h"

std::int8_t LookIndex = 0;
std::int8_t AddIndex = 0;
QPointer<QWidget> CurControl;

QColor LookColour::resolve(const QPalette &desktop) const
{
    switch (kind) {
    case Kind::Fixed:
        return QColor::fromRgb(rgb);
    case Kind::WindowText:
        return desktop.color(QPalette::Active, QPalette::WindowText);
    case Kind::HighlightText:
        return desktop.color(QPalette::Active, QPalette::HighlightedText);
    case Kind::InactiveCaption:
        return desktop.color(QPalette::Inactive, QPalette::Highlight);
    }
    return {};
}
