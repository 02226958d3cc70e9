#pragma once
// The player-facing text for an error name the platform service answers
// with. Frame thread only.
#include "KivBase/Text/WString.h"

namespace Kiv::Solvane {

// Localised text ids of the known errors.
constexpr uint32_t kPlatformMaintenanceText = 0xCC638F66;
constexpr uint32_t kPlatformForbiddenText = 0x19E27558;

// The localised text of "maintenance" or "forbidden" (compared exactly);
// fallback for any other name, null or empty included.
Kiv::Base::WString platformErrorText(const char* errorName, const Kiv::Base::WString& fallback);

} // namespace Kiv::Solvane
