// The headless host's event scripts: the whole text parsed, then every line
// on its own.
#include "FuzzSupport.h"

#include "KivGameEntry/Platforms/Linux/EventScript.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::vector<Kiv::GameEntry::HostEvent> events;
    std::string error;
    // A refusal must come with a reason; an empty error would leave the script's author without
    // one.
    if (!Kiv::GameEntry::parseEventScript(text, events, error) && error.empty())
        __builtin_trap();

    size_t start = 0;
    // Uses <= so that the empty piece after a last newline, or an empty input, is parsed too: "a"
    // and a newline give "a", then "". Start then passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Kiv::GameEntry::HostEvent event;
        bool isEvent = false;
        std::string lineError;
        if (!Kiv::GameEntry::parseEventLine(text.substr(start, end - start), event, isEvent, lineError) &&
            lineError.empty())
            __builtin_trap();
        start = end + 1;
    }
    return 0;
}
