#pragma once
// The dagger fighter's kunai and blinks: the wide fans ("KunaiSpread"), the
// volleys of lanes in a narrow fan ("KunaiForward" and its faster
// "FastWave"), each tier throwing more kunai behind its own warning lines,
// and the blink-to abilities that vanish in smoke, reappear beside the
// target and queue a follow-up. Builders run while the instance's scratch
// scope is open; the point callbacks run with the ability.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BlockContextRef;
class CAbility;
class CActor;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::DaggerKunai {

using ElementList = Kiv::Gameplay::TimelineElementList;

// The launch locators of the spread and of the lanes.
constexpr uint32_t kSpreadLocator = 0x071aa7c4;  // "KunaiSpread"
constexpr uint32_t kCenterLocator = 0xfa688644;  // "KunaiForward_Center"
constexpr uint32_t kLeft1Locator = 0x006eed8e;   // "KunaiForward_L1"
constexpr uint32_t kRight1Locator = 0xf4916cec;  // "KunaiForward_R1"
constexpr uint32_t kLeft2Locator = 0xff6eebfb;   // "KunaiForward_L2"
constexpr uint32_t kRight2Locator = 0xf79171a5;  // "KunaiForward_R2"

constexpr float kKunaiSpeed = 20.5f;
// 40 / 20.5: a kunai at the base speed flies 40 units.
constexpr float kKunaiLifetime = 1.9512196f;
// The kunai effect is drawn at this many times the collision radius.
constexpr float kDrawnSizeFactor = 2.5f;
constexpr float kBlinkQueueRadius = 20.0f;

// A kunai: its look, speed (plus launch value A) and turn rate (launch value
// B), lifetime, damage per hit (times the enemies' damage factor with
// Thorn) and collision radius. It flies through the actors it hits and
// detonates on anything else, on arrival and when its time is up.
void buildKunaiShot(Kiv::Gameplay::CShot* shot, void* presentation, uint32_t colour, uint64_t damageFlags,
                    float speed, float lifetime, float damage, float radius);

// Three tiers of one value.
struct TierValues {
    float mPlain, mElite1, mElite2;
};
// A fan: per tier n kunai from `start` degrees in steps of `step`.
struct Fan {
    uint32_t mCount;
    float mStart;
    float mStep;
};
void buildKunaiSpread(Kiv::Gameplay::CAbility* ability, uint32_t shot, uint32_t style, const Fan (&fans)[3],
                      uint32_t colour, float lineWidth);

// A volley tier: its width (degrees), the speed of its first wave and the
// speed step of each later wave (launch value A).
struct Volley {
    float mWidth;
    float mSpeedStart;
    float mSpeedStep;
};
struct ForwardSpec {
    uint32_t mSideShot;
    uint32_t mCenterShot;
    uint32_t mStyle;
    bool mbHalfWidth;
    uint32_t mWaves[3];
    float mSideRadius;
    float mCenterRadius;
    Volley mVolleys[3];
    uint32_t mColour;
    bool mbShadow;
};
void buildKunaiForward(Kiv::Gameplay::CAbility* ability, const ForwardSpec& spec);

// One kunai of a volley: its lane's locator, angle offset and launch
// value A; centre or side shot.
struct Launch {
    uint32_t mLocator;
    float mAngle;
    float mValueA;
    bool mbCenter;
};
// The kunai of one tier of a volley, in launch order (at most 64 are
// written); answers the number of kunai.
uint32_t volleyLaunches(const ForwardSpec& spec, uint32_t tier, Launch* out, uint32_t capacity);
// One warning line of a volley: its lane (0 centre, 1 L1/R1, 2 L2/R2) and
// yaw in degrees.
struct Lane {
    uint32_t mLane;
    const char* mpLocator;
    float mYaw;
};
// The warning lines of one set of a tier (a tier appends its set once per
// wave); at most `capacity` written, answers the count.
uint32_t volleyLanes(const ForwardSpec& spec, uint32_t tier, Lane* out, uint32_t capacity);

// The blink-to abilities: vanish, reappear beyond the target (far: 8.0
// within +-90 degrees; near: 2.2 within -3..+30 degrees) and queue the
// follow-up named by its FNV-1a hash.
void buildBlinkTo(Kiv::Gameplay::CAbility* ability, uint32_t followUp, bool near);

// The blink point beyond the target as seen from the caster, turned by
// `angle` radians, at `distance`; before the navigation fallback.
Kiv::Math::Vector3 blinkPoint(const Kiv::Math::Vector3& caster, const Kiv::Math::Vector3& target, float angle,
                              float distance);
// The angle of one blink (drawn each time the point is computed).
float drawBlinkAngle(bool near);

// The point the melee pursuit runs at: the first selected actor's position,
// else 3.0 ahead of the caster along its facing.
void pursuitPoint(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor, Kiv::Math::Vector3& out);

// Four elements of the throw's tail: AB_Time, AB_Callback, AB_Sound3D,
// AB_PlayPfx.
uint32_t appendThrowTail(Kiv::Gameplay::Timeline& list, const void* const (&records)[4]);
// Eight AB_BehaviorList, one per list in argument order (moved in).
uint32_t appendBehaviorLists8(Kiv::Gameplay::Timeline& list, ElementList (&lists)[8]);
// The 23 elements of a blink, one record per element in timeline order.
uint32_t appendBlinkTimeline(Kiv::Gameplay::Timeline& list, const void* const (&records)[23]);

} // namespace Kiv::Solvane::DaggerKunai
