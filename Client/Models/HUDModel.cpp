/*
 * Gathers match state from game events and hands it to listeners by two routes. Level, match-end
 * and down-flag events change fields and raise mbDirty, and the next tick calls the state
 * listeners once however many changes came in between. Counter events skip the flag and call their
 * team group at once from inside the event. The tick also compares the local player's team with
 * the stored teams, so the level event must have filled mTeams before a local slot can be found.
 */
#include "Client/Models/HUDModel.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kOnLevelCreated = hashFnv1a("gameEvent_onLevelCreated");
constexpr uint32_t kOnMatchStatePost = hashFnv1a("gameEvent_onMatchStatePost");
constexpr uint32_t kOnTeamCounter = hashFnv1a(HUDModel::kModifyTeamCounterEvent);
// The pool of the level (game mode) definitions.
constexpr int32_t kLevelPool = 0;
// Sizes of the stack arrays that the component walks fill, passed along as the limit of each walk.
constexpr uint32_t kMaxTeams = 16;
constexpr uint32_t kMaxPlayers = 64;

HUDModel* gpInstance = nullptr;

// Team 1 is slot 0, team 2 slot 1; -1 for any other team.
int32_t slotOfTeam(uint32_t team)
{
    if (team == 1)
        return 0;
    if (team == 2)
        return 1;
    return -1;
}

} // namespace

// Creates on demand, which also subscribes; get() is the call that leaves an absent model absent.
HUDModel* HUDModel::instance()
{
    if (!gpInstance)
        gpInstance = new HUDModel();
    return gpInstance;
}

void HUDModel::destroy()
{
    delete gpInstance;
    gpInstance = nullptr;
}

HUDModel* HUDModel::get() { return gpInstance; }

HUDModel::HUDModel()
{
    // The handlers are static functions, so the bus is given this pointer and passes it back as
    // their self argument.
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, kOnLevelCreated, &HUDModel::onLevelCreated, 0, "HUDModel", "gameEvent_onLevelCreated");
    bus.subscribe(this, kOnMatchStatePost, &HUDModel::onMatchStatePost, 0, "HUDModel", "gameEvent_onMatchStatePost");
    bus.subscribe(this, G::ActorLifecycle::kOnActorRevive, &HUDModel::onActorRevive, 0, "HUDModel",
                  "gameEvent_onActorRevive");
    bus.subscribe(this, G::ActorLifecycle::kOnActorDeath, &HUDModel::onActorDeath, 0, "HUDModel",
                  "gameEvent_onActorDeath");
    bus.subscribe(this, G::ActorLifecycle::kOnHeroReady, &HUDModel::onHeroReady, 0, "HUDModel",
                  "gameEvent_onHeroReady");
    bus.subscribe(this, kOnTeamCounter, &HUDModel::onTeamCounter, 0, "HUDModel", kModifyTeamCounterEvent);
}

// The bus holds a raw pointer to the model, so its subscriptions have to end before the memory is
// freed.
HUDModel::~HUDModel() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

CallbackList* HUDModel::teamGroup(uint32_t group)
{
    // Groups count from 1 and the array from 0; group 0 or 4 gives null, which the add and remove
    // calls turn into false.
    return group >= 1 && group <= 3 ? &mTeamGroups[group - 1] : nullptr;
}

bool HUDModel::addTeamGroupListener(uint32_t group, const Listener& listener)
{
    CallbackList* list = teamGroup(group);
    return list && list->add(listener);
}

bool HUDModel::removeTeamGroupListener(uint32_t group, const Listener& listener)
{
    CallbackList* list = teamGroup(group);
    return list && list->remove(listener);
}

G::CTeam* HUDModel::team(uint32_t slot) const
{
    // The weak handle is resolved on each call, so callers should fetch the team again and not
    // keep the pointer across frames.
    return slot < 2 ? static_cast<G::CTeam*>(mTeams[slot].resolve()) : nullptr;
}

void HUDModel::onLevelCreated(void* self, const uint32_t* levelId) { static_cast<HUDModel*>(self)->setUpLevel(levelId); }

void HUDModel::onMatchStatePost(void* self)
{
    HUDModel* model = static_cast<HUDModel*>(self);
    model->mbMatchOver = true;
    model->mbDirty = true;
}

// Revive, death and hero-ready all recount every player and ignore the actor they are given, so
// the flags do not depend on the order or repetition of events.
void HUDModel::onActorRevive(void* self, G::CActor*, uint32_t) { static_cast<HUDModel*>(self)->updateDownFlags(); }

void HUDModel::onActorDeath(void* self, G::CActor*, G::CActor*, int32_t, float, const void*, float, float, float)
{
    static_cast<HUDModel*>(self)->updateDownFlags();
}

void HUDModel::onHeroReady(void* self, G::CActor*) { static_cast<HUDModel*>(self)->updateDownFlags(); }

// The event's value and operation are dropped here; updateCounter reads the result from script
// memory instead.
void HUDModel::onTeamCounter(void* self, uint8_t team, uint32_t key, int32_t, uint32_t, uint8_t flag)
{
    static_cast<HUDModel*>(self)->updateCounter(team, key, flag);
}

