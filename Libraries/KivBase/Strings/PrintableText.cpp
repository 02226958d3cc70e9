/*
 * Builds the shown text byte by byte; the limit counts input bytes, so the result can be four
 * times as long.
 */
#include "KivBase/Strings/PrintableText.h"

#include <cstdio>

namespace Kiv::Base {

std::string printableText(const std::string& text, size_t maxBytes)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            shown += char(c);
            continue;
        }
        // Four characters and the terminator: a newline becomes \x0a.
        char escaped[5];
        std::snprintf(escaped, sizeof(escaped), "\\x%02x", unsigned(c));
        shown += escaped;
    }
    return shown;
}

} // namespace Kiv::Base
