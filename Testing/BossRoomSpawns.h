#pragma once
// What the boss fights' tests spawn and look at: plain actors (a buff set,
// the record's place, facing and definition) made by the spawn callback
// the tests install, kept in the order they came; the buffs an actor
// carries; a locator of the live level placed on the floor (in a group
// when one is named).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing::BossRoomSpawns {

struct Spawned {
    Kiv::Gameplay::CActor* mpActor;
    uint32_t mDefinition;
};

// Cleared by each test that counts on it.
inline std::vector<Spawned>& spawned()
{
    static std::vector<Spawned> actors;
    return actors;
}

// The spawn callback: a plain actor with a buff set where the record places it.
inline Kiv::Gameplay::Component* spawnPlain(const uint32_t*, const void* record)
{
    namespace G = Kiv::Gameplay;
    const auto* params = static_cast<const G::ActorSpawnParams*>(record);
    auto* actor = params ? G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr)) : nullptr;
    if (!actor)
        return nullptr;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    actor->mDefinitionId = params->mDefinitionId;
    G::createComponent(actor, G::CBuffSet::sTypeIndex);
    spawned().push_back({actor, params->mDefinitionId});
    return actor;
}

// The first spawned actor of the definition; null without one.
inline Kiv::Gameplay::CActor* spawnedOf(const char* actor)
{
    for (const Spawned& entry : spawned())
        if (entry.mDefinition == Kiv::Base::hashFnv1a(actor))
            return entry.mpActor;
    return nullptr;
}

inline bool holds(Kiv::Gameplay::CActor* actor, const char* buff)
{
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(Kiv::Base::hashFnv1a(buff));
}

inline void placeLocator(uint32_t name, float x, float z, const char* group = nullptr)
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    locators->setLocator(name, at, 0, true);
    if (group)
        locators->addAlias(name, Kiv::Base::hashFnv1a(group));
}

} // namespace Kiv::Testing::BossRoomSpawns
