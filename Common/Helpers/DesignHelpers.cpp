/*
 * Answers short questions about the running session, mostly by finding a live component and
 * reading one value from it. Level variables are read from the first live level through
 * findLevelVariable; the run modifier checks build on getInt, and the RunModifiers factors build
 * on those checks or on an actor's buffs. Writes to the level take two paths: the set functions go
 * through ScriptVariables, while storeInt writes the level's own cell. No component found is
 * cached, so a later call looks it up again and sees the current world.
 */
#include "Common/Helpers/DesignHelpers.h"

#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {

using Kiv::Gameplay::BehaviorMemory;
using Kiv::Gameplay::CLevel;
using Kiv::Gameplay::Component;

namespace {

CGameMode* findGameMode()
{
    Component* found = nullptr;
    if (Kiv::Gameplay::enumerateComponents(&found, 1, CGameMode::sTypeIndex, false) == 0)
        return nullptr;
    return Kiv::Gameplay::componentAs<CGameMode>(found);
}

// The world's first live level, as CLevel::findLive finds it (the first
// used slot of the level pool, unless it waits for destruction), read from
// the pool directly: every content query starts here.
CLevel* firstLiveLevel()
{
    const Kiv::Gameplay::ComponentType* type = Kiv::Gameplay::getComponentType(CLevel::sTypeIndex);
    // An empty pool has no first used slot, so this test must come before the slot list is read.
    if (!type || !type->hasPool() || type->used() == 0)
        return nullptr;
    const uint32_t slot = type->mpSlotList[type->firstUsedPosition()];
    // The pending bits are packed 64 to a word: slot 70 is bit 6 of word 1. A first slot awaiting
    // destruction ends the search with null; later slots are not tried.
    const uint64_t pending = std::atomic_ref<uint64_t>(type->mpPendingBits[slot / 64]).load();
    if ((pending >> (slot % 64)) & 1)
        return nullptr;
    return static_cast<CLevel*>(type->instanceAt(slot));
}

// The stored bytes of a level variable, or null when it is absent. The map's
// own find, not the table interface.
const void* findLevelVariable(uint32_t key)
{
    // Passing false keeps a read from creating the variable; storeInt passes true for the opposite
    // effect.
    CLevel* level = firstLiveLevel();
    return level ? level->mVariables.find(key, false) : nullptr;
}

bool isModifierActive(uint32_t key) { return LevelVariables::getInt(key, 0) == 1; }

// The buff set is asked by hash, so a misspelt name raises no error and simply reads as not
// carried.
bool carriesBuff(Kiv::Gameplay::CActor* actor, const char* buffName)
{
    const Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return buffs && buffs->getStacks(Kiv::Base::hashFnv1a(buffName)) >= 1;
}

} // namespace

namespace GameModeHelpers {

const GameModeDefinition* currentMode()
{
    CGameMode* mode = findGameMode();
    // The pointer leads into the component itself, so it must not be kept beyond the game mode's
    // life.
    return mode ? &mode->mMode : nullptr;
}

const GameModeDefinition* currentModeOrNull() { return currentMode(); }

int32_t currentModeKind()
{
    const GameModeDefinition* mode = currentModeOrNull();
    return mode ? mode->record().readI32(GameModeLayout::kModeKind) : -1;
}

bool isArenaKind()
{
    const GameModeDefinition* mode = currentMode();
    if (!mode)
        return false;
    const int32_t kind = mode->record().readI32(GameModeLayout::kModeKind);
    return kind == 8 || kind == 10 || kind == 11 || kind == 12;
}

} // namespace GameModeHelpers

