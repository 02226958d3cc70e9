/*
 * Runs a camp's cycle of waves from messages and timers, with its settings read from a design
 * record. The start message starts the spawn timer; when that fires, spawnWave either restarts it
 * because a gate held the wave back, or places the minions and gives them a weak handle to the
 * camp. mAlive counts the minions placed, and the death that brings it to 0 calls scheduleRespawn,
 * which closes the loop. Both timers are child components of the camp, reached through weak
 * handles, and their callbacks get the camp as target.
 */
#include "Common/Components/CSpawnCamp.h"

#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

uint32_t CSpawnCamp::sTypeIndex = G::kNoTypeIndex;

CSpawnCamp::CSpawnCamp()
    : mPosition(Vector3::kZero)
    , mRotation(Vector3::kZero)
{
}

// A camp's minions are the level's enemies: the AI actor that runs its
// definition's behaviour; an entry marked alternative is a passive actor of
// its definition instead (no behaviour of its own).
uint32_t spawnCampArchetype(bool alternative)
{
    return alternative ? Archetype::kPassiveActor : Archetype::kAIActor;
}

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// How far sideways a minion placed on the navigation mesh looks for it.
constexpr float kNavSearchRadius = 10.0f;

bool hasText(const char* text) { return text && *text; }

// rand() scaled into [0, 1).
float unitDraw() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

// A camp without a definition yields a default record; the callers test isValid and do nothing in
// that case.
DesignRecord definitionOf(const CSpawnCamp& camp)
{
    return camp.mpDefinition ? DesignRecord(camp.mpDefinition, SpawnCampLayout::kSize) : DesignRecord();
}

// The level variable's value; false when the variable does not exist.
bool levelVariable(const char* name, int32_t& value)
{
    G::CLevel* level = G::CLevel::findLive();
    const void* slot = level ? level->mVariables.find(Kiv::Base::hashFnv1a(name), false) : nullptr;
    if (!slot)
        return false;
    // Takes four bytes of the slot, copied rather than cast so that the slot's alignment does not
    // matter.
    std::memcpy(&value, slot, sizeof(value));
    return true;
}

// Fires the named level trigger with the team's component as actor C. A null or empty name means
// the record has no trigger here.
void raiseTrigger(const char* name, uint8_t team)
{
    if (!hasText(name))
        return;
    G::LevelEventArgs args;
    args.mActorC.set(G::CTeam::findByTeam(static_cast<int8_t>(team)));
    G::CLevelLogic::fireOnAll(Kiv::Base::hashFnv1a(name), &args);
}

// A gate is a variable name followed by two values, at offsets 8 and 12: one that blocks and one
// that is required, each ignored when negative. With blockIf 1 and require -1, a variable at 1
// holds the wave back and one at 0 lets it pass; with blockIf -1 and require 2, 0 and 1 hold it
// back. An unnamed, missing or negative variable lets the wave pass.
bool gateHoldsBack(const DesignRecord& record, uint32_t gate)
{
    const char* variable = record.readText(gate);
    int32_t value = 0;
    if (!hasText(variable) || !levelVariable(variable, value) || value < 0)
        return false;
    const int32_t blockIf = record.readI32(gate + 8);
    const int32_t require = record.readI32(gate + 12);
    return (blockIf >= 0 && value == blockIf) || (require >= 0 && value != require);
}

// The heading of the matrix's z axis in degrees: 0 along +z and 90 along +x, the same convention
// spawnMinion uses to turn a yaw into a facing.
float yawOf(const Kiv::Math::Matrix4& transform)
{
    return std::atan2(transform.m[8], transform.m[10]) / kDegreesToRadians;
}

