/*
 * Percent-escapes text byte by byte, so a multi-byte UTF-8 character becomes several escapes and
 * an existing "%" becomes "%25".
 */
#include "KivBase/Codec/UrlEscape.h"

namespace Kiv::Base {

namespace {

bool isUnreserved(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '.' || ch == '_' || ch == '~';
}

} // namespace

String urlEscape(const String& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    String escaped;
    // Worst case: every byte grows to three characters.
    escaped.reserve(text.size() * 3);
    for (char raw : text) {
        // Keeps bytes above 127 from giving negative indexes into kHex.
        const unsigned char ch = static_cast<unsigned char>(raw);
        if (isUnreserved(ch)) {
            escaped += raw;
        } else {
            escaped += '%';
            escaped += kHex[ch >> 4];
            escaped += kHex[ch & 15];
        }
    }
    return escaped;
}

} // namespace Kiv::Base
