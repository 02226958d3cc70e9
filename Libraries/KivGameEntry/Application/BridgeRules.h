#pragma once
// Rules of the phone's bridge that do not depend on its view controller:
// the idle-timer latch and the reported safe area.
#include <cstdint>

namespace Kiv::GameEntry {

// The idle-timer state a bridge remembers: -1 until the first write.
constexpr int32_t kIdleTimerUnknown = -1;

// When `remembered` already equals the request (1 enabled, 0 disabled) does
// nothing. Otherwise writes UIKit's idle-timer-disabled flag first to
// `enabled` and then to its negation (the first write makes UIKit apply the
// second), and remembers the request.
void applyIdleTimerEnabled(int32_t& remembered, bool enabled);

// The bottom inset a bridge reports: 70 % of the view's, computed in single
// precision and truncated (100 -> 70, 33 -> 23).
int32_t reportedSafeAreaBottom(int32_t bottom);

} // namespace Kiv::GameEntry
