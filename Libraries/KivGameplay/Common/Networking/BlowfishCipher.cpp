/*
 * Enciphers and deciphers byte buffers in 8-byte blocks with tables derived from a key. setKey
 * must succeed first: it mixes the key into the initial tables and then runs the cipher on its own
 * half-built state to replace every word. The buffer calls split each block into two little-endian
 * halves and pass them to the single-block calls, which only read the tables. Equal plain blocks
 * therefore give equal enciphered blocks under one key.
 */
#include "KivGameplay/Common/Networking/BlowfishCipher.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/BlowfishTables.h"

#include <cstring>
#include <strings.h>

namespace Kiv::Gameplay {

static_assert(kBlowfishRounds == 16, "the rounds below are written out for 16");

namespace {

// Each byte of x picks a word from its own box: 0x01020304 reads s[0][1], s[1][2], s[2][3] and
// s[3][4]. The sums wrap at 32 bits, and the order add, xor, add must stay.
inline uint32_t roundFunction(const uint32_t (&s)[4][256], uint32_t x)
{
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

} // namespace

BlowfishCipher::BlowfishCipher() { reset(); }

BlowfishCipher::~BlowfishCipher() { reset(); }

void BlowfishCipher::reset()
{
    // Not an ordinary memset: the state is key material and must not survive
    // the object, even where the compiler sees no later read.
    explicit_bzero(mP, sizeof(mP));
    explicit_bzero(mS, sizeof(mS));
    mbKeyed = false;
}

bool BlowfishCipher::setKey(const uint8_t* key, uint32_t length)
{
    // Clearing before the checks means a refused key also drops the previous one.
    reset();
    if (!key || length < kMinKeySize || length > kMaxKeySize)
        return false;
    std::memcpy(mS, kBlowfishInitialS, sizeof(mS));
    uint32_t at = 0;
    for (int i = 0; i < kBlowfishRounds + 2; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            // Key bytes enter high byte first and repeat as needed: the key 01 02 03 gives
            // 0x01020301, 0x02030102, 0x03010203 and so on.
            word = word << 8 | key[at];
            at = at + 1 == length ? 0 : at + 1;
        }
        mP[i] = kBlowfishInitialP[i] ^ word;
    }
    uint32_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < kBlowfishRounds + 2; i += 2) {
        // Each call encrypts the previous result with the tables as changed so far, so neither the
        // order nor the carried halves may change. It takes 9 calls for mP and 512 for mS.
        encipher(left, right);
        mP[i] = left;
        mP[i + 1] = right;
    }
    for (auto& box : mS) {
        for (int i = 0; i < 256; i += 2) {
            encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    mbKeyed = true;
    return true;
}

void BlowfishCipher::encipher(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    // Two rounds per step, so the halves never swap places.
    for (int i = 0; i < kBlowfishRounds; i += 2) {
        l ^= mP[i];
        r ^= roundFunction(mS, l);
        r ^= mP[i + 1];
        l ^= roundFunction(mS, r);
    }
    // The halves cross over here, which lets decipher run the same steps with the mP words in
    // reverse order.
    left = r ^ mP[kBlowfishRounds + 1];
    right = l ^ mP[kBlowfishRounds];
}

void BlowfishCipher::decipher(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    for (int i = kBlowfishRounds + 1; i > 1; i -= 2) {
        l ^= mP[i];
        r ^= roundFunction(mS, l);
        r ^= mP[i - 1];
        l ^= roundFunction(mS, r);
    }
    left = r ^ mP[0];
    right = l ^ mP[1];
}

uint32_t BlowfishCipher::encode(const uint8_t* source, uint32_t length, uint8_t* destination) const
{
    // The destination needs room for the padded size, also when working in place: 13 bytes become
    // 16, and 0 stays 0.
    const uint32_t padded = encodedSize(length);
    if (source != destination && length)
        std::memmove(destination, source, length);
    std::memset(destination + length, 0, padded - length);
    for (uint32_t at = 0; at < padded; at += kBlockSize) {
        uint32_t left = Kiv::Base::readU32(destination + at);
        uint32_t right = Kiv::Base::readU32(destination + at + 4);
        encipher(left, right);
        Kiv::Base::writeU32(destination + at, left);
        Kiv::Base::writeU32(destination + at + 4, right);
    }
    return padded;
}

bool BlowfishCipher::decode(const uint8_t* source, uint32_t length, uint8_t* destination) const
{
    if (length % kBlockSize != 0)
        return false;
    for (uint32_t at = 0; at < length; at += kBlockSize) {
        // Both halves are read before either is written, so source and destination may be the same
        // buffer. Zero padding stays in the output; the caller must know the real length.
        uint32_t left = Kiv::Base::readU32(source + at);
        uint32_t right = Kiv::Base::readU32(source + at + 4);
        decipher(left, right);
        Kiv::Base::writeU32(destination + at, left);
        Kiv::Base::writeU32(destination + at + 4, right);
    }
    return true;
}

bool BlowfishCipher::sameState(const BlowfishCipher& other) const
{
    return mbKeyed == other.mbKeyed && std::memcmp(mP, other.mP, sizeof(mP)) == 0 &&
           std::memcmp(mS, other.mS, sizeof(mS)) == 0;
}

} // namespace Kiv::Gameplay
