/*
 * Fills a new level with what a game mode's design records describe, and sets up the session's
 * match keeper. Placement resolves hashed locator names through the level's locator set, then adds
 * components below the level or creates and spawns actors. Outposts go in before spawn camps, and
 * each step counts or skips what cannot be made instead of undoing earlier work. The keeper's name
 * lists live in two vectors shared by the whole process, so a later keeper setup invalidates the
 * pointers given out before.
 */
#include "Common/Helpers/GameModeSetup.h"

#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/COutpost.h"
#include "Common/Components/COutpostLink.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>
#include <vector>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Matrix4;

namespace {

bool hasText(const char* text) { return text && *text; }

bool addCamp(G::CLevel* level, const DesignRecord& entry, const Matrix4& transform)
{
    auto* camp = ArchetypeParts::add<CSpawnCamp>(level);
    if (!camp) {
        KIV_LOG(Kiv::Base::kLogWarning, "GameModeSetup: no spawn camp left for level 0x%08x", level->mLevelId);
        return false;
    }
    // The camp is handed the address of the record's data, so the design data has to stay in place
    // for as long as the camp uses it.
    camp->mpDefinition = entry.data();
    camp->mTransform = transform;
    camp->mPosition = {transform.m[12], transform.m[13], transform.m[14]};
    // Keeps only the turn about the Y axis, in degrees, taken from the matrix's third axis; pitch
    // and roll are set to 0. An axis of (0, 0, 1) gives 0 and (1, 0, 0) gives 90. The full
    // orientation remains in mTransform.
    camp->mRotation = {0.0f, std::atan2(transform.m[8], transform.m[10]) * (180.0f / 3.14159265358979f), 0.0f};
    return true;
}

// The capture point of one outpost entry at the locator's position.
void placeCapturePoint(const DesignRecord& entry, COutpost* outpost, const Matrix4& locator)
{
    const uint32_t definition = hashFnv1a(entry.readText(OutpostLayout::kDefinitionName));
    G::ActionActorCreate create(Archetype::kOutpostCapturePoint, definition, 0, 0, Kiv::Math::Vector3::kZero,
                                Kiv::Math::Vector3::kUnitX, 0);
    create.execute(false);
    // The action leaves a handle, not a pointer, and it must resolve before anything can be
    // spawned or linked.
    G::CActor* actor = create.mActor.resolve();
    if (!actor) {
        KIV_LOG(Kiv::Base::kLogWarning, "GameModeSetup: no capture point made for outpost definition 0x%08x",
                definition);
        return;
    }
    G::ActionActorSpawn spawn(actor, {locator.m[12], locator.m[13], locator.m[14]}, Kiv::Math::Vector3::kUnitX, 0);
    spawn.execute(false);
    // The link lets the actor lead back to its outpost. If none can be added, the capture point is
    // still registered with the outpost.
    if (auto* link = ArchetypeParts::add<COutpostLink>(actor))
        link->mpOutpost = outpost;
    outpost->addCapturePoint(actor);
    const auto team = static_cast<int8_t>(entry.readI32(OutpostLayout::kTeam));
    // Team 0 means no team action is run, so the actor keeps the team it was created with.
    if (team != 0) {
        G::ActionSetTeam setTeam(actor, team);
        setTeam.execute(false);
    }
    auto* point = G::findChild<CCapturePoint>(actor);
    if (!point)
        return;
    const uint32_t texts[2] = {OutpostLayout::kFirstDisplayText, OutpostLayout::kSecondDisplayText};
    for (uint32_t i = 0; i < 2; ++i) {
        const char* text = entry.readText(texts[i]);
        // An empty text leaves that slot as the component had it. The slot is given the record's
        // own text pointer.
        if (hasText(text))
            point->mpLevelEvents[i] = text;
    }
}

} // namespace

