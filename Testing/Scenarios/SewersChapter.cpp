#include "Testing/Scenarios/SewersChapter.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Solvane::Testing::RogueFlowWorld;

// The rooms' bounds, in plan order.
const char* const kBounds[] = {"Sewers_Entry_Room_Bounds", "Sewers_Room_05_Bounds", "Sewers_Break_Room_Bounds",
                               "Sewers_Room_07_Bounds", "Sewers_Room_14_Bounds", "Sewers_Boss_Room_Bounds"};
// The game's Sewers level as the build ships it.
constexpr char kLevelUrl[] = "build://Levels/Sewers.level";
constexpr char kLevelName[] = "Level_Sewers";

// The values the transition spawns crates and boundary lines with.
constexpr uint32_t kCrateArchetype = 4;
constexpr uint32_t kLineArchetype = 1;

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kFade{"Buff_Transition_Fade", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kFailsafe{"Buff_FailsafeTransition_Controller", 0, 1, 0, 1, {}, 0};

// The shipped level's records in a pool of their own, read once: the
// fixture's worlds keep their pool 0 for the fixture's records.
Kiv::Solvane::DesignRecord shippedLevel()
{
    static PrivateDefinitionPool held(256 * 1024);
    static const void* level = [] {
        G::DefinitionPool& pool = held.pool;
        // A file system made for the read goes with it; one that was there
        // stays as it was.
        const bool hadFileSystem = Kiv::VFS::fileSystemExists();
        const bool loaded = loadShippedDocument(kLevelUrl, pool);
        if (!hadFileSystem)
            unmountShippedData();
        return loaded ? pool.findByName(kLevelName, nullptr) : nullptr;
    }();
    return Kiv::Solvane::DesignRecord(level, Kiv::Solvane::LevelLayout::kSize);
}

// Calls visit with each record of a list field of the level.
template <class Visit>
void forEachListed(const Kiv::Solvane::DesignRecord& level, uint32_t list, Visit visit)
{
    for (uint32_t i = 0; i < level.listCount(list); ++i)
        visit(level.listAt(list, i));
}

// The logic the shipped level's volume of that name runs; null when the
// level has no such volume.
const char* shippedVolume(const char* logicName)
{
    const char* found = nullptr;
    forEachListed(shippedLevel(), Kiv::Solvane::LevelLayout::kTriggerVolumes, [&](const void* volume) {
        const char* name = static_cast<const G::TriggerVolumeRecord*>(volume)->mpName;
        if (name && std::strcmp(name, logicName) == 0)
            found = name;
    });
    return found;
}

} // namespace

G::Component* createBuffCarryingActor(const uint32_t*, const void* record)
{
    const auto* params = static_cast<const G::ActorSpawnParams*>(record);
    auto* actor = params ? G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr)) : nullptr;
    if (!actor)
        return nullptr;
    actor->mDefinitionId = params->mDefinitionId;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    G::createComponent(actor, G::CBuffSet::sTypeIndex);
    return actor;
}

std::vector<Kiv::Solvane::PlannedRoom> SewersChapter::plan()
{
    return {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3), RogueFlowWorld::room(0, 4),
            RogueFlowWorld::room(7, 3), RogueFlowWorld::room(14, 5), RogueFlowWorld::room(0, 6)};
}

std::string SewersChapter::generatedPlanLine()
{
    const std::vector<Kiv::Solvane::PlannedRoom>& rooms = Kiv::Solvane::GameStatics::chapterPlan().mRooms;
    const std::vector<Kiv::Solvane::PlannedRoom> fixture = plan();
    bool same = rooms.size() == fixture.size();
    std::string line = "plan generated: " + std::to_string(rooms.size()) + " rooms";
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Kiv::Solvane::PlannedRoom& room = rooms[i];
        line += " [type " + std::to_string(room.mRoomType) + " id " + std::to_string(room.mRoomId) + " reward " +
                std::to_string(room.mReward) + " state " + std::to_string(room.mChapterState) + "]";
        same = same && i < fixture.size() && room.mRoomType == fixture[i].mRoomType &&
               room.mRoomId == fixture[i].mRoomId;
    }
    return line + (same ? "; the Sewers rooms" : "; NOT the Sewers rooms");
}

