#pragma once
// Beam requests: each beam, warning or damaging, is one application of
// "Buff_BeamStandard" to the caster, its numbers in the buff's variables
// (damage per second, length, end angle or turn rate, style, start angle);
// the buff draws, aims, sweeps and cuts the beam. The requests are taken
// off again when the ability is released. Also the six Nibbot beam
// abilities, which differ only in their beams and a few looks. Only while a
// definition builds, except the callbacks.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BlockContextRef;
class CAbility;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::NibbotBeams {

using Kiv::Gameplay::TimelineElementList;
using Kiv::Gameplay::TypedValue32;

// The style value of an index: fixed beams 1-6 give 2, 4, 7, 9, 11, 13
// (any other 0); sweeping beams 0-6 give 1, 3, 5, 6, 8, 10, 12 (any other 6).
int32_t fixedStyle(int32_t index);
int32_t sweepStyle(int32_t index);

// The apply record of one beam on the owner (stacks 1, taken off at the
// ability's release); the style is the value itself.
Kiv::Gameplay::ApplyBuffParams beamRecord(float length, float endOrTurn, float damage, float duration, int32_t style,
                                          int32_t startAngle, const TypedValue32& durationScale);

// One AB_ApplyBuff of the request (an empty list when that element kind is
// not registered). `durationScale` multiplies the duration: a constant 1
// or the attack-time scale.
TimelineElementList buildFixedBeam(int32_t startAngle, float length, float turnRate, float damage, float duration,
                                   int32_t styleIndex, const TypedValue32& durationScale);
TimelineElementList buildSweepBeam(int32_t startAngle, float length, float endAngle, float damage, float duration,
                                   int32_t styleIndex, const TypedValue32& durationScale);
// A fixed beam that does not turn.
TimelineElementList requestBeam(int32_t startAngle, float length, float damage, float duration, int32_t styleIndex,
                                const TypedValue32& durationScale);

// The attack-time scale as a value (read when the beam is applied).
TypedValue32 attackTimeScale();

// The slide's direction: the owner's facing reversed, in the ground plane.
void ownerBackwardDirection(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                            Kiv::Math::Vector2& out);

// What a beam ability changes from the standard beam.
struct BeamScript {
    const char* mpPrepSound;
    const char* mpImpactSound;
    uint32_t mWindupAnimation;
    uint32_t mFiringAnimation;
    float mSlide;       // 0: no slide and no dust
    float mDustSize;
    bool mbStanceFirst; // the stance from the start, else from the firing
};

// The beam ability's elements in order, the warning lists after the charging
// effect and the damaging lists after the dust, each as an AB_BehaviorList;
// the lists are moved into their elements.
void appendBeamAbilityNodes(Kiv::Gameplay::Timeline& list, const BeamScript& script,
                            std::span<TimelineElementList> warnings, std::span<TimelineElementList> beams);

// The six abilities.
void buildBeam(Kiv::Gameplay::CAbility* ability);
void buildUberBeam(Kiv::Gameplay::CAbility* ability);
void buildUberBeamSupreme(Kiv::Gameplay::CAbility* ability);
void buildSuppressionBeam(Kiv::Gameplay::CAbility* ability);
void buildSuppressionBeamSupremer(Kiv::Gameplay::CAbility* ability);
void buildFlowerBeam(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::NibbotBeams