// Moves the camp to a random one of the locators that answer to the name. Without a level, a
// locator set or a match, the camp keeps the place it had.
void takeLocator(CSpawnCamp& camp, const char* name)
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    const Kiv::Math::Matrix4* members[G::CLocatorSet::kMaxGroupMembers];
    const uint32_t count =
        locators->getAliasTransforms(Kiv::Base::hashFnv1a(name), members, G::CLocatorSet::kMaxGroupMembers);
    if (count == 0)
        return;
    const Kiv::Math::Matrix4& chosen = *members[static_cast<uint32_t>(std::rand()) % count];
    camp.mTransform = chosen;
    camp.mPosition = {chosen.m[12], chosen.m[13], chosen.m[14]};
    // Only the yaw survives from the locator's rotation, so a tilted locator still gives minions
    // that face level.
    camp.mRotation = {0.0f, yawOf(chosen), 0.0f};
}

// Decides whether this wave uses the alternative entry list. A chance of 0 or less rules it out;
// otherwise the optional level variable must agree and the draw must succeed.
bool chooseAlternative(const DesignRecord& record)
{
    const float chance = record.readF32(SpawnCampLayout::kAltChance);
    if (chance <= 0.0f)
        return false;
    // Drawn before the variable is tested, so rand() advances by one whether or not the variable
    // allows the list.
    const float r = unitDraw();
    const char* variable = record.readText(SpawnCampLayout::kAltVariable);
    if (hasText(variable)) {
        const int32_t wanted = record.readI32(SpawnCampLayout::kAltValue);
        int32_t value = 0;
        // A wanted value of -1 is met by a variable that does not exist.
        const bool allowed = levelVariable(variable, value) ? value == wanted : wanted == -1;
        if (!allowed)
            return false;
    }
    // With a chance of 0.25, a draw of 0.2 picks the alternative list and 0.3 does not; a chance
    // of 1 accepts every draw.
    return r <= chance;
}

// A point of the navigation mesh under or nearest to the position (within
// kNavSearchRadius sideways), or with a scatter a random mesh point within
// it. The mesh holding the position is asked first, else the first slot;
// without a mesh there the position stays.
Vector3 onNavMesh(const Vector3& position, float scatter)
{
    const int32_t containing = G::findNavMeshContaining(position);
    const int32_t mesh = containing >= 0 ? containing : 0;
    Vector3 placed = position;
    if (scatter > 0.0f) {
        if (G::randomPointNear(position, &placed, mesh, scatter))
            return placed;
        // A failed scatter does not fall back to the projection below: the minion gets the
        // unscattered position as it was passed in.
        return position;
    }
    G::NavigationManager* navigation = G::NavigationManager::current();
    if (navigation && navigation->projectToNavMesh(mesh, position, &placed, kNavSearchRadius))
        return placed;
    return position;
}

