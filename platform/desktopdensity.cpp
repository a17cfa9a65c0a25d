/*
 * Turns the desktop's text density into QT_SCALE_FACTOR. followDesktopDensity rules out cases by
 * environment variables first, then fetches the resource string from the X root window over a
 * short-lived connection of its own and hands it to densityScaleToAsk, which gets the number from
 * xftDpi. Those two work on text alone and are built with or without XCB. The variable has to be
 * set before Qt's application object reads it.
 */
#include "platform/desktopdensity.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(KVZ_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

#include <charconv>
#include <cmath>

std::optional<double> xftDpi(std::string_view resources)
{
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        // The last line may lack a newline: end is then npos, and end + 1 would wrap to 0 and read
        // the same text for ever.
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        constexpr std::string_view kName = "Xft.dpi:";
        if (line.substr(0, kName.size()) != kName)
            continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        double value = 0;
        // from_chars ignores the locale and stops at the first character that does not fit, so
        // "144 dpi" gives 144. It also accepts "inf" and "nan", which the next check drops.
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error == std::errc() && std::isfinite(value) && value > 0)
            dpi = value; // the last one counts, as for the X resource database
    }
    return dpi;
}

std::optional<double> densityScaleToAsk(std::string_view resources)
{
    const std::optional<double> dpi = xftDpi(resources);
    // A density of exactly 768 still passes and gives 8.
    if (!dpi || *dpi <= 96.0 || *dpi > 96.0 * 8)
        return std::nullopt;
    // Qt reads the line written as "Xft.dpi:" and a tab, and scales by it itself.
    for (std::size_t at = 0; at != std::string_view::npos;) {
        if (resources.substr(at, 9) == std::string_view("Xft.dpi:\t", 9))
            return std::nullopt;
        at = resources.find('\n', at);
        if (at != std::string_view::npos)
            ++at;
    }
    return *dpi / 96.0;
}

void followDesktopDensity()
{
#if defined(KVZ_HAVE_XCB)
    for (const char *variable : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI" }) {
        if (qEnvironmentVariableIsSet(variable))
            return;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    if (platform.isEmpty() && qgetenv("XDG_SESSION_TYPE") == "wayland"
        && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return; // Qt draws through Wayland there, which tells it the scale itself
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return;

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    std::string resources;
    if (const xcb_setup_t *setup = xcb_get_setup(connection)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        // The length counts 32-bit units, so up to 256 KiB is read. An error gives a null reply;
        // resources then stays empty and no scale is asked for.
        auto *reply = xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                XCB_ATOM_STRING, 0, 1 << 16),
            nullptr);
        if (reply) {
            resources.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                std::size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
    }
    xcb_disconnect(connection);

    // A density of 144 gives "1.5" and one of 100 gives "1.04167", with a point in any locale.
    if (const std::optional<double> scale = densityScaleToAsk(resources))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(*scale, 'g', 6));
#endif
}
