#pragma once
// Dashes and knockbacks: an actor moved along the ground to a destination in
// one authoritative step, as a replicated ActionAutoMoveTo.
//
//   block          who moves                    the other actor (facing 0, 1)
//   AB_Dash        the ability's owner          the ability's owner
//   AB_Knockback   each actor of the target set the ability's owner
//   BB_Dash        the buff's bearer            the buff's bearer
//   SB_Knockback   each actor of the target set the shot's owner
//
// executeDash works out the destination by the record's destination mode,
// pulls it back to the maximum distance, clips it against blocker zones and
// walls (clipDashAgainstBodies), hands it to the destination solver
// (solveMoveDestination) unless navigation is ignored, derives speed,
// duration and facing and executes the move; it also writes up to four
// script variables of the ability or the buff (never of a shot). Every stop
// is silent: no action, and no variable but the start position.
//
// Destination modes (movement kind handed to the action):
//   0, 11 stay (0)          1 callback point (6)     2 point (6)
//   3 level locator (6)     4 callback direction x distance (6)
//   5 callback actor (7)    6 callback actor (4)     7 callback point (3)
//   8 point (3)             9 level locator (3)      10 callback actor (8)
// Rate modes: 0 none, 1 the rate is a speed, 2 a duration, 3 both.
// Facing modes: 0 toward the other actor, 1 away from it, 2 toward the
// destination, 3 away from it, 4 (and above) the current facing, 5 the
// facing vector.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct DashParams {
    using DestinationFn = void (*)(BlockContextRef context, CActor* actor, Kiv::Math::Vector3& out);
    // Writes a ground direction (x, z).
    using DirectionFn = void (*)(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out);
    using ActorFn = CActor* (*)(BlockContextRef context);
    using AnyFn = void (*)();

    static constexpr uint8_t kStay = 0;
    static constexpr uint8_t kCallbackPoint = 1;
    static constexpr uint8_t kPoint = 2;
    static constexpr uint8_t kLocator = 3;
    static constexpr uint8_t kCallbackDirection = 4;
    static constexpr uint8_t kChaseActor = 5;
    static constexpr uint8_t kFollowActor = 6;
    static constexpr uint8_t kCallbackPointRaw = 7;
    static constexpr uint8_t kPointRaw = 8;
    static constexpr uint8_t kLocatorRaw = 9;
    static constexpr uint8_t kLocatorActor = 10;
    static constexpr uint8_t kStayInPlace = 11;

    static constexpr uint8_t kRateNone = 0;
    static constexpr uint8_t kRateSpeed = 1;
    static constexpr uint8_t kRateDuration = 2;
    static constexpr uint8_t kRatePassOn = 3;

    static constexpr uint8_t kFaceOther = 0;
    static constexpr uint8_t kFaceAwayFromOther = 1;
    static constexpr uint8_t kFaceDestination = 2;
    static constexpr uint8_t kFaceAwayFromDestination = 3;
    static constexpr uint8_t kFaceCurrent = 4;
    static constexpr uint8_t kFaceVector = 5;

    // Maximum distance and solver limit -1, facing mode 2 with the zero
    // vector, follow navigation mesh 1, skip wall check 1.
    DashParams();

    DashParams& setDestinationCallback(DestinationFn callback, const TypedValue32& distance, bool allowOvershoot);
    DashParams& setDestinationCallback(DestinationFn callback, float distance, bool allowOvershoot);
    DashParams& setDestinationPoint(const TypedVector& point, const TypedValue32& distance, bool allowOvershoot);
    DashParams& setDestinationPoint(const Kiv::Math::Vector3& point, float distance, bool allowOvershoot);
    DashParams& setDestinationLocator(const TypedValue32& locator, const TypedValue32& distance, bool allowOvershoot);
    DashParams& setDestinationLocator(uint32_t locator, float distance, bool allowOvershoot);
    DashParams& setDirectionCallback(DirectionFn callback, const TypedValue32& distance);
    DashParams& setDirectionCallback(DirectionFn callback, float distance);
    DashParams& setDestinationPointRaw(const TypedVector& point, const TypedValue32& rate, const TypedValue32& distance);
    DashParams& setDestinationPointRaw(const Kiv::Math::Vector3& point, float rate, float distance);
    DashParams& setDestinationLocatorRaw(const TypedValue32& locator, const TypedValue32& rate,
                                         const TypedValue32& distance);
    DashParams& setDestinationLocatorRaw(uint32_t locator, float rate, float distance);
    // The locator's FNV-1a hash as a constant.
    DashParams& setDestinationLocatorRawByName(const char* name, float rate, float distance);
    // Toward the first actor of the ability's selection.
    DashParams& setDestinationFirstSelected(const TypedValue32& rate);
    DashParams& setDestinationFirstSelected(float rate);
    DashParams& setStayInPlace(const TypedValue32& rate);
    DashParams& setStayInPlace(float rate);
    DashParams& setSpeed(const TypedValue32& rate);
    DashParams& setSpeed(float rate);
    DashParams& setDuration(const TypedValue32& rate);
    DashParams& setDuration(float rate);
    DashParams& setRateScale(const TypedValue32& scale);
    DashParams& setRateScale(float scale);
    DashParams& setMaximumDistance(const TypedValue32& value);
    DashParams& setMaximumDistance(float value);
    DashParams& setSolverLimit(const TypedValue32& value);
    DashParams& setSolverLimit(float value);
    DashParams& setFacing(uint8_t mode, const TypedVector& vector);
    DashParams& setFacing(uint8_t mode, const Kiv::Math::Vector3& vector);
    DashParams& setFollowNavMesh(bool on);
    DashParams& setSkipWallCheck(bool on);
    DashParams& setSkipBlockerCheck(bool on);
    DashParams& setIgnoreNavigation(bool on);
    DashParams& setWideWallCheck();
    DashParams& setNoAction();
    DashParams& setPositionVariable(uint32_t hash);
    DashParams& setBlockedVariable(uint32_t hash);

    AnyFn mpfnCallback = nullptr;  // by destination mode
    TypedValue32 mLocatorName;     // name hash
    TypedVector mPoint;
    TypedValue32 mDistance;        // f32
    TypedValue32 mRate;            // f32
    TypedValue32 mRateScale;       // f32
    TypedValue32 mMaximumDistance; // f32, constant -1
    TypedValue32 mSolverLimit;     // f32, constant -1
    uint32_t mShortenedDurationVariable = 0;
    uint32_t mDurationVariable = 0;
    uint32_t mPositionVariable = 0;
    uint32_t mBlockedVariable = 0;
    uint8_t mDestinationMode = kStay;
    uint8_t mRateMode = kRateNone;
    uint8_t mFacingMode = kFaceDestination;
    TypedVector mFacingVector;     // constant zero vector
    uint8_t mbFollowNavMesh = 1;
    uint8_t mbSkipWallCheck = 1;
    uint8_t mbSkipBlockerCheck = 0;
    uint8_t mbIgnoreNavigation = 0;
    uint8_t mbAllowOvershoot = 0;
    uint8_t mbIncludeImmune = 0;
    uint8_t mbWideWallCheck = 0;
    uint8_t mbNoAction = 0;
};