// Creates the actor, ties it to the camp, then sets its team, spawns it and applies the optional
// buff, in that order. The actions address the actor by a reference made from its world id.
void spawnMinion(CSpawnCamp& camp, const DesignRecord& entry, uint8_t team)
{
    // The offset is added along the world axes; the camp's yaw turns the minion's facing but not
    // its offset.
    Vector3 position = {camp.mPosition.x + entry.readF32(SpawnCampMinionLayout::kOffset),
                        camp.mPosition.y + entry.readF32(SpawnCampMinionLayout::kOffset + 4),
                        camp.mPosition.z + entry.readF32(SpawnCampMinionLayout::kOffset + 8)};
    const float scatter = entry.readF32(SpawnCampMinionLayout::kScatter);
    if (entry.readBool(SpawnCampMinionLayout::kOnNavMesh)) {
        position = onNavMesh(position, scatter);
    } else if (scatter > 0.0f) {
        // x and z are drawn separately, so the points fill a square, not a circle. With a scatter
        // of 4, a draw of 0.75 shifts the axis by +2 and a draw of 0 by -4.
        position.x += (2.0f * unitDraw() - 1.0f) * scatter;
        position.z += (2.0f * unitDraw() - 1.0f) * scatter;
    }
    // Both yaws are in degrees: a camp at 90 and an entry at -90 add up to 0, which faces +z.
    const float yaw = (camp.mRotation.y + entry.readF32(SpawnCampMinionLayout::kYaw)) * kDegreesToRadians;
    const Vector3 facing = {std::sin(yaw), 0.0f, std::cos(yaw)};
    const uint32_t definition = Kiv::Base::hashFnv1a(entry.readText(SpawnCampMinionLayout::kArchetype));
    G::ActionActorCreate create(spawnCampArchetype(entry.readBool(SpawnCampMinionLayout::kAlternative)), definition,
                                0, 0, position, facing, 0);
    create.execute(false);
    G::CActor* actor = create.mActor.resolve();
    // An actor that could not be created is not counted in mAlive, so the camp does not wait for
    // its death.
    if (!actor)
        return;
    if (auto* minion = G::componentAs<CSpawnCampMinion>(G::createComponent(actor, CSpawnCampMinion::sTypeIndex))) {
        // Set before the spawn action runs, so the minion knows its camp, post and facing by then.
        minion->mCamp.set(&camp);
        minion->mPost = position;
        minion->mDirection = facing;
    }
    const G::ActorReference self = G::ActorReference::fromGuid(G::getWorldId(actor));
    G::ActionSetTeam(self, team).execute(false);
    G::ActionActorSpawn(self, position, facing, 1).execute(false);
    if (const char* buff = entry.readText(SpawnCampMinionLayout::kBuff); hasText(buff))
        G::ActionApplyBuff(self, self, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    ++camp.mAlive;
}

// Starts the timer the handle names (reused while it lives), else a new
// CTimer child of the camp.
void startTimer(CSpawnCamp& camp, G::WeakHandle& handle, float seconds, G::TimerCallback::Invoke invoke)
{
    auto* timer = static_cast<G::CTimer*>(handle.resolve());
    // A timer on its way out may still resolve, but the new wait would be lost with it, so it is
    // replaced.
    if (!timer || timer->isPendingDestroy()) {
        timer = G::componentAs<G::CTimer>(G::createComponent(&camp, G::CTimer::sTypeIndex));
        if (!timer)
            return;
        handle.set(timer);
    }
    timer->start(G::TimerCallback{&camp, 0, invoke}, seconds);
}

// The handle is not cleared; startTimer copes with that by checking for a timer that is gone or
// pending destruction.
void destroyTimer(G::WeakHandle& handle)
{
    G::Component* timer = handle.resolve();
    if (timer && !timer->isPendingDestroy())
        timer->destroy(0);
}

// The cast is unchecked and relies on this handler being registered for the camp's own type.
void onCampMessage(G::Component* component, uint32_t, ...)
{
    SpawnCamp::startInitialTimer(*static_cast<CSpawnCamp*>(component));
}

} // namespace

// With 5 and 15, a draw of 0.5 gives 10. Equal or reversed bounds give min without using up a
// random number.
float SpawnCamp::randomDelay(float min, float max)
{
    if (min >= max)
        return min;
    return min + (max - min) * unitDraw();
}

void SpawnCamp::startInitialTimer(CSpawnCamp& camp)
{
    const DesignRecord record = definitionOf(camp);
    if (!record.isValid())
        return;
    startTimer(camp, camp.mSpawnTimer,
               randomDelay(record.readF32(SpawnCampLayout::kInitialDelayMin),
                           record.readF32(SpawnCampLayout::kInitialDelayMax)),
               &CSpawnCamp::onSpawnTimer);
}

// Shared by two waits: a wave stopped by a gate (heldBack) and a wave whose last minion died. With
// an override of 5 and a range of 20 to 30, the first retries after 5 and the second waits 20 to
// 30. An override of 0 or less leaves the range in force for both.
void SpawnCamp::scheduleRespawn(CSpawnCamp& camp, bool heldBack)
{
    const DesignRecord record = definitionOf(camp);
    if (!record.isValid())
        return;
    const float override = record.readF32(SpawnCampLayout::kRespawnOverride);
    const float delay = heldBack && override > 0.0f
                            ? override
                            : randomDelay(record.readF32(SpawnCampLayout::kRespawnDelayMin),
                                          record.readF32(SpawnCampLayout::kRespawnDelayMax));
    startTimer(camp, camp.mSpawnTimer, delay, &CSpawnCamp::onSpawnTimer);
}

