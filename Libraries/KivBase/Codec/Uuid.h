#pragma once
// Random version-4 UUID texts (install, session and request identifiers).
//
// They are drawn from the C library's rand(): identifiers only, predictable
// and never fit as secrets, tokens or keys.
#include "KivBase/Strings/String.h"

namespace Kiv::Base {

constexpr int kUuidTextSize = 37; // 36 characters and the terminator

String makeUuid();
void writeUuid(char out[kUuidTextSize]);

} // namespace Kiv::Base
