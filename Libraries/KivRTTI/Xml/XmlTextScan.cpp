#include "KivRTTI/Xml/XmlTextScan.h"

#include <cstring>

namespace Kiv::Base {

namespace {

constexpr int kTabSize = 4;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// TinyXML starts an element at '<' followed by a letter, '_' or any byte from
// 127 up; anything else it reads as an unknown node up to the next '>'.
bool startsElementName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    return length - at >= prefixLength && std::memcmp(text + at, prefix, prefixLength) == 0;
}

// Offset just past the first occurrence of what at or after from, or length.
size_t skipPast(const char* text, size_t length, size_t from, const char* what)
{
    const size_t whatLength = std::strlen(what);
    for (size_t at = from; at + whatLength <= length; ++at) {
        const void* hit = std::memchr(text + at, what[0], length - at);
        if (hit == nullptr)
            break;
        at = static_cast<size_t>(static_cast<const char*>(hit) - text);
        if (length - at >= whatLength && std::memcmp(text + at, what, whatLength) == 0)
            return at + whatLength;
    }
    return length;
}

// Offset of the '>' closing a start tag that begins at from, or length when
// the text ends first. A quote right after '=' (blanks allowed) opens a value
// that runs to the same quote, as TinyXML reads attribute values.
size_t startTagEnd(const char* text, size_t length, size_t from)
{
    bool afterEquals = false;
    size_t at = from;
    while (at < length && text[at] != '>') {
        const char c = text[at];
        if (c == '=') {
            afterEquals = true;
        } else if (afterEquals && (c == '"' || c == '\'')) {
            const void* close = std::memchr(text + at + 1, c, length - at - 1);
            if (close == nullptr)
                return length;
            at = static_cast<size_t>(static_cast<const char*>(close) - text);
            afterEquals = false;
        } else if (!isBlank(c)) {
            afterEquals = false;
        }
        ++at;
    }
    return at;
}

} // namespace

XmlTextPosition xmlTextPosition(const char* text, size_t offset)
{
    XmlTextPosition position{1, 1};
    size_t at = 0;
    while (at < offset) {
        const char c = text[at];
        if (c == '\n' || c == '\r') {
            ++position.row;
            position.column = 1;
            ++at;
            const char pair = c == '\n' ? '\r' : '\n';
            if (at < offset && text[at] == pair)
                ++at;
        } else if (c == '\t') {
            const int column = position.column - 1;
            position.column = (column / kTabSize + 1) * kTabSize + 1;
            ++at;
        } else {
            ++position.column;
            ++at;
        }
    }
    return position;
}

size_t xmlFindTooDeep(const char* text, size_t length, uint32_t maxDepth)
{
    uint32_t depth = 0;
    size_t at = 0;
    while (at < length) {
        const void* open = std::memchr(text + at, '<', length - at);
        if (open == nullptr)
            break;
        const size_t tag = static_cast<size_t>(static_cast<const char*>(open) - text);
        if (startsWith(text, length, tag, "<!--")) {
            at = skipPast(text, length, tag + 4, "-->");
        } else if (startsWith(text, length, tag, "<![CDATA[")) {
            at = skipPast(text, length, tag + 9, "]]>");
        } else if (startsWith(text, length, tag, "</")) {
            if (depth > 0)
                --depth;
            at = skipPast(text, length, tag + 2, ">");
        } else if (tag + 1 < length && startsElementName(text[tag + 1])) {
            const size_t end = startTagEnd(text, length, tag + 1);
            if (end >= length)
                break; // the tag never closes; TinyXML stops there
            if (text[end - 1] != '/' && ++depth > maxDepth)
                return tag;
            at = end + 1;
        } else {
            // Declarations, processing instructions, "<!" nodes and stray '<'.
            at = skipPast(text, length, tag + 1, ">");
        }
    }
    return SIZE_MAX;
}

} // namespace Kiv::Base
