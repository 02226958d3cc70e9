#include "KivGameplay/Common/Networking/FrameCodec.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/BlowfishCipher.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

FrameCodec::FrameCodec() = default;

FrameCodec::~FrameCodec() = default;

bool FrameCodec::setCipher(bool enabled, const uint8_t* key, uint32_t keyLength)
{
    if (!enabled) {
        mpCipher.reset();
        return true;
    }
    if (!mpCipher) {
        mpCipher.reset(new (std::nothrow) BlowfishCipher());
        if (!mpCipher)
            return false;
    }
    // A cipher that is not keyed would leave every frame readable by anyone
    // with the published tables; the codec stays plain instead.
    if (!mpCipher->setKey(key, keyLength)) {
        mpCipher.reset();
        return false;
    }
    return true;
}

uint32_t FrameCodec::maxEncodedSize(uint32_t payloadLength) const
{
    return (mpCipher ? BlowfishCipher::encodedSize(payloadLength) : payloadLength) + kLengthSize;
}

bool FrameCodec::encode(const uint8_t* payload, uint32_t length, uint8_t* out, uint32_t& outTotal) const
{
    if (length > kMaxPayloadSize || maxEncodedSize(length) > kMaxFrameSize)
        return false;
    uint32_t written = length;
    if (mpCipher)
        written = mpCipher->encode(payload, length, out + kLengthSize);
    else if (length)
        std::memmove(out + kLengthSize, payload, length);
    out[0] = uint8_t(written);
    out[1] = uint8_t(written >> 8);
    outTotal = written + kLengthSize;
    return true;
}

uint32_t FrameCodec::announcedSize(const uint8_t* bytes, uint32_t available)
{
    if (available < kLengthSize)
        return 0;
    return Kiv::Base::readU16(bytes) + kLengthSize;
}

uint32_t FrameCodec::decode(const uint8_t* bytes, uint32_t available, uint8_t* out, uint32_t* outPayloadLength) const
{
    if (available < kLengthSize + 1)
        return 0;
    const uint32_t length = Kiv::Base::readU16(bytes);
    const uint32_t total = length + kLengthSize;
    if (available < total)
        return 0;
    if (!out)
        return total;
    uint32_t payloadLength = 0;
    if (total <= kMaxFrameSize) {
        if (!mpCipher) {
            std::memcpy(out, bytes + kLengthSize, length);
            payloadLength = length;
        } else if (mpCipher->decode(bytes + kLengthSize, length, out)) {
            payloadLength = length;
        }
    }
    if (outPayloadLength)
        *outPayloadLength = payloadLength;
    return total;
}

} // namespace Kiv::Gameplay
