#pragma once

// The facts of the window that the form file (FormKVZ_Calcs.ui) does not hold and the
// browser edition needs as well: the window includes this file, and web/make_page.py reads
// it to write the page, so that a change here reaches both. make_page.py reads only what
// stands here as `inline constexpr NAME = VALUE;`, where a value is an integer, a string, an
// enumerator or braces of these; it stops the page's build on anything else.

#include <cstdint>

namespace formfacts {

// --- the colour ring of the Look button ----------------------------------------------------

// A colour of the ring: a fixed RGB value, or a role of the desktop's palette (the RGB value
// is then unused).
enum class Role : std::uint8_t { Fixed, WindowText, HighlightText, InactiveCaption };
struct Colour {
    Role role;
    std::uint32_t rgb;
};
struct Scheme {
    Colour window;
    Colour text;
};

// Seven schemes, each a window colour and a text colour for the tagged controls. The first
// is the form's own (its grey is the form's window colour in FormKVZ_Calcs.ui).
inline constexpr int kLookSchemeCount = 7;
inline constexpr Scheme kLookSchemes[kLookSchemeCount] = {
    { { Role::Fixed, 0x808080 }, { Role::WindowText, 0 } },
    { { Role::Fixed, 0x000000 }, { Role::HighlightText, 0 } },
    { { Role::Fixed, 0x008080 }, { Role::HighlightText, 0 } },
    { { Role::Fixed, 0xC0DCC0 }, { Role::Fixed, 0x000000 } },
    { { Role::InactiveCaption, 0 }, { Role::HighlightText, 0 } },
    { { Role::Fixed, 0xFFFFFF }, { Role::Fixed, 0x000000 } },
    { { Role::Fixed, 0x000080 }, { Role::Fixed, 0xFFFF00 } },
};

// Controls whose Tag is in one of these ranges (first, last) take a scheme's text colour.
inline constexpr int kLookTagRanges[2][2] = { { 1, 5 }, { 11, 25 } };

// --- the window's text -----------------------------------------------------------------------

// Faces tried in turn. Where Tahoma is missing, Liberation Sans (Arial's metrics, with
// Greek) sets the form's captions at Tahoma's widths: at 11 pixels "Σύνολο με ΦΠΑ: 58,95"
// is 111 pixels against Tahoma's 110, so five-digit amounts still end inside the window.
// Helvetica and Roboto, a Mac's and an Android phone's, come before DejaVu Sans Condensed,
// the narrowest of Linux's usual faces; DejaVu Sans, the usual Linux default, is a tenth
// wider and would push the amounts out.
inline constexpr const char *kFaces[] = { "Tahoma", "Liberation Sans", "Arial", "Helvetica",
    "Roboto", "DejaVu Sans Condensed", "FreeSans", "DejaVu Sans" };
inline constexpr int kFontPixelSize = 11;

// --- the program's name ---------------------------------------------------------------------

// The application's title: its taskbar and task-switcher entry, the window's icon text, the
// page's short name and the line of a closed page.
inline constexpr const char *kApplicationTitle = "KVZ_Calculator";

// --- the message boxes ---------------------------------------------------------------------

inline constexpr const char *kErrorCaption = "Error";
inline constexpr const char *kInformationCaption = "Information";

// --- the position statement window -----------------------------------------------------------

inline constexpr const char *kStatementCaption = "Να ξεκαθαρίσουμε κάτι...";
// 640 × 540 outside. Until the window manager tells its frame, a fixed dialog frame (3-pixel
// borders, an 18-pixel caption) is assumed, which leaves the client area for the memo and the
// button. Places are x, y, width, height in the client area.
inline constexpr int kStatementOuterSize[2] = { 640, 540 };
inline constexpr int kStatementFrameBorder = 3;
inline constexpr int kStatementFrameCaption = 18;
inline constexpr int kStatementPoints = 8;
inline constexpr int kStatementMemo[4] = { 16, 8, 600, 420 };
inline constexpr std::uint32_t kStatementMemoColour = 0xFFFF00;
inline constexpr int kStatementMemoPoints = 12;
inline constexpr int kStatementOK[4] = { 280, 456, 80, 25 };

} // namespace formfacts
