#pragma once

#include <QString>

#include <utility>

// Shows what escaped a handler in the application's error box: the stop icon, the
// application's name as its caption, the message and one OK. The event loop goes on.
void reportFailure(const QString &message);

// The same for the exception being handled: its what(), or "Unknown error" for one that is
// no std::exception. Call it only from inside a catch block.
void reportCaughtFailure();

// A handler that reports what escapes it (reportFailure) and returns, the rest of it
// skipped. The application catches such errors in its event dispatch too, but an exception
// cannot always get there: where Qt itself is built without unwind tables (Debian's Qt on
// 32-bit ARM) it cannot pass Qt's frames and would end the program. So every handler the
// window binds catches at its own edge, before Qt's frames.
template <class Handler> auto guarded(Handler handler)
{
    // Callable with exactly what the handler takes, so that Qt passes it as many of a
    // signal's arguments as the handler wants.
    return [handler](auto &&...args) -> decltype(std::declval<Handler &>()(
                                                     std::forward<decltype(args)>(args)...),
                                         void()) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            reportCaughtFailure();
        }
    };
}
