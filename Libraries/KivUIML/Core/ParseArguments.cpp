/*
 * Cuts an argument text into pairs in one forward pass: the outer loop takes a key up to the next
 * "=", the inner one joins blank-separated pieces, and a pair is stored only once its braces
 * balance.
 */
#include "KivUIML/Core/ParseArguments.h"

#include <cstring>

namespace Kiv::UI {

ArgumentMap parseArguments(const char* text)
{
    ArgumentMap arguments;
    if (!text)
        return arguments;
    const char* cursor = text;
    const char* const end = text + std::strlen(text);
    while (cursor < end) {
        const char* equals = static_cast<const char*>(std::memchr(cursor, '=', size_t(end - cursor)));
        if (!equals)
            break; // a key without "=" at the end
        Kiv::Base::String key(cursor, equals);
        Kiv::Base::String value;
        int64_t depth = 0;
        cursor = equals + 1;
        bool stored = false;
        for (;;) {
            const char* blank = static_cast<const char*>(std::memchr(cursor, ' ', size_t(end - cursor)));
            const char* pieceEnd = blank ? blank : end;
            for (const char* c = cursor; c < pieceEnd; ++c)
                depth += *c == '{' ? 1 : *c == '}' ? -1 : 0;
            if (!value.empty())
                value += ' ';
            value.append(cursor, pieceEnd);
            const bool atEnd = !blank;
            cursor = atEnd ? end : blank + 1;
            // For "a={b c} d=1" the piece "{b" leaves depth 1, so the blank is put back and "c}"
            // joined; at depth 0 "{b c}" is stored and "d" starts the next key.
            if (depth == 0) {
                arguments[key] = std::move(value);
                stored = true;
            }
            if (stored || atEnd)
                break;
        }
        // A read that reached the end stops the walk, also after "a=b " with
        // nothing behind the blank.
        if (!stored || cursor >= end)
            break;
    }
    return arguments;
}

} // namespace Kiv::UI
