#pragma once
// Where a request to join a running match by its PIN came from: the second
// argument of "clientevent_request_join_pin" (the PIN as a const char*, the
// origin as a uint32_t). The lobby judges a failed join by it.
#include <cstdint>

namespace Kiv::Solvane {

using JoinPinOrigin = uint32_t;

inline constexpr JoinPinOrigin JoinPinOriginNone = 0;
// The home screen's offer to rejoin a remembered match.
inline constexpr JoinPinOrigin JoinPinOriginStoredPin = 1;
// A join-match deep link.
inline constexpr JoinPinOrigin JoinPinOriginDeepLink = 2;
// The PIN entry popup.
inline constexpr JoinPinOrigin JoinPinOriginPinEntry = 3;

inline constexpr const char* kEventRequestJoinPinName = "clientevent_request_join_pin";

} // namespace Kiv::Solvane
