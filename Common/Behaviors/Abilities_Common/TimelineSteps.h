#pragma once
// The small steps the common ability and buff definitions are written in:
// each fills the element's or block's parameter record, creates it through
// the registered factory and appends it (an unregistered kind adds
// nothing). Only for builders, while the instance's scratch scope is open.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
class EvalContext;
struct ShotContext;
class TimelineContext;
struct ApplyBuffParams;
}

namespace Kiv::Solvane {

// A condition answered by a function of the running context: the timeline
// form for AB_If, the buff form for BB_If, the shot form for SB_If, the
// level form for LB_If (a form without its function answers false).
class FunctionCondition : public Kiv::Gameplay::BlockCondition {
public:
    using TimelineTest = bool (*)(Kiv::Gameplay::TimelineContext& context);
    using BuffTest = bool (*)(Kiv::Gameplay::EvalContext& context);
    using ShotTest = bool (*)(Kiv::Gameplay::ShotContext& context);
    using LevelTest = bool (*)(Kiv::Gameplay::LevelLogicRunContext& context);

    FunctionCondition() = default;
    explicit FunctionCondition(TimelineTest test) : mpfnTimeline(test) {}
    explicit FunctionCondition(BuffTest test) : mpfnBuff(test) {}
    explicit FunctionCondition(ShotTest test) : mpfnShot(test) {}
    explicit FunctionCondition(LevelTest test) : mpfnLevel(test) {}

    using Kiv::Gameplay::BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::TimelineContext& context) override;
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;
    bool evaluate(Kiv::Gameplay::ShotContext& context) override;
    bool evaluate(Kiv::Gameplay::LevelLogicRunContext& context) override;

    // In the open scratch scope; null without one.
    static FunctionCondition* create(TimelineTest test);
    static FunctionCondition* create(BuffTest test);
    static FunctionCondition* create(ShotTest test);
    static FunctionCondition* create(LevelTest test);

    TimelineTest mpfnTimeline = nullptr;
    BuffTest mpfnBuff = nullptr;
    ShotTest mpfnShot = nullptr;
    LevelTest mpfnLevel = nullptr;
};

using Kiv::Gameplay::DeathSinkParams;
using Kiv::Gameplay::LockAnimationsParams;
using Kiv::Gameplay::ShaderFlashParams;

// The element and block kinds the definitions use beyond the engine's.
namespace PresentationKind {
constexpr uint32_t kPlayAnimation = 0xd06b7545;
constexpr uint32_t kPlayPfx = 0xd25eb241;
constexpr uint32_t kSound2D = 0x8cdf42d8;
constexpr uint32_t kSound3D = 0xb2e1bd41;
constexpr uint32_t kShaderFlash = 0x21440250;
constexpr uint32_t kShakeMesh = 0x1899530e;
constexpr uint32_t kHideMesh = 0x02574712;
constexpr uint32_t kDeathSink = 0x134ef2dc;
constexpr uint32_t kOverrideCamera = 0xd8755cd0;
constexpr uint32_t kLockAnimations = 0x93018c0f;
constexpr uint32_t kBuffSound3D = Kiv::Base::hashFnv1a("BB_Sound3D");
constexpr uint32_t kBuffPlayPfx = Kiv::Base::hashFnv1a("BB_PlayPfx");
constexpr uint32_t kBuffHideMesh = Kiv::Base::hashFnv1a("BB_HideMesh");
constexpr uint32_t kBuffShaderFlash = Kiv::Base::hashFnv1a("BB_ShaderFlash");
constexpr uint32_t kBuffZoomCamera = Kiv::Base::hashFnv1a("BB_ZoomCamera");
constexpr uint32_t kBuffOverrideCamera = Kiv::Base::hashFnv1a("BB_OverrideCamera");
} // namespace PresentationKind

