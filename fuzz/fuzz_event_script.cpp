// A script of events, as ROBOT_EVENTS hands any file to the library: it is
// read or refused with a line number inside it, never crashes, and what is
// read, written as the window records a session, reads back the same.
#include "program/EventScript.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SessionEvent> events;
    try {
        events = readSession(text);
    } catch (const ScriptError& error) {
        if (error.line() < 1 || error.reason().isEmpty()) std::abort();
        return 0;
    }
    for (SessionEvent& e : events)
        e.line = 0;
    std::vector<SessionEvent> again = readSession(writeSession(events));
    for (SessionEvent& e : again)
        e.line = 0;
    // A wait of no time is no line of the written script.
    std::erase_if(events, [](const SessionEvent& e) {
        return e.kind == SessionEvent::Kind::wait && e.milliseconds == 0;
    });
    if (again != events) std::abort();
    return 0;
}
