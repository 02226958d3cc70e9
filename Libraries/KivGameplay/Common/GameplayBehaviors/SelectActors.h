#pragma once
// Filling a run's selection from a query over all live actors: one record,
// SelectActorsParams, one algorithm, selectActorsFromFilter, and its block in
// each of the four shapes. The record builds an ActorQuery (a circle, a ring,
// a cone or a capsule around an origin, with team relations judged against
// one actor), optionally sorts and caps the matches and adds them to the
// context's selection:
//
//   block                       reference actor     origin actor     default origin / direction
//   AB_SelectActorsFromFilter   ability's target    ability's owner  target position / owner to target, unit
//   BB_SelectActorsFromFilter   bearer              buff's bestower  bearer position / bestower to bearer
//   LB_SelectActorsFromFilter   none                none             zero / zero
//   SB_SelectActorsFromFilter   context actor       shot's owner     shot position / shot direction
//
// The ability's selection list keeps duplicates; the other selections hold
// each actor once and stop growing at 144. Nothing is reported: missing
// actors and locators fall back to the defaults, an empty result adds
// nothing.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActorCapsuleQuery;
class ActorQuery;

struct SelectActorsParams {
    // The relation actor of the team rules.
    static constexpr uint8_t kRelateToOrigin = 1;
    static constexpr uint8_t kSortInteger = 0;
    static constexpr uint8_t kSortFloat = 2;

    using CircleFilter = void (*)(BlockContextRef context, ActorQuery& query);
    using CapsuleFilter = void (*)(BlockContextRef context, ActorCapsuleQuery& query);
    using SortPoint = void (*)(BlockContextRef context, Kiv::Math::Vector3& point);

    // The defaults below: length -1, maximum count -1, the zero origin.
    SelectActorsParams();

    SelectActorsParams& setCircleFilter(CircleFilter filter, uint64_t requiredFlags);
    SelectActorsParams& setCapsuleFilter(CapsuleFilter filter, uint64_t requiredFlags);
    SelectActorsParams& setRequiredFlags(uint64_t flags);
    SelectActorsParams& setRadius(const TypedValue32& value);
    SelectActorsParams& setRadius(float value);
    SelectActorsParams& setRadiusScale(const TypedValue32& value);
    SelectActorsParams& setRadiusScale(float value);
    // The FNV-1a hash of the name; a null or empty name changes nothing.
    SelectActorsParams& setOriginLocator(const char* name);
    // The origin, and use-origin on.
    SelectActorsParams& setOrigin(const TypedVector& value);
    SelectActorsParams& setOrigin(const Kiv::Math::Vector3& value);
    // The origin, which centres the query even without a locator (the
    // filter's own centre is not used).
    SelectActorsParams& setOriginAsCentre(const TypedVector& value);
    SelectActorsParams& setConeAngle(const TypedValue32& value);
    SelectActorsParams& setConeAngle(float value);
    SelectActorsParams& setRotation(const TypedValue32& value);
    SelectActorsParams& setRotation(float value);
    SelectActorsParams& setLength(const TypedValue32& value, bool subtractOffset);
    SelectActorsParams& setLength(float value, bool subtractOffset);
    SelectActorsParams& setForwardOffset(const TypedValue32& value);
    SelectActorsParams& setForwardOffset(float value);
    SelectActorsParams& setMaxCount(const TypedValue32& value);
    SelectActorsParams& setMaxCount(int32_t value);
    SelectActorsParams& setUseFacing();
    SelectActorsParams& setRandomOrder();
    SelectActorsParams& setIncludeFlag14();
    SelectActorsParams& setIgnoreTargetable();
    SelectActorsParams& setIncludeDead();
    SelectActorsParams& setDropFlag5Requirement();
    SelectActorsParams& configure(const TypedValue32& radius, uint64_t requiredFlags, bool excludeReference,
                                  bool includeSameTeam, bool includeOtherTeams, bool includeRelationActor,
                                  uint8_t relationActorChoice, float targetRadiusScale, const TypedValue32& length);
    SelectActorsParams& configure(float radius, uint64_t requiredFlags, bool excludeReference, bool includeSameTeam,
                                  bool includeOtherTeams, bool includeRelationActor, uint8_t relationActorChoice,
                                  float targetRadiusScale, float length);

