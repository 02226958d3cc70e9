#pragma once
// The rules of a plain actor query folded for a walk over many actors. Most
// collections ask for a circle or ring (or a capsule), the team rules and
// perhaps the buff lists only: no admitted actor, no definition, tag or
// archetype, no active cone, no sight test. For those, passes() answers what
// ActorQuery's own rules answer (the buff lists, the only component lookups,
// still last), inline and without virtual calls; the usual circles and
// capsules have walks of their own (kind(), passesAs()).
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cstdint>

namespace Kiv::Gameplay {

class PlainActorTest {
public:
    // Folds the query; false when it needs its full rules.
    bool prepare(const ActorQuery& query);

    // The rule sets a walk can be specialised for: the shape tests the
    // query asks for, known when the walk is compiled.
    enum Kind : uint8_t {
        kCircle,       // a circle without bodies, no buff lists
        kCircleBodies, // a circle with bodies, no buff lists
        kCapsule,      // a capsule (no circle), no buff lists
        kGeneral,      // anything else: every test asked at run time
    };
    Kind kind() const { return mKind; }

    // passes() for a walk specialised to the kind (the query prepared is of
    // that kind).
    template <Kind K> [[gnu::always_inline]] bool passesAs(CActor* actor) const
    {
        if constexpr (K == kGeneral) {
            return passes(actor);
        } else {
            if (!passesTeams(actor))
                return false;
            if constexpr (K == kCapsule)
                return passesCapsule(actor);
            else
                return passesCircle<K == kCircleBodies>(actor);
        }
    }

    // Every rule but the state flags (the actor not null). The team rules
    // come first (they read one byte and turn away most actors), then the
    // shapes; all are plain tests of the actor's own fields, so their order
    // does not change the answer. The buff lists, the only component
    // lookups, stay last.
    [[gnu::always_inline]] bool passes(CActor* actor) const
    {
        if (!passesTeams(actor))
            return false;
        if (mbRing && !passesRing(actor))
            return false;
        if (mbCapsule && !passesCapsule(actor))
            return false;
        return !mpBuffLists || passesBuffs(actor);
    }

private:
    // The squared distance of the actor from the centre, the height left out
    // when the query is flat.
    [[gnu::always_inline]] float distanceSqFromCenter(const CActor* actor) const
    {
        Kiv::Math::Vector3 point = actor->getPosition();
        if (mbFlat)
            point.y = mCenter.y;
        const float dx = point.x - mCenter.x;
        const float dy = point.y - mCenter.y;
        const float dz = point.z - mCenter.z;
        return dx * dx + dy * dy + dz * dz;
    }

    [[gnu::always_inline]] bool passesRing(const CActor* actor) const
    {
        const float distanceSq = distanceSqFromCenter(actor);
        const float body = mbBody ? mBodyRadiusScale * actor->getBodyRadius() : 0.0f;
        if (mRadiusSquared > 0.0f) {
            if (mbBody) {
                const float reach = mOuter + body;
                if (distanceSq > reach * reach)
                    return false;
            } else if (distanceSq > mRadiusSquared) {
                return false;
            }
        }
        if (mInnerRadiusSquared > 0.0f) {
            if (mbBody) {
                const float reach = mInner + body;
                if (distanceSq <= reach * reach)
                    return false;
            } else if (distanceSq <= mInnerRadiusSquared) {
                return false;
            }
        }
        return true;
    }

    // The outer circle alone (no inner radius), flat or not.
    template <bool Bodies> [[gnu::always_inline]] bool passesCircle(const CActor* actor) const
    {
        const float distanceSq = distanceSqFromCenter(actor);
        // Written as the ring test's refusal, so a distance that is not a
        // number passes here as it does there.
        if constexpr (Bodies) {
            const float reach = mOuter + mBodyRadiusScale * actor->getBodyRadius();
            return !(distanceSq > reach * reach);
        } else {
            return !(distanceSq > mRadiusSquared);
        }
    }

    // The team rules and the team-zero rule folded by prepare: the
    // reference's answer, and one bit per team for everybody else.
    [[gnu::always_inline]] bool passesTeams(const CActor* actor) const
    {
        if (actor == mpReference)
            return mbReferencePasses;
        const uint8_t team = actor->mTeam;
        return (mTeamsPassing[team / 64] >> (team % 64)) & 1;
    }

    // The capsule test of ActorCapsuleQuery::testCapsule with the segment's
    // axis and squared length taken once: the same arithmetic, so the same
    // answers.
    [[gnu::always_inline]] bool passesCapsule(const CActor* actor) const
    {
        Kiv::Math::Vector3 point = actor->getPosition();
        if (mbFlat)
            point.y = mCenter.y;
        const float reach = mCapsuleRadius + (mbBody ? mBodyRadiusScale * actor->getBodyRadius() : 0.0f);
        const float t = (point.x - mSegmentStart.x) * mAxis.x + (point.y - mSegmentStart.y) * mAxis.y +
                        (point.z - mSegmentStart.z) * mAxis.z;
        Kiv::Math::Vector3 closest;
        if (t <= 0.0f) {
            closest = mSegmentStart;
        } else if (t >= mLengthSq) {
            closest = mSegmentEnd;
        } else {
            const float s = t / mLengthSq;
            closest = {mSegmentStart.x + mAxis.x * s, mSegmentStart.y + mAxis.y * s, mSegmentStart.z + mAxis.z * s};
        }
        const float dx = point.x - closest.x;
        const float dy = point.y - closest.y;
        const float dz = point.z - closest.z;
        return dx * dx + dy * dy + dz * dz <= reach * reach;
    }

    bool passesBuffs(CActor* actor) const;

    // The query whose buff lists are tested; null when it has none.
    const ActorQuery* mpBuffLists = nullptr;
    uint64_t mRequiredBuffSource = 0;
    uint32_t mRequiredBuff = 0;
    bool mbOneRequiredBuff = false;
    const CActor* mpReference = nullptr;
    Kiv::Math::Vector3 mCenter = Kiv::Math::Vector3::kZero;
    float mRadiusSquared = 0.0f;
    float mInnerRadiusSquared = 0.0f;
    float mOuter = 0.0f;
    float mInner = 0.0f;
    float mBodyRadiusScale = 0.0f;
    Kiv::Math::Vector3 mSegmentStart = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mSegmentEnd = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mAxis = Kiv::Math::Vector3::kZero;
    float mLengthSq = 0.0f;
    float mCapsuleRadius = 0.0f;
    uint8_t mTeam = ActorQuery::kNoTeam;
    bool mbReferencePasses = false;
    uint64_t mTeamsPassing[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    bool mbCapsule = false;
    Kind mKind = kGeneral;
    bool mbRing = false;
    bool mbFlat = false;
    bool mbBody = false;
    bool mbExcludeTeamZero = false;
};

} // namespace Kiv::Gameplay
