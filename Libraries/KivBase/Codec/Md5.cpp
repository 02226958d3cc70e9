/*
 * Computes an MD5 digest over data that may arrive in pieces of any size. Each update adds to a
 * 64-bit bit count, completes a partly filled buffer, runs the compression function on whole
 * 64-byte blocks straight from the input, and buffers the rest. Finishing sends padding and the
 * message length through the same update, which empties the buffer, and then writes out the four
 * state words. The hexadecimal conversion uses only the digest it is given, so it needs no
 * context.
 */
#include "KivBase/Codec/Md5.h"

#include <bit>
#include <cstring>

namespace Kiv::Base {

// transform copies message bytes straight into words, which is right only on a little-endian host;
// storeLittle works by shifts and does not depend on this.
static_assert(std::endian::native == std::endian::little, "MD5 words are read in host order");

namespace {

// Upper-case digits start at 0 and lower-case ones at 16, so toHex selects a case by offset alone.
constexpr char kHexDigits[] = "0123456789ABCDEF0123456789abcdef";

// n must lie in 1..31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Picks bits of y where x is set and bits of z elsewhere, without needing a complement of x.
inline uint32_t fF(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The same selection with z as the selector: x where z is set, otherwise y.
inline uint32_t fG(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t fH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t fI(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Only `a` changes. Callers rotate the argument order instead of moving values between variables,
// so four successive steps renew all four words.
template <uint32_t (*F)(uint32_t, uint32_t, uint32_t)>
inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant, int shift)
{
    a = rotl(a + F(b, c, d) + word + constant, shift) + b;
}

// The compression function over one 64-byte block, read from `block` at any
// alignment (memcpy per word, which compiles to plain loads).
void transform(uint32_t state[4], const uint8_t* block)
{
    uint32_t x[16];
    std::memcpy(x, block, sizeof(x));
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // The first round takes the words in order. Every step reads results of the steps before it,
    // so the sequence cannot be rearranged.
    step<fF>(a, b, c, d, x[0], 0xd76aa478, 7);
    step<fF>(d, a, b, c, x[1], 0xe8c7b756, 12);
    step<fF>(c, d, a, b, x[2], 0x242070db, 17);
    step<fF>(b, c, d, a, x[3], 0xc1bdceee, 22);
    step<fF>(a, b, c, d, x[4], 0xf57c0faf, 7);
    step<fF>(d, a, b, c, x[5], 0x4787c62a, 12);
    step<fF>(c, d, a, b, x[6], 0xa8304613, 17);
    step<fF>(b, c, d, a, x[7], 0xfd469501, 22);
    step<fF>(a, b, c, d, x[8], 0x698098d8, 7);
    step<fF>(d, a, b, c, x[9], 0x8b44f7af, 12);
    step<fF>(c, d, a, b, x[10], 0xffff5bb1, 17);
    step<fF>(b, c, d, a, x[11], 0x895cd7be, 22);
    step<fF>(a, b, c, d, x[12], 0x6b901122, 7);
    step<fF>(d, a, b, c, x[13], 0xfd987193, 12);
    step<fF>(c, d, a, b, x[14], 0xa679438e, 17);
    step<fF>(b, c, d, a, x[15], 0x49b40821, 22);

    // Word index advances by 5 modulo 16, starting at 1.
    step<fG>(a, b, c, d, x[1], 0xf61e2562, 5);
    step<fG>(d, a, b, c, x[6], 0xc040b340, 9);
    step<fG>(c, d, a, b, x[11], 0x265e5a51, 14);
    step<fG>(b, c, d, a, x[0], 0xe9b6c7aa, 20);
    step<fG>(a, b, c, d, x[5], 0xd62f105d, 5);
    step<fG>(d, a, b, c, x[10], 0x02441453, 9);
    step<fG>(c, d, a, b, x[15], 0xd8a1e681, 14);
    step<fG>(b, c, d, a, x[4], 0xe7d3fbc8, 20);
    step<fG>(a, b, c, d, x[9], 0x21e1cde6, 5);
    step<fG>(d, a, b, c, x[14], 0xc33707d6, 9);
    step<fG>(c, d, a, b, x[3], 0xf4d50d87, 14);
    step<fG>(b, c, d, a, x[8], 0x455a14ed, 20);
    step<fG>(a, b, c, d, x[13], 0xa9e3e905, 5);
    step<fG>(d, a, b, c, x[2], 0xfcefa3f8, 9);
    step<fG>(c, d, a, b, x[7], 0x676f02d9, 14);
    step<fG>(b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Word index advances by 3 modulo 16, starting at 5.
    step<fH>(a, b, c, d, x[5], 0xfffa3942, 4);
    step<fH>(d, a, b, c, x[8], 0x8771f681, 11);
    step<fH>(c, d, a, b, x[11], 0x6d9d6122, 16);
    step<fH>(b, c, d, a, x[14], 0xfde5380c, 23);
    step<fH>(a, b, c, d, x[1], 0xa4beea44, 4);
    step<fH>(d, a, b, c, x[4], 0x4bdecfa9, 11);
    step<fH>(c, d, a, b, x[7], 0xf6bb4b60, 16);
    step<fH>(b, c, d, a, x[10], 0xbebfbc70, 23);
    step<fH>(a, b, c, d, x[13], 0x289b7ec6, 4);
    step<fH>(d, a, b, c, x[0], 0xeaa127fa, 11);
    step<fH>(c, d, a, b, x[3], 0xd4ef3085, 16);
    step<fH>(b, c, d, a, x[6], 0x04881d05, 23);
    step<fH>(a, b, c, d, x[9], 0xd9d4d039, 4);
    step<fH>(d, a, b, c, x[12], 0xe6db99e5, 11);
    step<fH>(c, d, a, b, x[15], 0x1fa27cf8, 16);
    step<fH>(b, c, d, a, x[2], 0xc4ac5665, 23);

    // Word index advances by 7 modulo 16, starting at 0.
    step<fI>(a, b, c, d, x[0], 0xf4292244, 6);
    step<fI>(d, a, b, c, x[7], 0x432aff97, 10);
    step<fI>(c, d, a, b, x[14], 0xab9423a7, 15);
    step<fI>(b, c, d, a, x[5], 0xfc93a039, 21);
    step<fI>(a, b, c, d, x[12], 0x655b59c3, 6);
    step<fI>(d, a, b, c, x[3], 0x8f0ccc92, 10);
    step<fI>(c, d, a, b, x[10], 0xffeff47d, 15);
    step<fI>(b, c, d, a, x[1], 0x85845dd1, 21);
    step<fI>(a, b, c, d, x[8], 0x6fa87e4f, 6);
    step<fI>(d, a, b, c, x[15], 0xfe2ce6e0, 10);
    step<fI>(c, d, a, b, x[6], 0xa3014314, 15);
    step<fI>(b, c, d, a, x[13], 0x4e0811a1, 21);
    step<fI>(a, b, c, d, x[4], 0xf7537e82, 6);
    step<fI>(d, a, b, c, x[11], 0xbd3af235, 10);
    step<fI>(c, d, a, b, x[2], 0x2ad7d2bb, 15);
    step<fI>(b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding to the previous state chains the blocks, so they must be processed in message order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

inline void storeLittle(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace

// The state words are the starting values of RFC 1321; changing one changes the digests.
Md5::Md5()
    : mBitCount{0, 0}
    , mState{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u}
    , mBuffer{}
{
}

void Md5::update(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    const uint32_t length = static_cast<uint32_t>(count);

    // Derives the buffer fill from the count before this call's bytes are added: after 70 bytes,
    // 560 >> 3 is 70, and 70 & 63 leaves 6.
    uint32_t used = (mBitCount[0] >> 3) & 63;
    const uint32_t oldLow = mBitCount[0];
    mBitCount[0] += length << 3;
    // A sum smaller than the old value means the low word wrapped: 0xFFFFFFF8 plus 8 bits gives 0
    // and carries one. The three bits lost by `length << 3` are added to the high word separately.
    if (mBitCount[0] < oldLow)
        ++mBitCount[1];
    mBitCount[1] += length >> 29;

    uint32_t offset = 0;
    if (used) {
        const uint32_t room = 64 - used;
        // Strictly less: input that exactly fills the buffer is transformed at once, so between
        // calls the buffer holds at most 63 bytes.
        if (length < room) {
            std::memcpy(mBuffer + used, input, length);
            return;
        }
        std::memcpy(mBuffer + used, input, room);
        transform(mState, mBuffer);
        offset = room;
    }
    for (; offset + 64 <= length; offset += 64)
        transform(mState, input + offset);
    // The buffer is empty here, so the remaining 0 to 63 bytes go to its start, where the next
    // call's `used` expects them.
    std::memcpy(mBuffer, input + offset, length - offset);
}

void Md5::update(const String& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // The other overload takes a signed 32-bit count, so longer texts go in pieces of 1 GiB;
        // where the cuts fall does not affect the digest.
        const int32_t chunk = left > 0x40000000u ? 0x40000000 : static_cast<int32_t>(left);
        update(data, chunk);
        data += chunk;
        left -= static_cast<size_t>(chunk);
    }
}

void Md5::finish(uint8_t digest[kDigestSize])
{
    uint8_t lengthBytes[8];
    // The length must be saved before padding, because update counts the padding bytes too.
    storeLittle(lengthBytes, mBitCount[0]);
    storeLittle(lengthBytes + 4, mBitCount[1]);

    static constexpr uint8_t kPadding[64] = {0x80};
    const uint32_t used = (mBitCount[0] >> 3) & 63;
    // Pads to 56 modulo 64, leaving room for the 8 length bytes. With 3 bytes used it adds 53;
    // with 60 used it adds 60 and spills into another block. The result is 1 to 64, within
    // kPadding.
    const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    update(kPadding, static_cast<int32_t>(padLength));
    // Completes the last block exactly, so update transforms it before the state is read.
    update(lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        storeLittle(digest + 4 * i, mState[i]);
}

void Md5::toHex(const uint8_t digest[kDigestSize], String& out, int lowerCase)
{
    const char* digits = lowerCase ? kHexDigits + 16 : kHexDigits;
    out.resize(2 * kDigestSize);
    for (int i = 0; i < kDigestSize; ++i) {
        // High half first: 0xA7 becomes "A7" or "a7".
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
}

} // namespace Kiv::Base