    CircleFilter mpfnCircleFilter = nullptr;
    CapsuleFilter mpfnCapsuleFilter = nullptr;
    SortPoint mpfnSortPoint = nullptr;
    TypedValue32 mRadius;         // f32
    TypedValue32 mRadiusScale;    // f32, multiplies radius and length
    uint32_t mOriginLocator = 0;  // locator name hash of the origin actor
    TypedValue32 mConeAngle;      // f32, degrees, full angle
    TypedValue32 mRotation;       // f32, degrees
    TypedValue32 mMinDistance;    // f32, plain circle only
    TypedValue32 mLength;         // f32, constant -1
    TypedValue32 mForwardOffset;  // f32
    TypedVector mOrigin;          // constant zero vector
    float mTargetRadiusScale = 0.65f;
    uint8_t mbSubtractOffset = 0;
    uint8_t mbExcludeReference = 0;
    uint8_t mbIncludeSameTeam = 0;
    uint8_t mbIncludeOtherTeams = 1;
    uint8_t mbIncludeRelationActor = 0;
    uint8_t mbIncludeFlag14 = 0;
    uint8_t mbIgnoreTargetable = 0;
    uint8_t mbIncludeDead = 0;
    uint8_t mbDropFlag5Requirement = 0;
    uint8_t mbUseOrigin = 0;
    uint8_t mbOriginIsCentre = 0; // with use-origin: the origin is the centre
    uint8_t mRelationActorChoice = kRelateToOrigin;
    TypedValue32 mMaxCount;       // i32, constant -1 (no limit)
    uint64_t mRequiredFlags = 0;
    uint32_t mSortVariable = 0;
    uint8_t mSortKind = kSortInteger;
    uint8_t mSortOrder = 0;       // bit 0: ascending
    uint8_t mbRandomOrder = 0;
    uint8_t mbUseFacing = 0;
};

// Runs the record's query in the context and adds the matches, in order, to
// the context's selection (the ability's selection list for an ability).
// Answers the number of actors collected (before exclude-reference).
uint32_t selectActorsFromFilter(const SelectActorsParams& params, TimelineContext& context, CActor* reference,
                                CActor* origin, const Kiv::Math::Vector3& defaultOrigin,
                                const Kiv::Math::Vector3& defaultDirection);
uint32_t selectActorsFromFilter(const SelectActorsParams& params, EvalContext& context, CActor* reference,
                                CActor* origin, const Kiv::Math::Vector3& defaultOrigin,
                                const Kiv::Math::Vector3& defaultDirection);
uint32_t selectActorsFromFilter(const SelectActorsParams& params, LevelLogicRunContext& context, CActor* reference,
                                CActor* origin, const Kiv::Math::Vector3& defaultOrigin,
                                const Kiv::Math::Vector3& defaultDirection);
uint32_t selectActorsFromFilter(const SelectActorsParams& params, ShotContext& context, CActor* reference,
                                CActor* origin, const Kiv::Math::Vector3& defaultOrigin,
                                const Kiv::Math::Vector3& defaultDirection);

// One step, then complete.
class AB_SelectActorsFromFilter : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xc161092f;
    ~AB_SelectActorsFromFilter() override;
    void update(TimelineContext& context) override;
    SelectActorsParams mParams;
};

// On apply and again on activate.
class BB_SelectActorsFromFilter : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xf749fece;
    ~BB_SelectActorsFromFilter() override;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    SelectActorsParams mParams;
};

class LB_SelectActorsFromFilter : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xf0d90b48;
    ~LB_SelectActorsFromFilter() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    SelectActorsParams mParams;
};

// Also copies the target radius scale into the shot context's factor.
class SB_SelectActorsFromFilter : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x2a718fc1;
    ~SB_SelectActorsFromFilter() override;
    uint32_t execute(ShotContext& context) override;
    SelectActorsParams mParams;
};

} // namespace Kiv::Gameplay
