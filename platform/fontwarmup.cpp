#include "platform/fontwarmup.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdlib>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#if defined(__linux__)
    // Fontconfig reads environment variables all through its configuration, and glibc's
    // getenv may misread while another thread unsets a variable. Qt's X11 start unsets
    // DESKTOP_STARTUP_ID when a launcher set it (the session manager's DESKTOP_AUTOSTART_ID
    // is taken alike): then Qt reads the configuration itself, as usual.
    if (std::getenv("DESKTOP_STARTUP_ID") || std::getenv("DESKTOP_AUTOSTART_ID"))
        return;
    // Qt's own fontconfig, loaded with Qt; none is loaded here where Qt does without it.
    void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"))) {
        try {
            thread_ = std::thread([init, library] {
                // On Linux a thread has a priority of its own: this one yields to the program's
                // main thread and to the display server.
                setpriority(PRIO_PROCESS, 0, 5);
                init();
                dlclose(library);
            });
            return;
        } catch (...) {
            // No thread to be had: Qt reads the configuration itself, as usual.
        }
    }
    dlclose(library);
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}
