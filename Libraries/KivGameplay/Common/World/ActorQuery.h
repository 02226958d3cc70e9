#pragma once
// The actor filter: built on the caller's stack, configured through its
// setters and handed to collectActorsMatching (Session/ActorHelpers.h), which
// offers it every live actor. It tests the actor's per-slot state flags, a
// circle or ring around a centre, the team rules around a reference actor
// (usually the caster), the actor's definition id and slot tag, a cone (or,
// in ActorCapsuleQuery, a capsule) and two buff lists, in that order.
//
// Matching allocates nothing; the cheap flag and distance tests come before
// the component lookups.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CBuffSet;

// A growable list of 32-bit buff ids, owned by its query. The first few
// ids live in the list itself, so the usual query (one or two buffs, built
// on the stack for every run) allocates nothing.
class BuffIdList {
public:
    static constexpr uint32_t kInlineIds = 4;

    BuffIdList() = default;
    ~BuffIdList();
    BuffIdList(const BuffIdList& other);
    BuffIdList& operator=(const BuffIdList& other);

    // Grows to the larger of twice the capacity and one more when full.
    // False (logged) when memory runs out.
    bool add(uint32_t id);
    void clear();

    uint32_t count() const { return mCount; }
    uint32_t operator[](uint32_t index) const { return mpIds[index]; }

private:
    bool isInline() const { return mpIds == mInline; }

    uint32_t* mpIds = mInline;
    uint32_t mCount = 0;
    uint32_t mCapacity = kInlineIds;
    uint32_t mInline[kInlineIds] = {};
};

class ActorQuery {
public:
    // Option bits.
    static constexpr uint64_t kExcludeDefinition = 1ull << 0;
    static constexpr uint64_t kExcludeTag = 1ull << 1;
    static constexpr uint64_t kAnyBuff = 1ull << 2;
    static constexpr uint64_t kSameTeam = 1ull << 3;
    static constexpr uint64_t kOtherTeams = 1ull << 4;
    static constexpr uint64_t kIncludeReference = 1ull << 5;
    static constexpr uint64_t kExcludeTeamZero = 1ull << 6;
    static constexpr uint64_t kRequireStateFlag0 = 1ull << 7;
    static constexpr uint64_t kRequireStateFlag18 = 1ull << 8;
    static constexpr uint64_t kExcludeStateFlag11 = 1ull << 10;
    static constexpr uint64_t kOnlyStateFlag11 = 1ull << 11;
    static constexpr uint64_t kRequireStateFlag5 = 1ull << 12;
    static constexpr uint64_t kReservedOption = 1ull << 13;
    static constexpr uint64_t kRequireVisible = 1ull << 14;
    static constexpr uint64_t kUseBodyRadius = 1ull << 18;
    static constexpr uint64_t kReserved19 = 1ull << 19;
    static constexpr uint64_t kHasCenter = 1ull << 20;
    static constexpr uint64_t kCenterFixed = 1ull << 21;
    static constexpr uint64_t kReserved24 = 1ull << 24;
    static constexpr uint64_t kFlatDistance = 1ull << 26;
    static constexpr uint64_t kHasRequiredBuffs = 1ull << 27;
    static constexpr uint64_t kHasExcludedBuffs = 1ull << 28;
    static constexpr uint64_t kIncludeStateFlag14 = 1ull << 29;
    static constexpr uint64_t kIncludeWithoutStateFlag17 = 1ull << 30;
    // The option set holds 40 bits.
    static constexpr uint64_t kOptionMask = (1ull << 40) - 1;
    static constexpr uint64_t kInitialOptions = kExcludeStateFlag11 | kRequireStateFlag5 | kReservedOption |
                                                kReserved19 | kReserved24 | kFlatDistance; // 0x05083400

