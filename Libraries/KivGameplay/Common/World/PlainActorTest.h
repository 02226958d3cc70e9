#pragma once
// The rules of a plain actor query folded for a walk over many actors. Most
// collections ask for a circle or ring (or a capsule), the team rules and
// perhaps the buff lists only: no admitted actor, no definition, tag or
// archetype, no active cone, no sight test. For those, passes() answers what
// ActorQuery's own rules answer, in the same order (the buff lists, the only
// component lookups, last), inline and without virtual calls.
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cstdint>

namespace Kiv::Gameplay {

class PlainActorTest {
public:
    // Folds the query; false when it needs its full rules.
    bool prepare(const ActorQuery& query);

    // Every rule but the state flags (the actor not null).
    [[gnu::always_inline]] bool passes(CActor* actor) const
    {
        if (mbRing && !passesRing(actor))
            return false;
        if (mbExcludeTeamZero && actor->mTeam == 0)
            return false;
        if (!passesTeams(actor))
            return false;
        if (mpCapsule && !passesCapsule(actor))
            return false;
        return !mpBuffLists || passesBuffs(actor);
    }

private:
    enum TeamMode : uint8_t { kAnyTeam, kSameTeam, kOtherTeams, kBothTeams, kReferenceOnly };

    [[gnu::always_inline]] bool passesRing(const CActor* actor) const
    {
        Kiv::Math::Vector3 point = actor->getPosition();
        if (mbFlat)
            point.y = mCenter.y;
        const float dx = point.x - mCenter.x;
        const float dy = point.y - mCenter.y;
        const float dz = point.z - mCenter.z;
        const float distanceSq = dx * dx + dy * dy + dz * dz;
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

    [[gnu::always_inline]] bool passesTeams(const CActor* actor) const
    {
        const bool isReference = actor == mpReference;
        if (mTeam == ActorQuery::kNoTeam)
            return !isReference || mbReferencePasses;
        const bool sameTeam = actor->mTeam == mTeam;
        switch (mMode) {
        case kSameTeam:
            if (!sameTeam)
                return false;
            break;
        case kOtherTeams:
            // A same-team actor passes only as the included reference.
            if (sameTeam)
                return isReference && mbReferencePasses;
            break;
        case kReferenceOnly:
            return sameTeam && isReference && mbReferencePasses;
        case kAnyTeam:
        case kBothTeams:
            break;
        }
        return !isReference || mbReferencePasses;
    }

    bool passesCapsule(CActor* actor) const;
    bool passesBuffs(CActor* actor) const;

    const ActorCapsuleQuery* mpCapsule = nullptr;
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
    uint8_t mTeam = ActorQuery::kNoTeam;
    TeamMode mMode = kAnyTeam;
    bool mbReferencePasses = false;
    bool mbRing = false;
    bool mbFlat = false;
    bool mbBody = false;
    bool mbExcludeTeamZero = false;
};

} // namespace Kiv::Gameplay
