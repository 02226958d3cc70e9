#pragma once
// Frames on the game's TCP stream: a u16 little-endian payload length, then
// the payload (one packet), optionally enciphered with Blowfish and then
// padded with zeros to whole 8-byte blocks. No other header, no checksum.
//
// Every frame is at most kMaxFrameSize bytes, length included: the size of a
// client's receive buffer. encode refuses larger frames and decode consumes
// them with an empty payload, so a payload never needs more than
// kMaxPayloadSize bytes of output.
#include <cstdint>
#include <memory>
#include <string_view>

namespace Kiv::Gameplay {

class BlowfishCipher;

class FrameCodec {
public:
    static constexpr uint32_t kLengthSize = 2;
    static constexpr uint32_t kMaxFrameSize = 32768;
    static constexpr uint32_t kMaxPayloadSize = kMaxFrameSize - kLengthSize;

    // Plain until setCipher enables the cipher.
    FrameCodec();
    ~FrameCodec();
    FrameCodec(const FrameCodec&) = delete;
    FrameCodec& operator=(const FrameCodec&) = delete;

    // Disabled: plain frames from now on (true). Enabled: the cipher is keyed
    // from scratch with the key's bytes; false, with the codec left plain,
    // for an empty key or one over 56 bytes.
    bool setCipher(bool enabled, const uint8_t* key, uint32_t keyLength);
    bool setCipher(bool enabled, std::string_view key)
    {
        return setCipher(enabled, reinterpret_cast<const uint8_t*>(key.data()), uint32_t(key.size()));
    }
    bool isEnciphered() const { return mpCipher != nullptr; }
    // The keyed cipher, for checks; null while plain.
    const BlowfishCipher* cipher() const { return mpCipher.get(); }

    // The frame size of a payload: with the cipher the length rounded up to
    // whole blocks, plus the 2 length bytes.
    uint32_t maxEncodedSize(uint32_t payloadLength) const;
    // The payload bytes a frame of this size may decode to: the same number.
    uint32_t decodedSize(uint32_t frameLength) const { return frameLength; }

    // Writes one frame into `out` (at least maxEncodedSize bytes) and its
    // size into `outTotal`. False, writing nothing, when the frame would
    // exceed kMaxFrameSize.
    bool encode(const uint8_t* payload, uint32_t length, uint8_t* out, uint32_t& outTotal) const;

    // The size of the first frame in `bytes` (2 + its length) when it is
    // complete, else 0 (a frame needs at least 3 bytes). With `out` (room for
    // kMaxPayloadSize bytes) the payload is written there and its length
    // stored; the length is 0 for an enciphered frame that is not whole
    // blocks and for a frame over kMaxFrameSize. The caller advances by the
    // answer either way, so a broken frame is skipped.
    uint32_t decode(const uint8_t* bytes, uint32_t available, uint8_t* out, uint32_t* outPayloadLength) const;

    // The size the first frame in `bytes` announces (2 + its length), or 0
    // when fewer than 2 bytes are there.
    static uint32_t announcedSize(const uint8_t* bytes, uint32_t available);

private:
    std::unique_ptr<BlowfishCipher> mpCipher;
};

} // namespace Kiv::Gameplay
