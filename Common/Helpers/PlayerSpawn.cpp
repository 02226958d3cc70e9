/*
 * Creates player and bot actors and sets them up by building actions and executing them one after
 * another. Both spawn functions share createActor, which makes the actor and then sets its team; a
 * bot also gets a behaviour controller. The caller then passes the actor to initialisePlayer, with
 * a loadout that pickRandomLoadout can fill beforehand. Loadouts and start buffs are read from
 * design records by byte offset, so the layout constants must match those records.
 */
#include "Common/Helpers/PlayerSpawn.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/CString.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

CActor* createActor(uint32_t archetype, uint32_t heroId, uint8_t team, uint64_t worldId = 0)
{
    ActionActorCreate create(archetype, heroId, 0, worldId, Kiv::Math::Vector3{0.0f, 0.0f, 0.0f},
                             Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 0);
    // The action's actor handle is read right after it executes, so the actor has to exist by
    // then; a handle that resolves to nothing means creation failed.
    create.execute(false);
    CActor* actor = create.mActor.resolve();
    if (!actor)
        return nullptr;
    ActionSetTeam(actor, team).execute(false);
    return actor;
}

// The list's entry count and record; an empty record past the end.
DesignRecord listEntry(const DesignRecord& owner, uint32_t offset, uint32_t index, uint32_t size)
{
    return DesignRecord(owner.listAt(offset, index), size);
}

} // namespace

namespace PlayerSpawn {

CActor* spawnBotActor(uint32_t heroId, uint8_t team, const char* behaviorTree, const char* personality)
{
    CActor* actor = createActor(kBotArchetype, heroId, team);
    if (!actor)
        return nullptr;
    auto* controller = componentAs<CBehaviorTreeController>(createComponent(actor, CBehaviorTreeController::sTypeIndex));
    // A controller that could not be created does not fail the spawn: the actor is still returned,
    // just without a behaviour tree.
    if (controller && !controller->setBehavior(actor, behaviorTree, personality)) {
        // No tree of that name: the hero's own tree, else the fighting
        // bots' tree, with the same personality.
        const ActorDefinition hero(ArchetypeParts::findRecord(heroId, DesignTypes::gActor.value).data());
        const char* own = hero.isValid() ? hero.behaviorName() : nullptr;
        // A hero record that is missing, or whose tree name is null or empty, leads to the
        // fallback tree. The result of this second attempt is not checked.
        controller->setBehavior(actor, Kiv::Base::strIsEmpty(own) ? kFallbackBotTree : own, personality);
    }
    return actor;
}

CActor* spawnPlayerActor(uint32_t heroId, uint8_t team, uint64_t worldId)
{
    return createActor(kPlayerArchetype, heroId, team, worldId);
}

void initialisePlayer(CActor* actor, const Kiv::Base::WString& name, const LoadoutRecord& loadout, uint64_t flags)
{
    if (!actor)
        return;
    ActionSetPlayerName naming(actor);
    naming.mName = name;
    naming.execute(false);
    ActionSetLoadout(actor, loadout).execute(false);
    ActionSetInitialActorFlags(actor, flags).execute(false);
    // Name, loadout and flags are applied even without a current game mode; only the start buffs
    // depend on one.
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    if (!mode)
        return;
    const DesignRecord& record = mode->record();
    // The list headers lie 8 bytes apart, so list 2 is read at the base offset plus 16.
    for (uint32_t list = 0; list < GameModeLayout::kStartBuffListCount; ++list) {
        const uint32_t offset = GameModeLayout::kStartBuffLists + list * 8;
        const uint32_t count = record.listCount(offset);
        for (uint32_t i = 0; i < count; ++i) {
            const char* buff = listEntry(record, offset, i, StringEntryLayout::kSize).readText(StringEntryLayout::kText);
            if (!buff)
                continue;
            // The buff is identified by the hash of its name text. The actor is passed twice, as
            // both source and target.
            ActionApplyBuff(actor, actor, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        }
    }
}

void pickRandomLoadout(uint32_t heroId, LoadoutRecord& loadout, bool fromGameMode)
{
    DesignRecord owner;
    uint32_t offset = 0;
    const GameModeDefinition* mode = fromGameMode ? GameModeHelpers::currentModeOrNull() : nullptr;
    // An empty mode list counts as no list, so the hero's own loadouts are used instead.
    if (mode && mode->record().listCount(GameModeLayout::kLoadouts) > 0) {
        owner = mode->record();
        offset = GameModeLayout::kLoadouts;
    } else {
        owner = ArchetypeParts::findActorDefinition(heroId).record();
        offset = PlayerSpawnLayout::kHeroLoadouts;
    }
    const uint32_t count = owner.isValid() ? owner.listCount(offset) : 0;
    // Returning here leaves the loadout untouched and also keeps the modulo below from dividing by
    // zero.
    if (count == 0)
        return;
    // The draw is made unsigned before the modulo, so the index stays below the count: a draw of 7
    // with 3 entries picks entry 1.
    const auto index = static_cast<uint32_t>(GameRandom::draw()) % count;
    const DesignRecord entry = listEntry(owner, offset, index, LoadoutDefLayout::kSize);
    for (uint32_t slot = 0; slot < LoadoutRecord::kSlotCount; ++slot) {
        GearItem& item = loadout.mSlots[slot].mItem;
        // Gear ids are consecutive 4-byte values, so slot 2 is read 8 bytes after the first. Only
        // the definition and level are written; the item's other members keep their values.
        item.mDefinitionSymbol = entry.readU32(LoadoutDefLayout::kGearIds + slot * 4);
        item.mLevel = 1;
    }
}

void sendHeroReady(CActor* actor)
{
    if (actor)
        ActionHeroReady(actor).execute(false);
}

void bringInPeerHero(CActor* actor, const char* peerUuid)
{
    if (!actor || !peerUuid)
        return;
    // As a chapter's respawn of a ready hero: revived, not only placed.
    constexpr uint8_t kReviveWhereItStands = 1;
    // The binding is sent before the spawn, ready and revive actions, so it precedes them in the
    // order of execution.
    ActionPeerSetActor(getWorldId(actor), peerUuid, true).execute(false);
    ActionActorSpawn(actor, actor->getPosition(), actor->getForward(), 0).execute(false);
    sendHeroReady(actor);
    ActionActorRevive(actor, kReviveWhereItStands).execute(false);
    ActionQueue::flush();
}

} // namespace PlayerSpawn

namespace ActorHelpers {

uint64_t entityHandle(Component* component)
{
    // Components below the same actor give the same id, so the result identifies the actor and not
    // the component.
    CActor* actor = component ? findActor(component) : nullptr;
    return actor ? getWorldId(actor) : 0;
}

} // namespace ActorHelpers

} // namespace Kiv::Solvane
