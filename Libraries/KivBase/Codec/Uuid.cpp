#include "KivBase/Codec/Uuid.h"

#include <cstdlib>

namespace Kiv::Base {

// rand() gives identifiers that are unique enough to tell installs, sessions
// and requests apart; they are predictable and must never serve as secrets.
namespace {

template <class Draw>
void writeUuidWith(char out[kUuidTextSize], Draw draw)
{
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr char kVariant[] = "89ab";
    for (int i = 0; i < 36; ++i)
        out[i] = kHex[draw() % 16];
    out[8] = '-';
    out[13] = '-';
    out[18] = '-';
    out[23] = '-';
    out[14] = '4';
    out[19] = kVariant[draw() % 4];
    out[36] = '\0';
}

} // namespace

void writeUuid(char out[kUuidTextSize])
{
    writeUuidWith(out, [] { return unsigned(std::rand()); });
}

String UuidSource::next()
{
    char text[kUuidTextSize];
    writeUuidWith(text, [this] { return unsigned(mGenerator()); });
    return String(text, 36);
}

String makeUuid()
{
    char text[kUuidTextSize];
    writeUuid(text);
    return String(text, 36);
}

} // namespace Kiv::Base
