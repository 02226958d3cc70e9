#pragma once
// What the world fixtures ask of a running world: a level placement at a
// point of the floor, the live actors of one definition, west to east, a
// buff of the all-buffs list put on an actor, and the world run on for a
// span in frames of 0.05 s, each with its actions applied.
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <algorithm>
#include <vector>

namespace Kiv::Solvane::Testing {

// An unrotated placement at (x, 0, z).
inline Kiv::Math::Matrix4 placedAt(float x, float z)
{
    Kiv::Math::Matrix4 transform{};
    transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
    transform.m[12] = x;
    transform.m[14] = z;
    return transform;
}

inline std::vector<Kiv::Gameplay::CActor*> liveActorsOf(const char* definition)
{
    namespace G = Kiv::Gameplay;
    std::vector<G::CActor*> out;
    G::ComponentQuery query;
    query.mFlags = G::kQueryType;
    query.mTypeIndex = G::CActor::sTypeIndex;
    for (G::ComponentIterator it(query); it.hasNext(); it.advance())
        if (auto* actor = G::componentAs<G::CActor>(it.current()))
            if (actor->mDefinitionId == Kiv::Base::hashFnv1a(definition))
                out.push_back(actor);
    std::stable_sort(out.begin(), out.end(),
                     [](G::CActor* a, G::CActor* b) { return a->getPosition().x < b->getPosition().x; });
    return out;
}

// The buff of "*AllBuffs*" with the name on the actor, for the duration
// (-1: no limit); nothing without the buff or the actor's buff set.
inline void applyListedBuff(Kiv::Gameplay::CActor* actor, const char* name, float duration = -1.0f)
{
    namespace G = Kiv::Gameplay;
    const auto* descriptor =
        static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(Kiv::Base::hashFnv1a(name), "*AllBuffs*"));
    G::CBuffSet* set = G::findBuffSet(actor);
    if (!descriptor || !set)
        return;
    G::BuffApplyArgs args;
    args.mpDescriptor = descriptor;
    args.mDuration = duration;
    bool created = false;
    set->applyBuff(created, args);
}

inline void runWorldFor(float seconds)
{
    namespace G = Kiv::Gameplay;
    for (float t = 0.0f; t + 0.025f < seconds; t += 0.05f) {
        G::beginWorldFrame(50, 50, G::getFrameNumber() + 1, 0.05f, 0.05f);
        G::updateWorld();
        G::lateUpdateWorld();
        G::ActionQueue::flush();
    }
}

} // namespace Kiv::Solvane::Testing
