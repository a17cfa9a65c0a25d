#pragma once

#include <optional>
#include <string_view>

// An X11 desktop set for a dense screen says so in its resources (Xft.dpi). Qt on X11 scales
// by it only where the line is written exactly as xrdb writes it ("Xft.dpi:" and a tab);
// written with a space, or none, Qt keeps the form at its 96-dpi size. Before the application
// object exists, this asks Qt to scale the whole window by the desktop's density over 96 in
// that case, so that the form is as large as the desktop's other text. At 96 or less, where Qt
// scales by itself, where the user has set a Qt scale variable, or where Qt will not draw on
// X11, nothing changes.
void followDesktopDensity();

// The density that an X resource string (RESOURCE_MANAGER) gives Xft.dpi, if any.
std::optional<double> xftDpi(std::string_view resources);

// The scale factor to ask Qt for, given the X resources: none where Qt scales by them itself
// or there is nothing to scale.
std::optional<double> densityScaleToAsk(std::string_view resources);