    // Per-slot state flags the rules read.
    static constexpr uint64_t kStateFlag0 = 1ull << 0;
    static constexpr uint64_t kStateFlag5 = 1ull << 5;
    static constexpr uint64_t kStateFlag11 = 1ull << 11;
    static constexpr uint64_t kStateFlag14 = 1ull << 14;
    static constexpr uint64_t kStateFlag17 = 1ull << 17;
    static constexpr uint64_t kStateFlag18 = 1ull << 18;

    static constexpr uint8_t kNoTeam = 255;

    ActorQuery();
    virtual ~ActorQuery();
    ActorQuery(const ActorQuery&) = default;
    ActorQuery& operator=(const ActorQuery&) = default;

    virtual ActorQuery* getQuery() { return this; }
    // Whether the actor passes every rule: matchesWithFlags with the actor's
    // world flags.
    virtual bool matches(CActor* actor) const;
    // The same test with the actor's world flags given (0 for an actor
    // without a world row): collections that walk the actor pool read the
    // flags from the world tables by position. Shapes are changed through
    // testCone and getRadius, which both paths use.
    bool matchesWithFlags(CActor* actor, uint64_t worldFlags) const;
    // The state-flag rules as the world flag bits an actor must carry and
    // those it must not; a collection folds them once.
    void stateFlagRule(uint64_t& required, uint64_t& forbidden) const;
    // The actors whose state flags passed the rule, filtered by every other
    // rule in order: the matches go to out when given, else over the front
    // of actors; the walk stops once maximum are kept. Answers the count.
    uint32_t keepMatching(CActor** actors, uint32_t count, CActor** out, uint32_t maximum) const;
    virtual bool testCone(CActor* actor) const;
    // The required and excluded buff lists alone (the actor not null).
    bool passesBuffLists(CActor* actor) const;
    // The same test given the actor's buff set (null: the actor has none).
    bool passesBuffLists(const CBuffSet* buffs) const;
    // Whether either buff list takes part in the rules.
    bool hasBuffLists() const { return requiresBuffs() || excludesBuffs(); }
    // The outer radius (the square root of mRadiusSquared).
    virtual float getRadius() const;

    void setTeam(uint8_t team) { mTeam = team; }
    // Radius squared only; 0 makes the query match nothing.
    void setRadius(float radius) { mRadiusSquared = radius * radius; }
    // The centre (unless the centre is fixed) and the radius.
    void setCircle(const Kiv::Math::Vector3& point, float radius);
    void setInnerRadius(float radius) { mInnerRadiusSquared = radius * radius; }
    // Fixes the centre: setCircle keeps it, setCenterInFront starts from it.
    void setCenter(float x, float y, float z);
    // The centre `distance` ahead of the reference actor (stored when given)
    // along its facing, from the fixed centre or else its position.
    void setCenterInFront(CActor* actor, float distance);
    void setTeamRelations(bool sameTeam, bool otherTeams, bool includeReference, CActor* actor);
    void excludeTeamZero() { mOptions |= kExcludeTeamZero; }
    void setConeAngle(float halfAngleDegrees);
    // The cone's direction as the angle of (x, z) in the ground plane.
    void setConeDirection(float x, float z);
    void setUseBodyRadius(bool on, float scale);
    void setRequireStateFlag0(bool on) { setOption(kRequireStateFlag0, on); }
    void setRequireStateFlag5(bool on) { setOption(kRequireStateFlag5, on); }
    void setRequireStateFlag18(bool on) { setOption(kRequireStateFlag18, on); }
    void setRequireVisible(bool on) { setOption(kRequireVisible, on); }
    void setReservedOption(bool on) { setOption(kReservedOption, on); }
    void includeStateFlag11() { mOptions &= ~kExcludeStateFlag11; }
    void onlyStateFlag11() { mOptions = (mOptions | kOnlyStateFlag11) & ~kExcludeStateFlag11; }
    void includeStateFlag14() { mOptions |= kIncludeStateFlag14; }
    void includeWithoutStateFlag17() { mOptions |= kIncludeWithoutStateFlag17; }
    void setDefinitionId(uint32_t id, bool exclude);
    // Only actors spawned from the archetype pass (exclude: they are
    // refused); 0 turns the filter off.
    void setArchetypeFilter(uint32_t archetype, bool exclude)
    {
        mArchetypeId = archetype;
        mbExcludeArchetype = exclude ? 1 : 0;
    }
    void setTagHash(uint32_t hash, bool exclude);
    // The FNV-1a hash of the name (0 for a null or empty name).
    void setTag(const char* name, bool exclude);
    // The any option is shared by both lists: the last call decides it.
    void addRequiredBuff(uint32_t buffId, bool any);
    void addRequiredBuff(uint32_t buffId, uint64_t source, bool any);
    void addExcludedBuff(uint32_t buffId, bool any);
    void addExcludedBuff(uint32_t buffId, uint64_t source, bool any);

