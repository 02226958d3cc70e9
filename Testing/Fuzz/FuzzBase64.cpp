// Base64 decoding with each choice of the two skipping flags (the first
// byte), into a buffer of exactly the size the decoder asks for; decoded
// bytes encode and decode back to themselves.
#include "FuzzSupport.h"

#include "KivBase/Codec/Base64.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > UINT32_MAX)
        return 0;
    const bool skipWhite = (data[0] & 1) != 0;
    const bool skipInvalid = (data[0] & 2) != 0;
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const uint32_t count = uint32_t(size - 1);

    std::vector<uint8_t> decoded(Kiv::Base::base64DecodedSize(count));
    const uint32_t written = Kiv::Base::base64DecodeInto(decoded.data(), text, count, skipWhite, skipInvalid);
    if (written > decoded.size())
        __builtin_trap();

    std::vector<char> encoded((written + 2) / 3 * 4);
    const uint32_t encodedLength = Kiv::Base::base64Encode(encoded.data(), decoded.data(), written);
    std::vector<uint8_t> back(Kiv::Base::base64DecodedSize(encodedLength));
    const uint32_t backLength = Kiv::Base::base64DecodeInto(back.data(), encoded.data(), encodedLength, false, false);
    if (backLength != written || (written && std::memcmp(back.data(), decoded.data(), written) != 0))
        __builtin_trap();

    Kiv::Base::String asText;
    Kiv::Base::base64Decode(asText, text, count, skipWhite, skipInvalid);
    return 0;
}
