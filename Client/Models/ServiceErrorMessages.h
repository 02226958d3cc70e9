#pragma once
// The player-facing message for a service error code: the code text a
// failed request to the game's backend carries ("forbidden", "maintenance",
// ...), compared exactly. Any thread.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

// The localised text of an unknown code when the caller gives no fallback.
constexpr uint32_t kUnknownErrorText = 0x070B8714;

// The code's localised message (empty when the loaded tables lack it);
// for an unknown or null code the fallback, or the "UNKNOWN_ERROR" text
// when the fallback is empty. The table is built on the first call.
Kiv::Base::WString serviceErrorMessage(const char* code, const Kiv::Base::WString& fallback);

} // namespace Kiv::Solvane