// Further damage reuses the live timer and starts it again with the full kAlertSeconds.
void SpawnCamp::alert(CSpawnCamp& camp)
{
    camp.mbAlerted = 1;
    startTimer(camp, camp.mAlertTimer, CSpawnCamp::kAlertSeconds, &CSpawnCamp::onAlertTimer);
}

bool SpawnCamp::spawnWave(CSpawnCamp& camp)
{
    const DesignRecord record = definitionOf(camp);
    if (!record.isValid())
        return false;
    const int32_t maxWaves = record.readI32(SpawnCampLayout::kMaxWaves);
    // A limit below 1 means no limit. With a limit of 3, the fourth firing stops here and leaves
    // no timer running, which ends the cycle.
    if (maxWaves >= 1 && camp.mWavesSpawned >= static_cast<uint32_t>(maxWaves))
        return false;
    const auto team = static_cast<uint8_t>(record.readI32(SpawnCampLayout::kTeam));
    // Fired before the gates are read, so a wave that is then held back raises this trigger too,
    // and again on each retry.
    raiseTrigger(record.readText(SpawnCampLayout::kTriggerBefore), team);
    if (gateHoldsBack(record, SpawnCampLayout::kGateVariableA) ||
        gateHoldsBack(record, SpawnCampLayout::kGateVariableB)) {
        scheduleRespawn(camp, true);
        return true;
    }
    // Counted only once the gates let the wave through, so retries do not use up the wave limit.
    ++camp.mWavesSpawned;
    // The move must come before the entries are spawned, because spawnMinion places them from the
    // camp's position and rotation.
    if (record.readU32(SpawnCampLayout::kKind) == 2)
        takeLocator(camp, record.readText(SpawnCampLayout::kLocatorName));
    const uint32_t list = chooseAlternative(record) ? SpawnCampLayout::kAltEntries : SpawnCampLayout::kEntries;
    const uint32_t count = record.listCount(list);
    for (uint32_t i = 0; i < count; ++i)
        spawnMinion(camp, DesignRecord(record.listAt(list, i), SpawnCampMinionLayout::kSize), team);
    raiseTrigger(record.readText(SpawnCampLayout::kTriggerAfter), team);
    if (const char* announcement = record.readText(SpawnCampLayout::kAnnouncement); hasText(announcement))
        ActionAnnounce(Kiv::Base::hashFnv1a(announcement), ActorRef(), ActorRef(), static_cast<int8_t>(-1), 0, 0, 0, 0)
            .execute(false);
    if (record.readBool(SpawnCampLayout::kMapPing))
        ActionGamePing(ActorRef(), 2, 255, camp.mPosition, 1, 8.0f).execute(false);
    // No wait is pending now: the next one starts when the wave's last minion dies.
    return false;
}

void CSpawnCamp::onSpawnTimer(G::TimerCallback* callback, G::CTimer*, float, float)
{
    auto* camp = static_cast<CSpawnCamp*>(callback->mpTarget);
    if (!camp)
        return;
    // A held-back wave restarts this very timer: it is then left running.
    if (SpawnCamp::spawnWave(*camp))
        return;
    // The wave went out or the limit was reached, so this timer is done; a later respawn makes a
    // new one.
    destroyTimer(camp->mSpawnTimer);
}

void CSpawnCamp::onAlertTimer(G::TimerCallback* callback, G::CTimer*, float, float)
{
    auto* camp = static_cast<CSpawnCamp*>(callback->mpTarget);
    if (!camp)
        return;
    camp->mbAlerted = 0;
    destroyTimer(camp->mAlertTimer);
}

void registerSpawnCamp(G::ComponentRegistry& registry)
{
    registry.addMessageHandler(CSpawnCamp::kMsgStart, &onCampMessage);
}

} // namespace Kiv::Solvane