namespace SessionHelpers {

bool isAuthority()
{
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    if (!session)
        return true;
    Kiv::Gameplay::GameSessionDelegate* object = session->getDelegate();
    // A session without its game object falls back to the server role, as
    // the object's own answer does.
    if (!object)
        return Kiv::Gameplay::isServer();
    return object->hasAuthority(1, Kiv::Gameplay::CGameSession::sTypeIndex, 0) != 0;
}

bool isLocalPlayerHost()
{
    const SessionGlobals::Slot* host = SessionGlobals::instance().slot(SessionGlobals::kHostSlot);
    // An empty host name must fail here, or it would match a local player whose own id text is
    // still empty.
    if (!host || host->mName.empty())
        return false;
    return host->mName == Kiv::Gameplay::ActorHelpers::getLocalPlayerUuid(0);
}

bool isLocalPlayerLeader()
{
    if (isLocalPlayerHost())
        return true;
    SessionGlobals::Slot* host = SessionGlobals::instance().slot(SessionGlobals::kHostSlot);
    Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    // The local actor is tested first because a handle that resolves to null would otherwise equal
    // a missing local actor and report a leader.
    return host && local && host->mActor.resolve() == local;
}

bool requestKick(int32_t peer, const char* playerId) { return sendPlayMenuRequest(peer, playerId); }

// Afterwards isLocalPlayerHost is false, but isLocalPlayerLeader can still be true through the
// slot's actor handle.
void clearRememberedHost() { SessionGlobals::instance().clearHostPlayerId(); }

bool authorityFlag()
{
    if (!isAuthority())
        return false;
    // isAuthority is also true without a session, so passing it does not prove that one exists and
    // the session is checked again.
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    Kiv::Gameplay::GameSessionDelegate* object = session ? session->getDelegate() : nullptr;
    return object && object->sessionFlag();
}

} // namespace SessionHelpers

namespace LevelVariables {

int32_t getInt(uint32_t key, int32_t fallback)
{
    const void* stored = findLevelVariable(key);
    if (!stored)
        return fallback;
    int32_t value = 0;
    // The bytes are copied without a type check: a cell holding the bits of 1.0f reads as
    // 1065353216, so a key must be read with the type it was written with.
    std::memcpy(&value, stored, sizeof value);
    return value;
}

const int32_t* findInt(uint32_t key)
{
    // The level's values are 8-byte aligned cells whose first four bytes
    // hold an integer variable.
    return static_cast<const int32_t*>(findLevelVariable(key));
}

float getFloat(uint32_t key, float fallback)
{
    const void* stored = findLevelVariable(key);
    if (!stored)
        return fallback;
    float value = 0.0f;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

void setInt(uint32_t key, int32_t value)
{
    Kiv::Gameplay::ScriptVariables::modifyLevelVariable(Kiv::Gameplay::ScriptVariables::kOpSet, key, value);
}

void storeInt(uint32_t key, int32_t value)
{
    CLevel* level = firstLiveLevel();
    // The value is dropped without notice when there is no level or the store yields no entry.
    if (void* stored = level ? level->mVariables.find(key, true) : nullptr)
        std::memcpy(stored, &value, sizeof value);
}

void setFloat(uint32_t key, float value)
{
    Kiv::Gameplay::ScriptVariables::modifyLevelVariable(Kiv::Gameplay::ScriptVariables::kOpSet, key, value);
}

void setName(uint32_t key, uint32_t nameHash)
{
    // The hash is wrapped so that it is passed as a name and not as a plain number.
    Kiv::Gameplay::ScriptVariables::modifyLevelVariable(Kiv::Gameplay::ScriptVariables::kOpSet, key,
                                                        Kiv::Gameplay::HashedString{nameHash});
}

bool hasActivatedShimmeringThorn() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Thorn); }
bool hasActivatedShimmeringPower1() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Power1); }
bool hasActivatedShimmeringPower2() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Power2); }
bool hasActivatedShimmeringPower3() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Power3); }
bool hasActivatedShimmeringPower4() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Power4); }
bool hasActivatedShimmeringStorms() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Storms); }
bool hasActivatedShimmeringPacing() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Pacing); }
bool hasActivatedShimmeringProjection() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Projection); }
bool hasActivatedShimmeringMice()
{
    return isModifierActive(kRogueVar_HasActivated_Shimmering_Mice) ||
           isModifierActive(kRogueVar_HasActivated_Shimmering_Mice_Fake);
}
bool hasActivatedShimmeringPlunderedPizza()
{
    return isModifierActive(kRogueVar_HasActivated_Shimmering_PlunderedPizza);
}

bool hasActivatedShimmeringCoffers() { return isModifierActive(kRogueVar_HasActivated_Shimmering_Coffers); }

