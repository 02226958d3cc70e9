#pragma once
// Base64 with the standard alphabet of RFC 4648, "=" padding, no line breaks.
// Decoding never fails: malformed input ends it early and the caller sees a
// shorter result.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Base {

// Writes 4 * ceil(count / 3) characters to `out` (no terminator) and returns
// that number.
uint32_t base64Encode(char* out, const void* data, uint32_t count);
// The same text as a String; returns its length.
uint32_t base64EncodeString(String& out, const void* data, uint32_t count);

// count / 4 * 3: the room decoding `count` characters may need.
uint32_t base64DecodedSize(uint32_t count);

// Decodes `count` characters of `text` into `out`, which holds at least
// base64DecodedSize(count) bytes. White space (bytes 0, 9, 10, 12, 13, 32) is
// skipped when either flag is set; other non-alphabet bytes only with
// `skipInvalid`. Returns the number of bytes written.
uint32_t base64DecodeInto(void* out, const char* text, uint32_t count, bool skipWhiteSpace, bool skipInvalid);
// As base64DecodeInto, then assigns the result to `out` as a C text (it ends
// at the first zero byte of the decoded data). Returns the number of bytes
// decoded.
uint32_t base64Decode(String& out, const char* text, uint32_t count, bool skipWhiteSpace, bool skipInvalid);

} // namespace Kiv::Base
