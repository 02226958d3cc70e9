// The small text parsers, the first byte choosing one: ISO 8601 time stamps,
// colours, system versions, numbers.
#include "FuzzSupport.h"

#include "KivBase/Strings/TextParse.h"
#include "KivBase/Time/DateTime.h"
#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"

#include <cmath>

// Feeds one input to one parser per call, and only the colour case checks an answer; the other
// cases just have to return.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before it is read; a single byte is enough and gives an empty
    // text.
    if (size < 1)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        const double seconds = Kiv::Base::parseDateTime(text.c_str());
        // NaN marks a text with no time, so only real numbers reach the formatter.
        if (!std::isnan(seconds)) {
            char formatted[64];
            Kiv::Base::formatLocalTime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", seconds);
        }
        break;
    }
    case 1: {
        Kiv::Base::Rgba8 colour{};
        // A refused text must leave opaque black, 0, 0, 0, 255; a leftover red of 18 would trap.
        if (!Kiv::Base::parseColor(colour, text.c_str()) &&
            (colour.red || colour.green || colour.blue || colour.alpha != 255))
            __builtin_trap();
        break;
    }
    case 2: {
        uint8_t version[3] = {};
        Kiv::GameEntry::parseSystemVersion(text.c_str(), version);
        break;
    }
    // Takes remainder 3, for example a first byte of 7.
    default: {
        bool ok = false;
        Kiv::Base::parseInt(text.c_str(), ok);
        Kiv::Base::strToInt(text.c_str());
        Kiv::Base::strToFloat(text.c_str());
        break;
    }
    }
    return 0;
}
