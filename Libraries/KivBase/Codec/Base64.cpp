/*
 * Converts bytes to Base64 text and back, using one alphabet string and a 256-entry decode table
 * built from it at compile time. Encoding packs three bytes into 24 bits and writes them as four
 * 6-bit characters; the String variant sizes its output first, then runs the same encoder.
 * Decoding classifies each character through the table, collects four values and writes three
 * bytes. Its String variant decodes into a scratch array, terminates it and assigns from there.
 */
#include "KivBase/Codec/Base64.h"

#include "KivBase/Memory/Memory.h"

#include <array>

namespace Kiv::Base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decoding classes: 0..63 alphabet values, then these.
constexpr uint8_t kPad = 64;
constexpr uint8_t kSpace = 65;
constexpr uint8_t kInvalid = 66;

constexpr std::array<uint8_t, 256> makeDecodeTable()
{
    std::array<uint8_t, 256> table{};
    // A zero entry would decode as the letter A, so all bytes start as invalid before the known
    // ones are set.
    for (auto& entry : table)
        entry = kInvalid;
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    table['='] = kPad;
    for (uint8_t ch : {0, 9, 10, 12, 13, 32})
        table[ch] = kSpace;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

// Takes the 24 bits from the top, six at a time: "Man" is 77, 97, 110, which splits into 19, 22,
// 5, 46 and gives "TWFu".
inline void encodeGroup(char* out, uint32_t bits)
{
    out[0] = kAlphabet[(bits >> 18) & 63];
    out[1] = kAlphabet[(bits >> 12) & 63];
    out[2] = kAlphabet[(bits >> 6) & 63];
    out[3] = kAlphabet[bits & 63];
}

inline uint32_t load3(const uint8_t* in)
{
    return (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
}

} // namespace

uint32_t base64Encode(char* out, const void* data, uint32_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    char* const start = out;
    uint32_t left = count;
    // Main loop: 12 input bytes to 16 characters per step.
    for (; left >= 12; left -= 12, in += 12, out += 16) {
        encodeGroup(out, load3(in));
        encodeGroup(out + 4, load3(in + 3));
        encodeGroup(out + 8, load3(in + 6));
        encodeGroup(out + 12, load3(in + 9));
    }
    for (; left >= 3; left -= 3, in += 3, out += 4)
        encodeGroup(out, load3(in));
    if (left == 1) {
        // encodeGroup stores all four characters, so the padding must overwrite the last ones
        // afterwards: the single byte 77 gives "TQAA", then "TQ==".
        encodeGroup(out, uint32_t(in[0]) << 16);
        out[2] = '=';
        out[3] = '=';
        out += 4;
    } else if (left == 2) {
        encodeGroup(out, (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8));
        out[3] = '=';
        out += 4;
    }
    return static_cast<uint32_t>(out - start);
}

uint32_t base64EncodeString(String& out, const void* data, uint32_t count)
{
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters. The text must have this
    // size before the encoder writes through data().
    out.resize((static_cast<size_t>(count) + 2) / 3 * 4);
    return base64Encode(out.data(), data, count);
}

// Rounding down is enough for base64DecodeInto, because each of its writes uses up at least four
// characters and stores at most three bytes.
uint32_t base64DecodedSize(uint32_t count) { return count / 4 * 3; }

uint32_t base64DecodeInto(void* out, const char* text, uint32_t count, bool skipWhiteSpace, bool skipInvalid)
{
    uint8_t* const start = static_cast<uint8_t*>(out);
    uint8_t* write = start;
    uint32_t group[4];
    int filled = 0;
    bool padded = false;

    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t value = kDecode[static_cast<uint8_t>(text[i])];
        if (value < 64) {
            // After padding, a further alphabet character ends decoding, so concatenated padded
            // texts yield only the first one.
            if (padded)
                break;
            group[filled++] = value;
            if (filled == 4) {
                const uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
                write[0] = static_cast<uint8_t>(bits >> 16);
                write[1] = static_cast<uint8_t>(bits >> 8);
                write[2] = static_cast<uint8_t>(bits);
                write += 3;
                filled = 0;
            }
        } else if (value == kSpace) {
            if (!skipWhiteSpace && !skipInvalid)
                break;
        } else if (value == kInvalid) {
            if (!skipInvalid)
                break;
        } else if (filled == 3) {
            // Three values and "=" carry 16 data bits: "TWE=" is 19, 22, 4 and gives the bytes 77,
            // 97.
            const uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6);
            write[0] = static_cast<uint8_t>(bits >> 16);
            write[1] = static_cast<uint8_t>(bits >> 8);
            write += 2;
            filled = 0;
            padded = true;
        } else if (filled == 2 && i + 1 < count && text[i + 1] == '=') {
            // Consumes the second "=", which must follow the first directly, even when white space
            // is skipped elsewhere.
            ++i;
            write[0] = static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4));
            write += 1;
            filled = 0;
            padded = true;
        } else {
            break;
        }
    }
    // One to three values left without padding are dropped: "TWFuTQ" gives three bytes.
    return static_cast<uint32_t>(write - start);
}

uint32_t base64Decode(String& out, const char* text, uint32_t count, bool skipWhiteSpace, bool skipInvalid)
{
    // The extra byte holds the terminator that assign() needs to find the end.
    const size_t size = static_cast<size_t>(base64DecodedSize(count)) + 1;
    char* scratch = static_cast<char*>(memAllocArray(size));
    if (!scratch) {
        out.clear();
        return 0;
    }
    const uint32_t decoded = base64DecodeInto(scratch, text, count, skipWhiteSpace, skipInvalid);
    scratch[decoded] = '\0';
    out.assign(scratch);
    memFreeArray(scratch);
    return decoded;
}

} // namespace Kiv::Base