int32_t activatedShimmeringCount()
{
    constexpr uint32_t kModifiers[] = {
        kRogueVar_HasActivated_Shimmering_Power1,     kRogueVar_HasActivated_Shimmering_Power2,
        kRogueVar_HasActivated_Shimmering_Power3,     kRogueVar_HasActivated_Shimmering_Power4,
        kRogueVar_HasActivated_Shimmering_Storms,     kRogueVar_HasActivated_Shimmering_Thorn,
        kRogueVar_HasActivated_Shimmering_Pacing,     kRogueVar_HasActivated_Shimmering_Projection,
        kRogueVar_HasActivated_Shimmering_PlunderedPizza, kRogueVar_HasActivated_Shimmering_Paupers,
        kRogueVar_HasActivated_Shimmering_Protection, kRogueVar_HasActivated_Shimmering_Scarcity,
        kRogueVar_HasActivated_Shimmering_Coffers,    kRogueVar_HasActivated_Shimmering_Pockets,
        kRogueVar_HasActivated_Shimmering_Utility,    kRogueVar_HasActivated_Shimmering_Specials,
        kRogueVar_HasActivated_Shimmering_Dashes,     kRogueVar_HasActivated_Shimmering_StolenSlices,
    };
    // The Mice portal counts once, by its own flag or its stand-in.
    int32_t count = hasActivatedShimmeringMice() ? 1 : 0;
    for (uint32_t key : kModifiers)
        count += isModifierActive(key) ? 1 : 0;
    return count;
}

bool isMirefangFlagClear() { return getInt(kMirefangFlagVariable, 0) == 0; }

} // namespace LevelVariables

