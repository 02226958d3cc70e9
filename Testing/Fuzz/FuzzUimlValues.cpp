// Markup value texts: the input is split at line breaks and NUL bytes into
// texts, and each is read as a colour (numeric notations, then colour names),
// resolved as an image source (atlas path and sub-image name) against a
// theme with one alias, and read as a focus short form ("left,up,right,down").
// A colour text that is not understood must leave white; a resolved source
// has both pieces, each within its field, and a name without white space,
// and a failed one leaves the name empty. A focus text that is refused
// assigns nothing; an accepted one fills its leading fields in text order,
// each a non-empty name without a comma within the length limit, the rest
// kept.
#include "FuzzSupport.h"

#include "KivUI/Theme.h"
#include "KivUIML/Elements/ColorText.h"
#include "KivUIML/Elements/FocusElement.h"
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

void checkFocusText(const std::string& text)
{
    Kiv::UI::FocusElement focus;
    Kiv::Base::String* const fields[4] = {&focus.mLeft, &focus.mUp, &focus.mRight, &focus.mDown};
    for (Kiv::Base::String* field : fields)
        *field = "kept";
    const bool read = focus.setTextContent(text.c_str());
    // The text as the reader sees it, up to the first NUL.
    const std::string seen(text.c_str());
    size_t start = 0;
    bool ended = false;
    uint32_t filled = 0;
    for (Kiv::Base::String* field : fields) {
        if (!read || ended) {
            if (*field != "kept")
                __builtin_trap();
            continue;
        }
        const size_t comma = seen.find(',', start);
        const std::string expected = seen.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (expected.empty()) {
            ended = true;
            if (*field != "kept")
                __builtin_trap();
            continue;
        }
        if (*field != expected || expected.size() > Kiv::UI::FocusElement::kMaxNameLength)
            __builtin_trap();
        ++filled;
        if (comma == std::string::npos)
            ended = true;
        else
            start = comma + 1;
    }
    if (read != (filled > 0))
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
        checkFocusText(text);
        start = end + 1;
    }
    return 0;
}