    // The query's one admitted actor: while set, only that actor passes
    // (and nobody once it is gone); null clears it, and an empty handle
    // imposes nothing.
    void setAdmittedActor(CActor* actor);
    bool hasAdmittedActor() const { return mAdmittedActor.target() != nullptr; }

    bool hasOption(uint64_t option) const { return (mOptions & option) != 0; }
    void setOption(uint64_t option, bool on) { mOptions = on ? (mOptions | option) : (mOptions & ~option); }

    uint64_t mRequiredStateFlags = 0;
    uint64_t mRequiredBuffSource = 0;
    uint64_t mExcludedBuffSource = 0;
    CActor* mpReferenceActor = nullptr;
    Kiv::Math::Vector3 mCenter = Kiv::Math::Vector3::kZero;
    uint32_t mDefinitionId = 0;
    uint32_t mTagHash = 0;
    uint32_t mArchetypeId = 0;
    uint8_t mbExcludeArchetype = 0;
    float mRadiusSquared = -1.0f;
    float mInnerRadiusSquared = -1.0f;
    float mConeCosine = -2.0f;
    float mConeAngle = -1.0f;
    float mBodyRadiusScale = 1.0f;
    uint8_t mTeam = kNoTeam;
    BuffIdList mRequiredBuffs;
    BuffIdList mExcludedBuffs;
    uint64_t mOptions = kInitialOptions;
    WeakHandle mAdmittedActor;

protected:
    // The actor's position with its height replaced by the centre's under
    // flat distance.
    Kiv::Math::Vector3 testPoint(const CActor* actor) const;
    // The reach added by the actor's body under the body-radius option.
    float bodyReach(const CActor* actor) const;

private:
    bool requiresBuffs() const { return hasOption(kHasRequiredBuffs) && mRequiredBuffs.count() != 0; }
    bool excludesBuffs() const { return hasOption(kHasExcludedBuffs) && mExcludedBuffs.count() != 0; }

    // The outer and inner radius (square roots of the squared ones), taken
    // once per walk.
    struct Reach {
        float mOuter;
        float mInner;
    };
    Reach reach() const;
    // Every rule but the state flags (the actor not null).
    bool matchesBeyondFlags(CActor* actor, const Reach& reach) const;
    bool passesTeamRules(CActor* actor) const;
};

// A query whose shape test is a capsule (a segment with a radius) in place
// of the cone. Built from a configured query, then given its segment.
class ActorCapsuleQuery : public ActorQuery {
public:
    explicit ActorCapsuleQuery(const ActorQuery& query) : ActorQuery(query) {}

    void setSegment(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end, float radius);
    // start x, y, z, end x, y, z.
    void setSegment(const float (&points)[6], float radius);

    bool testCone(CActor* actor) const override { return testCapsule(actor); }
    bool testCapsule(CActor* actor) const;
    float getRadius() const override { return mCapsuleRadius; }

    Kiv::Math::Vector3 mSegmentStart = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mSegmentEnd = Kiv::Math::Vector3::kZero;
    float mCapsuleRadius = 0.0f;
};

} // namespace Kiv::Gameplay
