#pragma once
// A duration in seconds as the screens show it: days, then hours and
// minutes, or minutes, then seconds while under a day and under an hour.
// "2d 03h 04m ", "5h 07m ", "12m 3s", "45s". Any thread.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The text as UTF-8.
std::string formatDurationText(int32_t seconds);
Kiv::Base::WString formatDuration(int32_t seconds);

} // namespace Kiv::Solvane
