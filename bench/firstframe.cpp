// Time from launching a program to its first painted frame on an X server without a window
// manager, seen from outside the program, so that any desktop program can be measured the
// same way. The clock starts just before the launch; the frame is the first look at the
// screen in which a window of the program's shows more than one colour. The program is then
// killed, and its peak memory (up to that frame) is read from the kernel.
//
//     firstframe PROGRAM [ARGUMENTS...]
//
// Prints "first-frame-ms T peak-mib M". Exit status 0, or 2 when the program ended or showed
// nothing within 20 seconds.

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

struct Area {
    int x, y, width, height;
};

// Whether the screen shows more than one colour inside the area, looked at along 16 rows
// spread over it: reading the whole area at every look would keep the X server from the
// program's own requests for a millisecond each time. The rows are asked for together and
// answered in one round.
bool painted(xcb_connection_t *c, xcb_window_t root, const Area &a)
{
    constexpr int kRows = 16;
    xcb_get_image_cookie_t cookies[kRows];
    for (int row = 0; row < kRows; ++row) {
        const int y = a.y + (2 * row + 1) * a.height / (2 * kRows);
        cookies[row] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(a.x), int16_t(y),
            uint16_t(a.width), 1, ~0u);
    }
    bool seen = false;
    uint32_t first = 0;
    bool haveFirst = false;
    for (const xcb_get_image_cookie_t &cookie : cookies) {
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(c, cookie, nullptr));
        if (!image || seen)
            continue;
        const int length = xcb_get_image_data_length(image.get()) / 4;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
        for (int i = 0; i < length && !seen; ++i) {
            if (!haveFirst) {
                first = pixels[i];
                haveFirst = true;
            }
            seen = pixels[i] != first;
        }
    }
    return seen;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: firstframe PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "firstframe: no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        std::fprintf(stderr, "firstframe: the screen must have 24-bit colour\n");
        return 2;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const Clock::time_point launched = Clock::now();
    // What the program prints is not this program's report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[1], &quiet, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "firstframe: cannot start %s\n", argv[1]);
        return 2;
    }

    // The program's windows as they are mapped; each is looked at until one shows a frame.
    std::vector<Area> shown;
    Clock::time_point framed {};
    const Clock::time_point deadline = launched + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                Reply<xcb_get_geometry_reply_t> g(
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr));
                if (g && g->width > 1 && g->height > 1)
                    shown.push_back({ g->x, g->y, g->width, g->height });
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            break;
        bool seen = false;
        for (const Area &a : shown)
            seen = seen || painted(c, root, a);
        if (seen) {
            framed = Clock::now();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "firstframe: %s ended before showing a frame\n", argv[1]);
            return 2;
        }
        // Looking costs the server time the program may be waiting for: not more often.
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(c);
    if (framed == Clock::time_point {}) {
        std::fprintf(stderr, "firstframe: %s showed no frame in 20 s\n", argv[1]);
        return 2;
    }
    const double ms = std::chrono::duration<double, std::milli>(framed - launched).count();
    std::printf("first-frame-ms %.2f peak-mib %.2f\n", ms, double(usage.ru_maxrss) / 1024.0);
    return 0;
}
