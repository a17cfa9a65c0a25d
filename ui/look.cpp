/*
 * Turns a scheme's colour into a concrete QColor, looking desktop roles up afresh on each call:
 * from the system on Windows, from the given palette elsewhere.
 */
#include "ui/look.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(Q_OS_WIN)
namespace {

// Windows keeps the very colours the schemes name: GetSysColor's system colours.
QColor systemColour(int index)
{
    // COLORREF holds red in its lowest byte, QRgb in its third, so the channels are passed one by
    // one.
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace
#endif

QColor LookColour::resolve(const QPalette &desktop) const
{
#if defined(Q_OS_WIN)
    switch (kind) {
    case Kind::Fixed:
        return QColor::fromRgb(rgb);
    case Kind::WindowText:
        return systemColour(COLOR_WINDOWTEXT);
    case Kind::HighlightText:
        return systemColour(COLOR_HIGHLIGHTTEXT);
    case Kind::InactiveCaption:
        return systemColour(COLOR_INACTIVECAPTION);
    }
    (void)desktop;
#else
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
#endif
    // Reached only if kind holds no named enumerator; the QColor is then invalid.
    return {};
}