namespace Steps {

using Kiv::Gameplay::Timeline;

// Creates the element and appends it.
void add(Timeline& list, uint32_t kind, const void* record);
// A selection-count test (count op value) made in the current build's
// scratch scope; none outside a build.
Kiv::Gameplay::SelectionCountCondition* selectionCount(uint8_t op, int32_t value);
// "BB_PlayPfx" with the effect record.
void pfx(Kiv::Gameplay::BuildingBlockList& list, const Kiv::Gameplay::PfxParams& effect);
// An operation started on apply, run every world frame and stopped at the
// buff's end, holding the blocks.
void perFrame(Kiv::Gameplay::CBuff* buff, Kiv::Gameplay::BuildingBlockList& list);
// "BB_SelectActorsFromFilter" over a circle filter.
void selectWith(Kiv::Gameplay::BuildingBlockList& list, Kiv::Gameplay::SelectActorsParams::CircleFilter filter);
// Movement lock {lock, movement only 0}; ability lock {lock}.
void lockMovement(Timeline& list, bool lock);
void lockAbilities(Timeline& list, bool lock);
// Both locks, movement first.
void lockBoth(Timeline& list);
// A wait of a constant, or of a value evaluated when the wait is reached.
void wait(Timeline& list, float seconds);
void waitFor(Timeline& list, const Kiv::Gameplay::TypedValue32& seconds);

struct Apply {
    uint32_t mBuff = 0;
    float mDuration = -1.0f;
    bool mbForAbility = false; // taken back when the ability returns to idle
    uint32_t mTag = 0;         // the second hash override; 0: not given
    uint32_t mData = 0;
};
// AB_ApplyBuff to the owner.
void applyBuff(Timeline& list, const Apply& apply);
void applyBuff(Timeline& list, const char* buffName, float duration = -1.0f, bool forAbility = false);
// AB_CancelBuff {mode 1, the owner}.
void cancelBuff(Timeline& list, uint32_t buffHash);
// AB_If over the condition with the two branches (moved into the element).
void branch(Timeline& list, Kiv::Gameplay::BlockCondition* condition, Timeline& then, Timeline& otherwise);
// The owner's presentation.
void playAnimation(Timeline& list, uint32_t animation, uint8_t flags = 0, uint32_t secondAnimation = 0);
void sound2D(Timeline& list, const char* event);
void sound3D(Timeline& list, const char* event, bool follow = true, float volume = 1.0f);
void playPfx(Timeline& list, const Kiv::Gameplay::PfxParams& params);
void hideMesh(Timeline& list, bool visible, bool restoreOnStop);
void shaderFlash(Timeline& list, const ShaderFlashParams& record);
void shakeMesh(Timeline& list, float duration, float amplitude, float rate);
// AB_CustomBuffEvent on the owner's buffs, data values 0.
void ownerBuffEvent(Timeline& list, uint32_t event);
void levelEvent(Timeline& list, uint32_t event);
// AB_DestroyActor of the owner.
void destroyOwner(Timeline& list);

// Buff side: a new operation with one trigger (copied into the arena);
// null when the buff or the arena is missing.
template <class Trigger>
Kiv::Gameplay::BuffScript* operation(Kiv::Gameplay::CBuff* buff, const Trigger& trigger);
// Appends the blocks of the registered factory.
void block(Kiv::Gameplay::BuffScript* operation, uint32_t name, const void* record);
void block(Kiv::Gameplay::BuildingBlockList& list, uint32_t name, const void* record);
// "BB_ApplyBuff" to the bearer.
Kiv::Gameplay::ApplyBuffParams bearerApply(uint32_t buff, float duration = -1.0f);
// "BB_CancelBuff" {mode 1, target}.
void cancelBlock(Kiv::Gameplay::BuildingBlockList& list, uint32_t buff, uint8_t target = 2);
// "BB_If" over the condition.
void ifBlock(Kiv::Gameplay::BuildingBlockList& list, Kiv::Gameplay::BlockCondition* condition,
             Kiv::Gameplay::BuildingBlockList& then, Kiv::Gameplay::BuildingBlockList& otherwise);
// Expand on reapply: a reapply trigger with "BB_ExpandDuration".
void expandOnReapply(Kiv::Gameplay::CBuff* buff);
// The buff's first float and first integer override, as applied.
float firstFloatOverride(const Kiv::Gameplay::CBuff* buff);
int32_t firstIntOverride(const Kiv::Gameplay::CBuff* buff);

} // namespace Steps

} // namespace Kiv::Solvane

#include "Common/Behaviors/Abilities_Common/TimelineSteps.inl"