namespace ScriptMemory {

// These variables live in the level logic, not the level, so the same key here and in
// LevelVariables names two separate values.
int32_t getInt(const Kiv::Gameplay::LevelLogicRunContext& context, uint32_t key, int32_t fallback)
{
    if (!context.mpOwner)
        return fallback;
    const void* stored = context.mpOwner->mVariables.find(key, false);
    if (!stored)
        return fallback;
    int32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

void setInt(Kiv::Gameplay::LevelLogicRunContext& context, uint32_t key, int32_t value)
{
    if (!context.mpOwner)
        return;
    void* stored = context.mpOwner->mVariables.find(key, true);
    if (stored)
        std::memcpy(stored, &value, sizeof value);
}

int32_t getComponentInt(Component* component, uint32_t key, int32_t fallback)
{
    BehaviorMemory* memory = component ? Kiv::Gameplay::findScriptMemory(component) : nullptr;
    const void* stored = memory ? memory->find(key, false) : nullptr;
    if (!stored)
        return fallback;
    int32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

} // namespace ScriptMemory

namespace RunModifiers {

float heroDamageFactor(bool includeThorn)
{
    float factor = 1.0f;
    const bool tiers[] = {LevelVariables::hasActivatedShimmeringPower1(), LevelVariables::hasActivatedShimmeringPower2(),
                          LevelVariables::hasActivatedShimmeringPower3(), LevelVariables::hasActivatedShimmeringPower4()};
    // Tiers add up and do not compound: two active ones give 1.3, all four give 1.6. They are also
    // independent, so Power3 counts without Power1 or Power2.
    for (bool active : tiers)
        if (active)
            factor += 0.15f;
    // Thorn multiplies the finished sum, so its place after the loop matters: two tiers with Thorn
    // give 1.3 * 1.35 = 1.755, where multiplying first would give 1.65.
    if (includeThorn && LevelVariables::hasActivatedShimmeringThorn())
        factor *= 1.35f;
    return factor;
}

// The two callbacks fix the Thorn choice, since a value callback of this form receives only its
// context and cannot pass the flag.
float heroDamageFactorBase(Kiv::Gameplay::EvalContext&) { return heroDamageFactor(false); }
float heroDamageFactorWithThorn(Kiv::Gameplay::EvalContext&) { return heroDamageFactor(true); }

float attackTimeFactor(Component* actor)
{
    static constexpr uint32_t kAttackSpeedBuff = Kiv::Base::hashFnv1a("Buff_Increase_AttackSpeed");
    const Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    const uint32_t stacks = buffs ? buffs->getStacks(kAttackSpeedBuff) : 0;
    // Three stacks give 0.7, and Pacing brings that to 0.56. A missing buff set counts as zero
    // stacks, but Pacing still applies, as it is read from the level and not from the actor.
    float factor = 1.0f - 0.1f * static_cast<float>(stacks);
    if (LevelVariables::hasActivatedShimmeringPacing())
        factor *= 0.8f;
    return factor;
}

float projectionFactor(Kiv::Gameplay::EvalContext&)
{
    return LevelVariables::hasActivatedShimmeringProjection() ? 1.3f : 1.0f;
}

float plunderedPizzaFactor(Kiv::Gameplay::EvalContext&)
{
    return LevelVariables::hasActivatedShimmeringPlunderedPizza() ? 0.5f : 1.0f;
}

// Depends on the actor's own buff and not on a level variable, so two actors in one run can get
// different factors; a null actor gives 1.
float specialsFactor(Kiv::Gameplay::CActor* actor)
{
    return carriesBuff(actor, "Buff_Shimmering_Activated_Specials") ? 0.5f : 1.0f;
}

float utilityFactor(Kiv::Gameplay::CActor* actor)
{
    return carriesBuff(actor, "Buff_Shimmering_Activated_Utility") ? 0.5f : 1.0f;
}

} // namespace RunModifiers

namespace LevelHelpers {

bool hasLocator(uint32_t nameHash)
{
    CLevel* level = CLevel::findLive();
    const Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    return locators && locators->hasLocator(nameHash);
}

void spawnLevelLogic(uint32_t levelLogicId, const LevelLogicPayload& payload)
{
    CLevel* level = CLevel::findLive();
    if (!level)
        return;
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(level, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    if (!logic)
        return;
    // The start comes first so that the event reaches a logic that has already been given its id.
    logic->start(nullptr, levelLogicId);
    // The event is given the address of this local copy, so a change made by a receiver leaves the
    // caller's payload alone. The copy ends with this function, so a receiver must not keep its
    // address.
    LevelLogicPayload copy = payload;
    logic->fire(kLevelLogicPayloadEvent, &copy);
}

} // namespace LevelHelpers

namespace PlayerInfo {

uint32_t artifactCount(Component* actor)
{
    const CPlayerInfo* info =
        actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex))
              : nullptr;
    return info ? info->mArtifactIds.count() : 0;
}

} // namespace PlayerInfo

namespace PartyHelpers {

void countHeroFlags(uint32_t& first, uint32_t& second)
{
    // Both counts are cleared first, so the early return below reports zeros instead of whatever
    // the caller passed in.
    first = 0;
    second = 0;
    const Kiv::Gameplay::ComponentType* actors = Kiv::Gameplay::getComponentType(Kiv::Gameplay::CActor::sTypeIndex);
    const uint32_t inUse = actors ? actors->used() : 0;
    if (inUse == 0)
        return;
    Kiv::Gameplay::ActorQuery query;
    query.setRequireStateFlag0(true);
    // There can be no more matches than actors in use, so a buffer of that size holds them all.
    std::vector<Kiv::Gameplay::CActor*> found(inUse);
    const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found.data(), inUse, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t flags = Kiv::Gameplay::getWorldFlags(found[i]);
        // The else makes the counts exclusive: flags of 0xc0000 carry both bits and add one to
        // first only.
        if (flags & 0x40000)
            ++first;
        else if (flags & 0x80000)
            ++second;
    }
}

float countHeroesWithFirstFlag(Kiv::Gameplay::EvalContext&)
{
    uint32_t first = 0;
    uint32_t second = 0;
    countHeroFlags(first, second);
    return static_cast<float>(first);
}

} // namespace PartyHelpers

namespace DesignHelpers {

int32_t countPlayers()
{
    // While the type index is unset there is nothing to filter by, so the query is not made and
    // the count is 0.
    if (CPlayerInfo::sTypeIndex == Kiv::Gameplay::kNoTypeIndex)
        return 0;
    Kiv::Gameplay::ComponentQuery query;
    query.mFlags = Kiv::Gameplay::kQueryType;
    query.mTypeIndex = CPlayerInfo::sTypeIndex;
    int32_t count = 0;
    for (Kiv::Gameplay::ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
        ++count;
    return count;
}

} // namespace DesignHelpers

} // namespace Kiv::Solvane
