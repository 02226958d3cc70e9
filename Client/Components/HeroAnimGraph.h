#pragma once
// The hero animation graph's keys: the graph parameters the controller
// writes and the tuning values the hero's animation data supplies, and the
// graph operations the controller calls.
#include <cstdint>

namespace Kiv::Gameplay {
class CAnimGraph;
class CHeroAnimGraphController;
}

namespace Kiv::Solvane::HeroAnimGraph {

// Graph parameters (FNV-1a of their names).
inline constexpr uint32_t kMovingTime = 0xa0e2a7a1u;
inline constexpr uint32_t kAimingTime = 0xd372a0eeu;
inline constexpr uint32_t kNotAimingTime = 0x737502d0u;
inline constexpr uint32_t kStandingTime = 0x6add0f77u;
inline constexpr uint32_t kIsAlive = 0x551dadd7u;
inline constexpr uint32_t kMoveSpeed = 0xfa93e32cu;
inline constexpr uint32_t kActualSpeed = 0xc1f21511u;
inline constexpr uint32_t kMoveOffset = 0xb6b6222eu;
inline constexpr uint32_t kAimOffset = 0x521de268u;
inline constexpr uint32_t kStopScriptedAnim = 0xc160b4f3u;
inline constexpr uint32_t kHoldingWeapon = 0xd5684d79u;
inline constexpr uint32_t kPlayScriptedAnim = 0x53cd638au;
inline constexpr uint32_t kLoopScriptedAnim = 0x99983592u;
inline constexpr uint32_t kHoldScriptedAnim = 0xaa50364fu;
inline constexpr uint32_t kInBrush = 0x95a91291u;

// The graph's reference node of scripted animations.
inline constexpr const char* kScriptedAnimNode = "ScriptedAnim";

// The tuning value under the key, or the default when the graph lacks it
// (or there is no graph).
float getTuning(const Kiv::Gameplay::CAnimGraph* graph, uint32_t key, float defaultValue);

// Gives the controller the graph's scripted-animation node (null when the
// graph has none). Nothing without a graph.
void build(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph);

} // namespace Kiv::Solvane::HeroAnimGraph
