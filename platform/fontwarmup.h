#pragma once

#include <thread>

// Fontconfig reads its configuration (some sixty XML files) and its font caches the first time
// Qt looks for a font: a large part of the start, before the window's first text. This
// starts that reading at once, on a thread of its own, while Qt loads its plugins and connects
// to the display; when Qt comes to fonts, fontconfig is ready. It reads exactly what Qt would:
// through the library Qt is linked to, into its default configuration.
//
// Nothing waits for the thread before the window is built: if it has not finished by then
// (a busy machine), Qt reads the configuration itself, as it always does, and the first of the
// two to finish sets it (fontconfig sets it once, atomically). The thread runs a little below
// the program's priority, so that it takes a core only where one is free. The destructor
// waits for it. Where Qt draws text without fontconfig (Windows) it does nothing. Create it
// once nothing else in the program will set an environment variable before Qt has started.
//
// What it buys: the first paint comes 2.0 ms sooner (95 % of resampled medians: 0.8 to 2.8 ms)
// of about 93 ms, on X11 (Xvfb) on an idle two-core machine, 200 starts with and 200 without
// (bench/startup.py --against, as HACKING describes).
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

private:
    std::thread thread_;
};