// The target set of the context (selector of BehaviorBlocks.h) whose actors
// a knockback moves; 0 moves nobody.
struct KnockbackParams : DashParams {
    uint32_t mTargets = 0;
};

// Write one script variable of the context's ability or buff.
using DashFloatWriter = void (*)(BlockContextRef context, uint32_t hash, float value);
using DashVectorWriter = void (*)(BlockContextRef context, uint32_t hash, float x, float y, float z);
void writeDashFloat(BlockContextRef context, uint32_t hash, float value);
void writeDashVector(BlockContextRef context, uint32_t hash, float x, float y, float z);

// Moves the actor as the record says. perTarget: the knockback's immunity
// rule applies (instance flag bit 16). The writers may be null (a shot's
// run writes nothing).
void executeDash(const DashParams& params, BlockContextRef context, CActor* actor, bool perTarget, CActor* other,
                 DashFloatWriter floatWriter, DashVectorWriter vectorWriter);

// Clips the ground-plane move from start to destination against the bodies
// of the 2D collision world: the blocker pass against blocker zones (a zone
// the ray leaves is passed; a zone that holds the start or lies within 0.5
// of it keeps the mover at the start), the wall pass against walls (wide:
// rays 0.2 to each side must be blocked too). Answers whether the
// destination changed.
bool clipDashAgainstBodies(Kiv::Math::Vector3& destination, bool blockerPass, bool wide,
                           const Kiv::Math::Vector3& start);

// Puts the actor back on its navigation mesh (projected within 10 when it
// stands off it) with a teleport, local only under the world option.
void placeOnNavMesh(CActor* actor);

class AB_Dash : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x55fd6c23;
    ~AB_Dash() override;
    void finish(TimelineContext& context) override;
    void update(TimelineContext& context) override;
    DashParams mParams;
};

class AB_Knockback : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x87706a46;
    ~AB_Knockback() override;
    void finish(TimelineContext& context) override;
    void update(TimelineContext& context) override;
    KnockbackParams mParams;
};

// Moves the bearer on the buff's first application.
class BB_Dash : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xb0746616;
    ~BB_Dash() override;
    int32_t execute(EvalContext& context) override;
    DashParams mParams;
};

class SB_Knockback : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x7c52cf60;
    ~SB_Knockback() override;
    uint32_t execute(ShotContext& context) override;
    void cancel(ShotContext& context) override;
    KnockbackParams mParams;
};

// Direction callbacks of dash records, as ground-plane pairs (x, z): the
// running ability's owner's facing, or the way from the owner to the
// ability's target point; (1, 0) when shorter than 0.01 or without an owner.
namespace AbilityDirections {
void ownerGroundFacing(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out);
void towardTargetPoint(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out);
} // namespace AbilityDirections

} // namespace Kiv::Gameplay
