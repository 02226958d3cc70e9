#include "Platform/Foundation/NSUUID.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <sys/random.h>

namespace Kiv::Platform::NSUUID {

namespace {

// The system's entropy; a generator seeded from the random device when the
// call cannot fill the bytes.
void randomBytes(uint8_t (&bytes)[16])
{
    size_t filled = 0;
    while (filled < sizeof(bytes)) {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    if (filled == sizeof(bytes))
        return;
    static std::mutex sLock;
    static std::mt19937_64 sGenerator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(sLock);
    for (uint8_t& byte : bytes)
        byte = uint8_t(sGenerator());
}

} // namespace

std::string uuidString()
{
    uint8_t bytes[16];
    randomBytes(bytes);
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80); // the standard variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

} // namespace Kiv::Platform::NSUUID
