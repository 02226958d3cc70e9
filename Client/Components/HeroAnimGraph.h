#pragma once
// The one hero animation graph, built in code onto a hero's CAnimGraph:
// four state machines ("Idle", "Run", "Movement" and the root
// "TopLevelStates") over the clips every hero's animation data names, a
// "no_op" node and the "ScriptedAnim" reference node through which the
// controller plays requested clips. Conditions read only graph parameters
// and tuning values. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CAnimGraph;
class CHeroAnimGraphController;
}

namespace Kiv::Rasterizer {
struct AnimTransition;
struct AnimTransitionContext;
}

namespace Kiv::Solvane {
struct HeroAnimGraphTuning;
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

// Tuning values: key and default.
struct Tuning {
    const char* mpName;
    uint32_t mKey;
    float mDefault;
};
inline constexpr Tuning kBlendTime{"blend_time", 0xcf92feaau, 0.1f};
inline constexpr Tuning kRunBrushBlendTime{"run_brush_blend_time", 0xa4eca017u, 0.1f};
inline constexpr Tuning kMovementBlendTime{"movement_blend_time", 0xd156e48eu, 0.0f};
inline constexpr Tuning kRunBlendTime{"run_blend_time", 0x80672e92u, 0.0f};
inline constexpr Tuning kRunTurnBlendTime{"run_turn_blend_time", 0x2ded9f08u, 0.0f};
// Read once per process, from the first hero built.
inline constexpr Tuning kStopMoveTime{"stop_move_time", 0xed57248du, 0.1f};
inline constexpr Tuning kStartMoveTime{"start_move_time", 0x97f732b3u, 0.15f};
inline constexpr Tuning kTurnLeftAngle{"turn_left_angle", 0xbb6e932cu, -45.0f};
inline constexpr Tuning kTurnBackLeftAngle{"turn_back_left_angle", 0x6a78530cu, -100.0f};
inline constexpr Tuning kTurnRightAngle{"turn_right_angle", 0xe153299au, 45.0f};
inline constexpr Tuning kTurnBackRightAngle{"turn_back_right_angle", 0x919ffdfau, 100.0f};
inline constexpr Tuning kFastTurnMinTime{"fast_turn_min_time", 0xd261fa41u, 1.0f};

// Node names.
inline constexpr const char* kScriptedAnimNode = "ScriptedAnim";
inline constexpr const char* kNoOpNode = "no_op";
inline constexpr const char* kDummyClip = "dummy";
inline constexpr const char* kRootMachine = "TopLevelStates";

// The tuning value under the key, or the default when the graph lacks it
// (or there is no graph).
float getTuning(const Kiv::Gameplay::CAnimGraph* graph, uint32_t key, float defaultValue);

// Builds the whole graph onto the CAnimGraph, makes "TopLevelStates" its
// root and enters it, and gives the controller the "ScriptedAnim" node.
// Nothing without a controller or a graph.
void build(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph);

// Points the graph's alias nodes at the clips of the controller's weapon
// type, from the hero's tuning record in definition pool 0 (under the
// graph's definition key). Nothing without the record.
void applyWeaponAliases(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph);
// The same from a record at hand: the first WeaponAlias of the type sets
// its aliases in order; aliases it does not list keep their targets.
void applyWeaponAliases(Kiv::Gameplay::CAnimGraph* graph, const HeroAnimGraphTuning* record, uint32_t weaponType);

// Conditions, as the machines' transitions call them.
bool clipEnding(const Kiv::Rasterizer::AnimTransition* transition,
                const Kiv::Rasterizer::AnimTransitionContext& context);
bool scriptedAnimDone(const Kiv::Rasterizer::AnimTransition* transition,
                      const Kiv::Rasterizer::AnimTransitionContext& context);

} // namespace Kiv::Solvane::HeroAnimGraph
