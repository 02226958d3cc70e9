#pragma once
// Warning decals shown before an ability strikes: a circle, a line or a
// cone indicator buff borne by a spawned effect actor (which destroys
// itself when the indicator ends) or by the ability's owner. The builders
// turn one definition record into ability-timeline elements while the
// definition builds in the scratch arena.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct WarningIndicatorDef {
    Kiv::Gameplay::TypedValue32 mRadius;
    Kiv::Gameplay::TypedValue32 mLineLength;
    Kiv::Gameplay::TypedValue32 mLineHalfWidth;
    Kiv::Gameplay::TypedValue32 mConeRadius;
    float mConeAngle = 0.0f; // degrees; the cone builder may overwrite it
    int32_t mConeAngleIndex = 0;
    Kiv::Gameplay::TypedValue32 mDamage;
    uint64_t mDamageOptions = 0;
    uint8_t mbAltColour = 0;
    uint8_t mbTimeScaled = 0;
    uint32_t mColourKind = 0;
    Kiv::Gameplay::TypedValue32 mDuration;
    Kiv::Gameplay::TypedValue32 mFillDelay;
    Kiv::Gameplay::TypedValue32 mOpacity;
    uint8_t mbConeAtPosition = 0;
    Kiv::Gameplay::TypedVec3 mPosition;
    Kiv::Gameplay::TypedValue32 mRotation; // degrees
    Kiv::Gameplay::TypedValue32 mForwardOffset;
    const char* mpLocator = nullptr;
    uint8_t mbOnOwner = 0;
    uint8_t mbOnSelected = 0;
    uint8_t mbKeepBearer = 0;
    uint8_t mbHitAllTeams = 0;
    uint32_t mPfxColour = 0;
    const char* mpPfxPath = nullptr;
    const char* mpPfxJoint = nullptr;
};

namespace WarningIndicators {

using ElementList = Kiv::Gameplay::TimelineElementList;

// Angles at or below this select the record's rotation.
constexpr float kUseRecordRotation = -490.0f;

// The colour index of a kind (1 to 13) and shade; kinds 8 and 11 have one.
int32_t colourIndex(uint32_t kind, bool alt);

// 1 - 0.1 per "Buff_Increase_AttackSpeed" stack of the ability's actor,
// times 0.8 under Pacing; and its inverse (1 / f above 0.1, else 10).
Kiv::Gameplay::ValueWord timeScale(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord speedScale(Kiv::Gameplay::TimelineContext& context);
float speedFor(float timeFactor);

ElementList spawn(WarningIndicatorDef& def);
// angle in degrees; at or below -490 the record's rotation.
ElementList spawnLine(WarningIndicatorDef& def, float angle);
// Indexes 0 to 4 pick the fixed-angle cone and write its angle back.
ElementList spawnCone(WarningIndicatorDef& def);

// The AB_SpawnActor of the effect actor: the ability actor's team, at the
// owner's locator (or at the record's position source), facing the owner's
// facing turned by the rotation; null when the element could not be made.
Kiv::Gameplay::TimelineElement* createEffectActor(const WarningIndicatorDef& def,
                                                  const Kiv::Gameplay::TypedValue32& rotation, bool atPosition);

// The shape builders the three above delegate to.
struct Shape {
    uint32_t mBuff;
    Kiv::Gameplay::TypedValue32 mFloat1; // radius or length
    Kiv::Gameplay::TypedValue32 mFloat3; // fill delay, half width or angle
    int32_t mColour;
};
ElementList buildPlain(const WarningIndicatorDef& def, const Shape& shape);
ElementList buildPlainOnOwner(const WarningIndicatorDef& def, const Shape& shape);
ElementList buildLine(const WarningIndicatorDef& def, const Shape& shape, const Kiv::Gameplay::TypedValue32& rotation);
ElementList buildLineOnOwner(const WarningIndicatorDef& def, const Shape& shape);
ElementList buildCone(const WarningIndicatorDef& def, const Shape& shape);
ElementList buildConeOnOwner(const WarningIndicatorDef& def, const Shape& shape);

} // namespace WarningIndicators

} // namespace Kiv::Solvane
