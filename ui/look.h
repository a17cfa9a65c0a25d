#pragma once

#include <QColor>
#include <QPalette>

#include <array>
#include <cstdint>

#include "ui/formfacts.h"

// The colour ring of the Look button: seven schemes (ui/formfacts.json), each a window colour and
// a text colour for the tagged controls.

// A colour of the ring: a fixed RGB value or a role of the desktop's palette.
struct LookColour {
    using Kind = formfacts::Role;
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

inline constexpr int kLookSchemeCount = int(std::size(formfacts::kLookSchemes));

constexpr LookColour lookColour(formfacts::Colour c)
{
    return { c.role, c.role == formfacts::Role::Fixed ? QRgb(0xFF000000u | c.rgb) : QRgb(0) };
}

inline constexpr std::array<LookScheme, kLookSchemeCount> LookColors = [] {
    std::array<LookScheme, kLookSchemeCount> out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = { lookColour(formfacts::kLookSchemes[i].window),
            lookColour(formfacts::kLookSchemes[i].text) };
    return out;
}();

// Controls whose Tag is in one of the ranges take a scheme's text colour.
constexpr bool takesLookTextColour(int tag)
{
    for (const auto &range : formfacts::kLookTagRanges)
        if (tag >= range[0] && tag <= range[1])
            return true;
    return false;
}