uint32_t startGameModeLevelLogic(const GameModeDefinition& mode, G::CLevel* level)
{
    if (!level)
        return 0;
    uint32_t started = 0;
    for (uint32_t list = 0; list < GameModeLayout::kLevelLogicListCount; ++list) {
        for (uint32_t i = 0; i < mode.levelLogicCount(list); ++i) {
            auto* logic = ArchetypeParts::add<G::CLevelLogic>(level);
            if (!logic) {
                KIV_LOG(Kiv::Base::kLogWarning, "GameModeSetup: no level logic left for level 0x%08x",
                        level->mLevelId);
                // Gives up on all remaining lists at the first failure; the logics started so far
                // keep running and are the ones counted.
                return started;
            }
            logic->start(nullptr, hashFnv1a(mode.levelLogicName(list, i)));
            ++started;
        }
    }
    return started;
}

uint32_t placeSpawnCamp(const DesignRecord& entry, G::CLevel* level)
{
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators || !entry.isValid())
        return 0;
    const uint32_t name = hashFnv1a(entry.readText(SpawnCampLayout::kLocatorName));
    // Filled for kinds 1 and 2 only, and only the first count entries may be read.
    const Matrix4* members[G::CLocatorSet::kMaxGroupMembers];
    switch (entry.readU32(SpawnCampLayout::kKind)) {
    case 0: {
        Matrix4 transform;
        return locators->getTransform(name, transform, true) && addCamp(level, entry, transform) ? 1 : 0;
    }
    case 1: {
        const uint32_t count = locators->getAliasTransforms(name, members, G::CLocatorSet::kMaxGroupMembers);
        uint32_t placed = 0;
        // The first camp that cannot be added ends the loop, so the result can be lower than the
        // group's size.
        for (uint32_t i = 0; i < count && addCamp(level, entry, *members[i]); ++i)
            ++placed;
        return placed;
    }
    case 2: {
        const uint32_t count = locators->getAliasTransforms(name, members, G::CLocatorSet::kMaxGroupMembers);
        // An empty group must leave here, because the modulo below would divide by zero.
        if (count == 0)
            return 0;
        // The cast to unsigned comes before the modulo, so a negative draw cannot give a negative
        // index. A draw of 7 among 3 members picks member 1.
        const auto pick = static_cast<uint32_t>(Kiv::Base::drawRandom()) % count;
        return addCamp(level, entry, *members[pick]) ? 1 : 0;
    }
    default:
        return 0;
    }
}

void placeOutposts(const GameModeDefinition& mode, G::CLevel* level)
{
    if (!level)
        return;
    G::CLocatorSet* locators = level->getLocatorSet();
    for (uint32_t i = 0; i < mode.outpostCount(); ++i) {
        const DesignRecord entry = mode.outpost(i);
        // Added before the locator is looked up, so an entry whose locator is missing still leaves
        // an outpost below the level, without a capture point or event.
        auto* outpost = ArchetypeParts::add<COutpost>(level);
        if (!outpost) {
            KIV_LOG(Kiv::Base::kLogWarning, "GameModeSetup: no outpost left for level 0x%08x", level->mLevelId);
            continue;
        }
        outpost->mpDefinition = entry.data();
        const char* locatorName = entry.readText(OutpostLayout::kLocatorName);
        // An entry without a locator name gets no capture point but still goes on to its event.
        if (hasText(locatorName)) {
            Matrix4 transform;
            if (!locators || !locators->getTransform(hashFnv1a(locatorName), transform, true))
                continue;
            placeCapturePoint(entry, outpost, transform);
        }
        const char* event = entry.readText(OutpostLayout::kLevelEventName);
        // Clients build the same outposts and capture points but do not fire the event.
        if (!G::isServer() || !hasText(event))
            continue;
        G::LevelEventArgs args;
        args.mActorC.set(G::CTeam::findByTeam(static_cast<int8_t>(entry.readI32(OutpostLayout::kTeam))));
        // Fired once this entry's capture point is registered and before the next entry's outpost
        // is added.
        G::CLevelLogic::fireOnAll(hashFnv1a(event), &args);
    }
}