const char* SewersChapter::boundsName(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(std::size(kBounds)) ? kBounds[index] : "";
}

SewersChapter::SewersChapter(RogueFlowWorld& flow) : mFlow(flow) {}

void SewersChapter::build()
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    // Every room's markers where the shipped level places them.
    forEachListed(shippedLevel(), Kiv::Solvane::LevelLayout::kLocators, [locators](const void* locator) {
        locators->addLocator(static_cast<const G::LocatorDefinition*>(locator), true);
    });
    // The break room's approach volume, as a level logic of its own.
    if (const char* approach = shippedVolume("Sewers_Break_Room_BreakPortalsApproach"))
        mApproach = mFlow.instantiate(approach);
    // Spawned actors join the session's level.
    if (G::CGameSession* session = mFlow.world().addSession())
        session->setLevel(level);
    // What the rooms spawn (crates, boundary lines, portals) is built by the
    // session's archetype where the game has one, else a standard actor.
    if (G::ArchetypeRegistry* registry = G::getArchetypeRegistry())
        for (uint32_t archetype : {kCrateArchetype, kLineArchetype, Kiv::Solvane::ChapterFlow::kPortalSpawnValue})
            if (!registry->findFactory(archetype))
                registry->registerFactory(archetype, &createBuffCarryingActor);
}

G::CActor* SewersChapter::addHero(const char* lifetimeBuff)
{
    const std::vector<G::CActor*> heroes = addHeroes({lifetimeBuff});
    return heroes.empty() ? nullptr : heroes.front();
}

std::vector<G::CActor*> SewersChapter::addHeroes(std::initializer_list<const char*> lifetimeBuffs)
{
    std::vector<G::CActor*> heroes;
    for (size_t i = 0; i < lifetimeBuffs.size(); ++i) {
        G::CActor* actor = mFlow.world().addPlayer();
        if (!actor)
            return {};
        actor->mTeam = 1;
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        heroes.push_back(actor);
    }
    size_t i = 0;
    for (const char* lifetimeBuff : lifetimeBuffs) {
        G::CActor* actor = heroes[i++];
        mKinds.push_back(G::BuffDescriptor{lifetimeBuff, 0, 1, 0, 1, {}, 0});
        mFlow.world().addBuff(actor, kVonnel, 1);
        mFlow.world().addBuff(actor, mKinds.back(), 1);
        mFlow.world().addBuff(actor, kFade, 1);
        mFlow.world().addBuff(actor, kFailsafe, 1);
    }
    return heroes;
}

void SewersChapter::fire(G::CLevelLogic* logic, G::CActor* hero)
{
    if (!logic)
        return;
    G::LevelEventArgs arguments;
    arguments.mActorA = G::WeakHandle(hero);
    logic->fire(Kiv::Solvane::ChapterFlowEvents::onTriggerVolumeEnter, &arguments);
}

void SewersChapter::enterBounds(int32_t index, G::CActor* hero)
{
    // The room's bounds volume of the shipped level names the logic.
    const char* logicName = shippedVolume(boundsName(index));
    if (!logicName)
        return;
    G::WeakHandle volume = mFlow.instantiate(logicName);
    auto* logic = volume.resolve() ? G::componentAs<G::CLevelLogic>(volume.resolve()) : nullptr;
    fire(logic, hero);
    if (logic)
        logic->destroy(0);
}

void SewersChapter::enterApproach(G::CActor* hero)
{
    fire(mApproach.resolve() ? G::componentAs<G::CLevelLogic>(mApproach.resolve()) : nullptr, hero);
}

} // namespace Kiv::Testing
