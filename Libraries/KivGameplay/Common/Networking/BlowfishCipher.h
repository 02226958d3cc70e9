#pragma once
// Blowfish with 16 rounds and the standard key schedule, each 8-byte block
// on its own. The two 32-bit halves of a block are read and written
// little-endian (the published test vectors use big-endian halves).
#include <cstdint>

namespace Kiv::Gameplay {

class BlowfishCipher {
public:
    static constexpr uint32_t kBlockSize = 8;
    static constexpr uint32_t kMinKeySize = 1;
    static constexpr uint32_t kMaxKeySize = 56;

    // Starts cleared (every word zero): not usable until keyed.
    BlowfishCipher();
    // Clears the state.
    ~BlowfishCipher();
    BlowfishCipher(const BlowfishCipher&) = delete;
    BlowfishCipher& operator=(const BlowfishCipher&) = delete;

    // Every word of the state back to zero.
    void reset();
    // Runs the key schedule from the initial tables. False, with the state
    // cleared, for a key shorter than 1 or longer than 56 bytes.
    bool setKey(const uint8_t* key, uint32_t length);
    bool isKeyed() const { return mbKeyed; }

    // The length rounded up to whole blocks.
    static uint32_t encodedSize(uint32_t length) { return (length + kBlockSize - 1) & ~(kBlockSize - 1); }
    static uint32_t decodedSize(uint32_t length) { return length; }

    // Copies the source (it may be the destination), pads it with zeros to
    // whole blocks and enciphers every block; answers the padded length.
    uint32_t encode(const uint8_t* source, uint32_t length, uint8_t* destination) const;
    // False, writing nothing, when the length is not whole blocks; else the
    // deciphered bytes (as many as the source) are in the destination.
    bool decode(const uint8_t* source, uint32_t length, uint8_t* destination) const;

    // One block of two halves, in place.
    void encipher(uint32_t& left, uint32_t& right) const;
    void decipher(uint32_t& left, uint32_t& right) const;

    // The state, for checks that two ciphers were keyed alike.
    bool sameState(const BlowfishCipher& other) const;

private:
    uint32_t mP[18];
    uint32_t mS[4][256];
    bool mbKeyed = false;
};

} // namespace Kiv::Gameplay