void HUDModel::setUpLevel(const uint32_t* levelId)
{
    // A null id keeps the level fields as they are, but the teams below are still looked up again.
    if (levelId) {
        mLevelId = *levelId;
        const G::DefinitionPools* pools = G::getDefinitionPools();
        mpLevelDefinition = pools ? pools->find(kLevelPool, mLevelId, nullptr) : nullptr;
        if (mpLevelDefinition) {
            // The record's first field is its name.
            const char* name = nullptr;
            std::memcpy(&name, mpLevelDefinition, sizeof name);
            mLevelName = Kiv::Base::getLocalizedText(name ? hashFnv1a(name) : 0u);
        }
    }
    G::Component* teams[kMaxTeams] = {};
    const uint32_t found = G::enumerateComponents(teams, kMaxTeams, G::CTeam::sTypeIndex, false);
    // Both handles are emptied first, so a team that the new level lacks reads as null and not as
    // the former level's team.
    mTeams[0].reset();
    mTeams[1].reset();
    for (uint32_t i = 0; i < found; ++i) {
        auto* team = static_cast<G::CTeam*>(teams[i]);
        // A team other than 1 or 2 gets slot -1 and is not stored.
        const int32_t slot = team ? slotOfTeam(team->mTeam) : -1;
        if (slot >= 0)
            mTeams[slot].set(team);
    }
    mTeamCount = int32_t(found < 2 ? found : 2);
    mbDirty = true;
}

void HUDModel::setHeroesDown(bool everyLocalHeroDown, bool everyHeroDown)
{
    mbLocalHeroesDown = everyLocalHeroDown;
    mbAllHeroesDown = everyHeroDown;
    mbDirty = true;
}

void HUDModel::updateDownFlags()
{
    // Both flags start true and one living actor disproves them. With the local player dead and a
    // teammate alive, localDown stays true and allDown becomes false.
    bool localDown = true;
    bool allDown = true;
    bool localSeen = false;
    bool walkEnded = false;
    G::Component* players[kMaxPlayers] = {};
    const uint32_t found = G::enumerateComponents(players, kMaxPlayers, CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < found && !walkEnded; ++i) {
        G::CActor* actor = players[i] ? G::findActorByGuid(ActorHelpers::entityHandle(players[i])) : nullptr;
        // A player without an actor counts neither as alive nor as down.
        if (!actor)
            continue;
        const bool local = G::ActorHelpers::isLocalPlayerActor(actor);
        localSeen = localSeen || local;
        if ((G::getWorldFlags(actor) & G::kActorFlagDead) == 0) {
            allDown = false;
            if (local) {
                localDown = false;
                // A living local player settles both flags as false, so the rest of the walk could
                // change nothing.
                walkEnded = true;
            }
        }
    }
    // Without a local actor nothing disproved localDown, so it is cleared here; allDown stays true
    // when no actor exists at all.
    if (!walkEnded && !localSeen)
        localDown = false;
    setHeroesDown(localDown, allDown);
}

void HUDModel::updateCounter(uint8_t team, uint32_t key, uint8_t flag)
{
    // kCounterCount stands for "no such counter": the event also carries keys that the HUD does
    // not follow, and those end at the check below.
    uint32_t counter = kCounterCount;
    for (uint32_t i = 0; i < kCounterCount; ++i) {
        if (kCounterKeys[i] == key)
            counter = i;
    }
    const int32_t slot = slotOfTeam(team);
    if (counter == kCounterCount || slot < 0)
        return;
    G::CTeam* owner = this->team(uint32_t(slot));
    G::BehaviorMemory* memory = owner ? G::findScriptMemory(owner) : nullptr;
    if (!memory)
        return;
    // A key not yet in the team's memory counts as 0.
    int32_t value = 0;
    if (const void* stored = memory->find(key, false))
        std::memcpy(&value, stored, sizeof value);
    // An unchanged value ends here, so listeners are not called for it even if the event's flag
    // differs.
    if (value == mCounters[counter][slot])
        return;
    // Stored before the call, so a listener that asks for counter() already gets the new value.
    mCounters[counter][slot] = value;
    bool argument = flag != 0;
    // Counters 0 to 2 give index 0, 3 to 5 index 1 and 6 index 2; counter 4, for example, reaches
    // group 2. The argument is a local variable, so listeners must not keep its address.
    mTeamGroups[counter == 6 ? 2 : counter / 3].invokeAll(&argument);
}

void HUDModel::tick()
{
    const uint8_t localTeam = G::ActorHelpers::getLocalTeam();
    for (uint32_t i = 0; i < uint32_t(mTeamCount) && i < 2; ++i) {
        const G::CTeam* held = team(i);
        const int32_t slot = held ? slotOfTeam(held->mTeam) : -1;
        // Local team 255 is passed over as no team, and a slot equal to the stored one means
        // nothing changed, so the groups are called only on a switch.
        if (slot < 0 || localTeam == 255 || held->mTeam != localTeam || slot == mLocalTeamSlot)
            continue;
        mLocalTeamSlot = slot;
        bool changed = true;
        mTeamGroups[0].invokeAll(&changed);
        // Set again because the listeners of the first group get a pointer to it and could have
        // written to it.
        changed = true;
        mTeamGroups[2].invokeAll(&changed);
        // Raised ahead of the check below, so the state listeners hear of a team switch in this
        // same tick.
        mbDirty = true;
    }
    if (mbDirty) {
        // Cleared first: a listener that changes a flag is heard next tick.
        mbDirty = false;
        mListeners.invokeAll(nullptr);
    }
}

} // namespace Kiv::Solvane
