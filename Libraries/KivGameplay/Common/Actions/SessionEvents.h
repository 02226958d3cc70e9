#pragma once
// Game-bus keys of the session and peer actions, with the arguments their
// handlers receive.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay::SessionEvents {

// "gameEvent_onPeerLeft" (the UUID text).
constexpr uint32_t kOnPeerLeft = 0xa353568e;
// "gameEvent_onPlayerDisconnect" (const Kiv::Base::String* UUID).
constexpr uint32_t kOnPlayerDisconnect = 0xa5a08e28;
// "gameEvent_onPostPeerLeft" (const Kiv::Base::String* UUID).
constexpr uint32_t kOnPostPeerLeft = 0x49e94be8;
// "onPeerInfoChanged" (PeerInfo*).
constexpr uint32_t kOnPeerInfoChanged = 0x3e5a13ac;
// "gameEvent_onPlayerConnect" (the UUID text, const uint64_t* actor world
// id, uint8_t first-connect flag).
constexpr uint32_t kOnPlayerConnect = 0xe9a557f4;
// "gameEvent_onPrePlayerLeave", then "gameEvent_onPlayerLeave" (the UUID
// text, const uint64_t* actor world id, uint8_t leave flags).
constexpr uint32_t kOnPrePlayerLeave = 0x8dc6eed0;
constexpr uint32_t kOnPlayerLeave = 0x3dd52405;
// No arguments.
constexpr uint32_t kOnPostMatchCelebration = 0xa525cee6;
// No arguments; a fixed key, not the hash of its name.
constexpr uint32_t kOnSignalFlowContinue = 0x9afb4a2f;

// Each key but the flow signal's is the FNV-1a hash of its event's name.
static_assert(kOnPeerLeft == Kiv::Base::hashFnv1a("gameEvent_onPeerLeft") &&
              kOnPlayerDisconnect == Kiv::Base::hashFnv1a("gameEvent_onPlayerDisconnect") &&
              kOnPostPeerLeft == Kiv::Base::hashFnv1a("gameEvent_onPostPeerLeft") &&
              kOnPeerInfoChanged == Kiv::Base::hashFnv1a("onPeerInfoChanged") &&
              kOnPlayerConnect == Kiv::Base::hashFnv1a("gameEvent_onPlayerConnect") &&
              kOnPrePlayerLeave == Kiv::Base::hashFnv1a("gameEvent_onPrePlayerLeave") &&
              kOnPlayerLeave == Kiv::Base::hashFnv1a("gameEvent_onPlayerLeave") &&
              kOnPostMatchCelebration == Kiv::Base::hashFnv1a("gameEvent_onPostMatchCelebration"));

} // namespace Kiv::Gameplay::SessionEvents
