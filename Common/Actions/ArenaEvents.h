#pragma once
// The game events the arena actions raise (the FNV-1a hashes of their
// names) and the arguments each handler takes, in order.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

// (uint32_t challenge id)
inline constexpr uint32_t kEventArenaGameStart = Kiv::Base::hashFnv1a("gameEvent_ArenaGameStart");
// (uint32_t challenge id, uint32_t stage index, const char* room name,
// uint32_t player level)
inline constexpr uint32_t kEventArenaStageStart = Kiv::Base::hashFnv1a("gameEvent_ArenaStageStart");
// (uint32_t challenge id, int32_t player count, const char* result)
inline constexpr uint32_t kEventArenaGameEnd = Kiv::Base::hashFnv1a("gameEvent_ArenaGameEnd");
// (uint32_t challenge id, uint32_t stage index, then six const char*: flex
// name 1, hex name 1, flex name 2, hex name 2, flex name 3, hex name 3)
inline constexpr uint32_t kEventArenaFlexHexOffered = Kiv::Base::hashFnv1a("gameEvent_ArenaFlexHexOffered");
// (uint32_t challenge id, uint32_t stage index, const char* flex name,
// const char* hex name)
inline constexpr uint32_t kEventArenaFlexHexChosen = Kiv::Base::hashFnv1a("gameEvent_ArenaFlexHexChosen");
// No arguments.
inline constexpr uint32_t kEventArenaBiomeRequested = Kiv::Base::hashFnv1a("gameEvent_onArenaBiomeRequested");
// No arguments: the HUD closes the arena options screen.
inline constexpr uint32_t kEventCloseArenaModeSelector = Kiv::Base::hashFnv1a("gameEvent_onCloseArenaModeSelector");

} // namespace Kiv::Solvane
