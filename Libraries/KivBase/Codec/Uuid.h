#pragma once
// Random version-4 UUID texts (install, session and request identifiers).
//
// They are drawn from the C library's rand(): identifiers only, predictable
// and never fit as secrets, tokens or keys.
#include "KivBase/Strings/String.h"

#include <cstdint>
#include <random>

namespace Kiv::Base {

constexpr int kUuidTextSize = 37; // 36 characters and the terminator

String makeUuid();
void writeUuid(char out[kUuidTextSize]);

// Identifiers made while the game runs (event and session ids) come from a
// generator of their own: drawing them from rand() would move the game's
// random sequence, which hosts and clients replay in step.
class UuidSource {
public:
    explicit UuidSource(uint32_t seed) : mGenerator(seed) {}
    String next();

private:
    std::minstd_rand mGenerator;
};

} // namespace Kiv::Base
