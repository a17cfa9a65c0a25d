#pragma once

#include <QColor>
#include <QPalette>

#include <array>
#include <cstdint>

// The colour ring of the Look button: seven schemes, each a window colour and a text colour
// for the tagged controls.

// A colour of the ring: a fixed RGB value or a role of the desktop's palette.
struct LookColour {
    enum class Kind { Fixed, WindowText, HighlightText, InactiveCaption };
    Kind kind;
    QRgb rgb = 0;

    // The desktop roles follow the user's colours. On Windows they are the system colours
    // themselves (GetSysColor: window text, highlighted text, inactive caption). Elsewhere
    // they come from the palette, which has no caption-bar colours, so the inactive caption
    // colour is the palette's highlight of an inactive window: like the caption bar it is the
    // desktop's accent colour dimmed, and it is designed to carry highlighted text, the text
    // colour that scheme pairs with it.
    QColor resolve(const QPalette &desktop) const;
};

struct LookScheme {
    LookColour window;
    LookColour text;
};

inline constexpr LookColour clGray { LookColour::Kind::Fixed, 0xFF808080 };
inline constexpr LookColour clBlack { LookColour::Kind::Fixed, 0xFF000000 };
inline constexpr LookColour clTeal { LookColour::Kind::Fixed, 0xFF008080 };
inline constexpr LookColour clMoneyGreen { LookColour::Kind::Fixed, 0xFFC0DCC0 };
inline constexpr LookColour clWhite { LookColour::Kind::Fixed, 0xFFFFFFFF };
inline constexpr LookColour clNavy { LookColour::Kind::Fixed, 0xFF000080 };
inline constexpr LookColour clYellow { LookColour::Kind::Fixed, 0xFFFFFF00 };
inline constexpr LookColour clWindowText { LookColour::Kind::WindowText };
inline constexpr LookColour clHighlightText { LookColour::Kind::HighlightText };
inline constexpr LookColour clInactiveCaption { LookColour::Kind::InactiveCaption };

inline constexpr int kLookSchemeCount = 7;
inline constexpr std::array<LookScheme, kLookSchemeCount> LookColors = { {
    { clGray, clWindowText },
    { clBlack, clHighlightText },
    { clTeal, clHighlightText },
    { clMoneyGreen, clBlack },
    { clInactiveCaption, clHighlightText },
    { clWhite, clBlack },
    { clNavy, clYellow },
} };

// Controls whose Tag is in one of these ranges take a scheme's text colour.
constexpr bool takesLookTextColour(int tag)
{
    return (tag >= 1 && tag <= 5) || (tag >= 11 && tag <= 25);
}
