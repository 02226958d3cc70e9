// The creation of a game mode: its level, its game-mode actor and its
// teams on every machine; the match keeper, the level logics and the rest
// of the mode's content on the server.
#include "Common/Actions/MatchActions.h"

#include "Common/Components/CDidoStrategy.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModeSetup.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>
#include <vector>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// Does nothing when there is no gameplay world or the component has no slot in it.
void giveWorldId(G::Component* component, uint64_t worldId)
{
    G::GameplayWorld* world = G::getGameplayWorld();
    const int32_t slot = world ? world->worldSlotOf(component) : -1;
    // The sign is tested before the cast, since -1 would turn into slot 4294967295.
    if (slot >= 0)
        G::setWorldId(world, uint32_t(slot), worldId);
}

// The level and everything in it; null when the definition or its level is
// missing or the level cannot be spawned.
G::CLevel* createGameMode(const ActionGameModeCreate& action, G::CGameSession* session)
{
    const GameModeDefinition mode(ArchetypeParts::findRecord(action.mDefinitionId, DesignTypes::gGameMode.value).data());
    if (!mode.isValid()) {
        KIV_LOG(Kiv::Base::kLogWarning, "ActionGameModeCreate: no game mode 0x%08x", action.mDefinitionId);
        return nullptr;
    }
    const DesignRecord& record = mode.record();
    // The mode names its level by text, and the hash of that text is the id under which the level
    // record is looked up.
    const uint32_t levelId = Kiv::Base::hashFnv1a(record.readText(GameModeLayout::kLevelName));
    const DesignRecord levelRecord = ArchetypeParts::findRecord(levelId, DesignTypes::gLevel.value);
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    if (!levelRecord.isValid() || !registry) {
        KIV_LOG(Kiv::Base::kLogWarning, "ActionGameModeCreate: no level 0x%08x for game mode 0x%08x", levelId,
                action.mDefinitionId);
        return nullptr;
    }
    // Carries two hashes: the id from the mode's level name, and the hash of the name stored in
    // the level record itself. The struct lives on this stack frame, so its address is good only
    // until this function returns.
    const LevelSpawnParams params{levelId, levelRecord.data(),
                                  Kiv::Base::hashFnv1a(levelRecord.readText(LevelLayout::kName))};
    auto* level = G::componentAs<G::CLevel>(registry->spawn(Archetype::kLevel, &params, nullptr));
    if (!level) {
        KIV_LOG(Kiv::Base::kLogWarning, "ActionGameModeCreate: level 0x%08x could not be spawned", levelId);
        return nullptr;
    }
    // Written before the game-mode actor is spawned, so anything that reads the variable during
    // that spawn finds the action's value.
    if (auto* flag = static_cast<int32_t*>(level->mVariables.find(ActionGameModeCreate::kFlagVariable, true)))
        *flag = action.mFlag;
    registry->spawn(Archetype::kGameMode, record.data(), level);

    std::vector<uint8_t> teams;
    // The upper bound is inclusive: a team count of 2 gives teams 0, 1 and 2, and a negative count
    // gives none. The limit of 255 keeps each number within a byte, with 254 as the highest.
    for (int32_t team = 0; team <= record.readI32(GameModeLayout::kTeamCount) && team < 255; ++team)
        teams.push_back(uint8_t(team));
    LevelLoader::attach(level, session, teams, true);

    // Each list entry is a small record of its own that holds a text. The level is added to the
    // actor set keyed by the hash of that text.
    for (uint32_t i = 0; i < record.listCount(GameModeLayout::kLevelTags); ++i) {
        const uint32_t tag = Kiv::Base::hashFnv1a(
            DesignRecord(record.listAt(GameModeLayout::kLevelTags, i), StringEntryLayout::kSize)
                .readText(StringEntryLayout::kText));
        level->addActorSet(&tag);
    }

    // The steps above run on every machine, those below on the server only. The keeper is created
    // first because the local player's team depends on it.
    if (G::isServer()) {
        CDidoStrategy* keeper =
            record.readI32(GameModeLayout::kKeeper) == 1 ? createMatchKeeper(mode, session) : nullptr;
        // Team 1 is the default. Only a keeper in team mode replaces it with its own player team,
        // so a mode without a keeper stays at 1.
        uint8_t slotTeam = 1;
        if (keeper && keeper->mTeamMode)
            slotTeam = keeper->mPlayerTeam;
        G::ActorHelpers::setLocalPlayerTeam(0, slotTeam);
        startGameModeLevelLogic(mode, level);
        placeGameModeContent(mode, levelRecord, level);
    }
    return level;
}

} // namespace

void ActionGameModeCreate::apply()
{
    mpSession = G::CGameSession::findLive();
    // Leaving here raises no event and keeps mLevel as it was, unlike a failed creation further
    // down, which resets it.
    if (!mpSession || mDefinitionId == 0)
        return;
    G::CLevel* level = createGameMode(*this, mpSession);
    // An id of 0 keeps the one the level got when it was spawned. A given id is set before the
    // events below, so their subscribers see the final id, but code that ran inside createGameMode
    // still saw the earlier one.
    if (level && mLevelWorldId != 0)
        giveWorldId(level, mLevelWorldId);
    if (level)
        mLevel.set(level);
    else
        mLevel.reset();
    // The local fixes the published type as const uint32_t*; passing &mDefinitionId directly would
    // deduce uint32_t*, and handlers must match exactly. It points into this action, so a
    // subscriber must not keep it beyond the action's life.
    const uint32_t* definitionId = &mDefinitionId;
    // Both events are raised even when no level could be created. Only the camp message needs one.
    raiseGameEvent(kOnLevelCreated, definitionId);
    raiseGameEvent(kOnGameModeCreated);
    if (level)
        sendActorMessage(level, kWholeSubtree, kMsgStartCamps);
}

void ActionGameModeCreate::replicate()
{
    // Relies on apply having set mLevel. After a failed creation the reference is empty and no
    // packet is sent.
    G::Component* level = mLevel.resolve();
    if (!level)
        return;
    uint8_t packet[kPacketSize] = {};
    writePacket(packet, G::getWorldId(level), mDefinitionId);
    sendBroadcast(packet, kPacketSize, "PktGameModeCreate");
}

// Taking the array by reference makes the compiler reject a buffer of another size. The level's
// world id sits at 2 and the definition id at 10, ending at byte 14.
void ActionGameModeCreate::writePacket(uint8_t (&packet)[kPacketSize], uint64_t levelWorldId, uint32_t definitionId)
{
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, levelWorldId);
    Kiv::Base::writeU32(packet + 10, definitionId);
}

} // namespace Kiv::Solvane
