// Markup value texts: the input is split at line breaks and NUL bytes into
// texts, and each is read as a colour (numeric notations, then colour names).
// A text that is not understood must leave white.
#include "FuzzSupport.h"

#include "KivUIML/Elements/ColorText.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Kiv::Fuzz::asString(data, size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find_first_of(std::string("\n\0", 2), start);
        if (end == std::string::npos)
            end = input.size();
        const std::string text = input.substr(start, end - start);
        Kiv::Base::Color colour{0x12345678u};
        if (!Kiv::UI::parseColorText(text.c_str(), colour) && colour.mValue != 0xffffffffu)
            __builtin_trap();
        start = end + 1;
    }
    return 0;
}