uint32_t placeGameModeContent(const GameModeDefinition& mode, const DesignRecord& levelRecord, G::CLevel* level)
{
    if (!level)
        return 0;
    // Comes first, so the outposts' level events are fired before any camp of this call is placed.
    placeOutposts(mode, level);
    uint32_t placed = 0;
    for (uint32_t i = 0; i < mode.spawnCampCount(); ++i)
        placed += placeSpawnCamp(mode.spawnCamp(i), level);
    for (uint32_t i = 0; i < mode.spawnCampGroupCount(); ++i) {
        const DesignRecord group = mode.spawnCampGroup(i);
        // The camp entry is embedded in the group record, so it is viewed in place at its offset
        // instead of being looked up.
        const DesignRecord camp(group.isValid() ? group.data() + SpawnCampGroupLayout::kCamp : nullptr,
                                SpawnCampLayout::kSize);
        // Each repeat is a full placement. A count of 3 on a kind 1 camp with 4 members gives up
        // to 12 camps, on kind 0 it stacks 3 at one locator, and on kind 2 it draws anew each
        // time, possibly the same member. A count of 0 or less places none.
        for (int32_t repeat = 0; repeat < group.readI32(SpawnCampGroupLayout::kCount); ++repeat)
            placed += placeSpawnCamp(camp, level);
    }
    for (uint32_t i = 0; i < levelRecord.listCount(LevelLayout::kSpawnCamps); ++i)
        placed += placeSpawnCamp(DesignRecord(levelRecord.listAt(LevelLayout::kSpawnCamps, i), SpawnCampLayout::kSize),
                                 level);
    return placed;
}

namespace {

// The keeper's personality names, flattened from the mode's text entries.
std::vector<const char*> gBotPersonalities;
// Kept apart from the other list because both must stay valid at once for the same keeper.
std::vector<const char*> gTeamModeBotPersonalities;

// Builds a null-terminated array of the non-empty names and returns the vector's own storage. The
// pointer holds only until that vector changes, and the names themselves are not copied.
const char* const* flattenNames(const DesignRecord& mode, uint32_t listOffset, std::vector<const char*>& names)
{
    names.clear();
    for (uint32_t i = 0; i < mode.listCount(listOffset); ++i) {
        const char* name = DesignRecord(mode.listAt(listOffset, i), StringEntryLayout::kSize)
                               .readText(StringEntryLayout::kText);
        if (hasText(name))
            names.push_back(name);
    }
    // No names at all is reported as null, not as an array holding just the terminator.
    if (names.empty())
        return nullptr;
    names.push_back(nullptr);
    // Taken after the last push_back, since growing the vector can move its storage.
    return names.data();
}

} // namespace

CDidoStrategy* createMatchKeeper(const GameModeDefinition& mode, G::CGameSession* session)
{
    auto* keeper = session ? ArchetypeParts::addRequired<CDidoStrategy>(session) : nullptr;
    if (!keeper)
        return nullptr;
    const DesignRecord& record = mode.record();
    // The first two words swap places: stored words 10, 20, 30 end up as 20, 10, 30.
    keeper->mSettings[0] = record.readU32(GameModeLayout::kKeeperSettings + 4);
    keeper->mSettings[1] = record.readU32(GameModeLayout::kKeeperSettings);
    keeper->mSettings[2] = record.readU32(GameModeLayout::kKeeperSettings + 8);
    keeper->mMinBots = record.readI32(GameModeLayout::kKeeperMinBots);
    keeper->mExtraPlayers = record.readI32(GameModeLayout::kKeeperExtraPlayers);
    keeper->mTeamMode = record.readBool(GameModeLayout::kKeeperTeamMode) ? 1 : 0;
    keeper->mpBotPersonalities = flattenNames(record, GameModeLayout::kBotPersonalities, gBotPersonalities);
    keeper->mpTeamModeBotPersonalities =
        flattenNames(record, GameModeLayout::kTeamModeBotPersonalities, gTeamModeBotPersonalities);
    keeper->mPlayerTeam = 1;
    // Called last, when the settings, bot counts, name lists and player team are already in place.
    keeper->installBotStrategy();
    return keeper;
}

} // namespace Kiv::Solvane
