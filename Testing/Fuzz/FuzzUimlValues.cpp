// Markup value texts: the input is split at line breaks and NUL bytes into
// texts, and each is read as a colour (numeric notations, then colour names)
// and resolved as an image source (atlas path and sub-image name) against a
// theme with one alias. A colour text that is not understood must leave
// white; a resolved source has both pieces, each within its field, and a
// name without white space, and a failed one leaves the name empty.
#include "FuzzSupport.h"

#include "KivUI/Theme.h"
#include "KivUIML/Elements/ColorText.h"
#include "KivUIML/Elements/ImageElement.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// The fields are exactly their size on the heap, so a write past them is
// caught.
void checkImageSource(const std::string& text)
{
    const auto path = std::make_unique<char[]>(Kiv::UI::kImageSourceFieldSize);
    const auto name = std::make_unique<char[]>(Kiv::UI::kImageSourceFieldSize);
    const bool resolved = Kiv::UI::resolveImageSource(text.c_str(), path.get(), name.get());
    const size_t nameLength = strnlen(name.get(), Kiv::UI::kImageSourceFieldSize);
    const size_t pathLength = strnlen(path.get(), Kiv::UI::kImageSourceFieldSize);
    if (nameLength >= Kiv::UI::kImageSourceFieldSize || pathLength >= Kiv::UI::kImageSourceFieldSize)
        __builtin_trap();
    if (!resolved) {
        if (nameLength != 0)
            __builtin_trap();
        return;
    }
    if (nameLength == 0 || pathLength == 0 || std::strpbrk(name.get(), " \t\n\r\v\f"))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::UI::createThemeRegistry();
    if (Kiv::UI::Theme* theme = Kiv::UI::registerTheme(1))
        theme->setResource("icons", "ui/hud/icons");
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
        checkImageSource(text);
        start = end + 1;
    }
    return 0;
}
