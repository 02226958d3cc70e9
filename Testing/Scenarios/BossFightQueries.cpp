/*
 * Looks up a boss fight's sets, actors and variables by hash, and the profile's bits by number,
 * afresh on each call, so nothing is held here between frames. A missing set, logic or record
 * gives a neutral answer. The actor counts walk the live instances; setStat is the one writer.
 */
#include "Testing/Scenarios/BossFightQueries.h"

#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>

namespace Kiv::Testing::BossFight {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

G::CActor* lastMember(uint32_t setName)
{
    G::CActorSet* set = G::findTrackedSet(setName);
    G::CActor* member = nullptr;
    // A missing set ends the loop at once. Empty slots are passed over: for A, null, B, null the
    // answer is B, while setSize gives 4.
    for (uint32_t i = 0; set && i < set->getCount(); ++i)
        if (G::CActor* actor = set->get(i))
            member = actor;
    return member;
}

uint32_t setSize(uint32_t setName)
{
    G::CActorSet* set = G::findTrackedSet(setName);
    return set ? set->getCount() : 0;
}

uint32_t actorsOf(const char* definition)
{
    uint32_t count = 0;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        count += actor.mDefinitionId == hashFnv1a(definition) ? 1 : 0;
        // False keeps the search going; true would end it at the first match.
        return false;
    });
    return count;
}

uint32_t bearersOf(const char* buff)
{
    uint32_t count = 0;
    const uint32_t marker = hashFnv1a(buff);
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        count += buffs && buffs->hasBuff(marker) ? 1 : 0;
        return false;
    });
    return count;
}

int32_t own(G::WeakHandle& logic, uint32_t key)
{
    auto* running = G::componentAs<G::CLevelLogic>(logic.resolve());
    const void* stored = running ? running->mVariables.find(key, false) : nullptr;
    // A stored -1 reads the same as an unset variable.
    int32_t value = -1;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

bool profileBit(int32_t n)
{
    const Kiv::Solvane::GameStateRecord* record = Kiv::Solvane::GameStateRecord::instance();
    // Bit 19 is element 2 (19 / 8) under mask 8 (1 << 3).
    return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
}

void setStat(uint32_t stat, float value, uint32_t key)
{
    // The record takes the key before the value; here the key comes last, as its default needs.
    if (Kiv::Solvane::GameStateRecord* record = Kiv::Solvane::GameStateRecord::instance())
        record->mLifetime.mStats.setValue(stat, key, value);
}

} // namespace Kiv::Testing::BossFight
