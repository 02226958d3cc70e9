#pragma once
// MD5 digest (RFC 1321) with its hexadecimal text. Used for content digests
// and hashed names, never for security.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Base {

class Md5 {
public:
    static constexpr int kDigestSize = 16;

    Md5();

    // Adds `count` bytes; a count of 0 or less adds nothing.
    void update(const void* data, int32_t count);
    void update(const String& text);
    // Pads, appends the bit length and writes the 16-byte digest. The context
    // is spent afterwards.
    void finish(uint8_t digest[kDigestSize]);

    // 32 hexadecimal digits; `lowerCase` 0 gives upper case, anything else
    // lower case.
    static void toHex(const uint8_t digest[kDigestSize], String& out, int lowerCase);

private:
    uint32_t mBitCount[2]; // low word first
    uint32_t mState[4];
    uint8_t mBuffer[64];
};

} // namespace Kiv::Base
