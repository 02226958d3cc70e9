// The behaviour markers and the two-boss fight's buffs in the game's own
// rooms, on a host with one remote peer: the world started in the host's
// role with the build's records and the shipped chapter's mode, the markers
// and navigation meshes of the shipped level, the combat manager every
// level carries, and two heroes of the shipped hero list (Zevrakin, the
// host's local player, and Praxton) made as the game makes bots, each on
// its bot tree; 0.05 s frames on the fake clock with seeded draws.
// "markers": the Sewers' first combat room; "Rogue_EncounterBuilder" starts
// the room's encounter, whose enemies spawn with their standard markers and
// hidden plaques; each plaque shows at that enemy's first hit; one feral rat
// spawned from its profile with a despawn after 3 s leaves through its
// graceful despawn; a hero with the untargetable marker shows its flag bit
// 0x400 clear, set again when it ends; the encounter's forced end sends its
// enemies away through the graceful despawn, which their family's despawn
// ends by reporting that it started.
// "tw-buffs": the Streets boss room with both bosses from their shipped
// records; what the two-boss level logic will apply is applied by name by a
// stand-in (each such line says so): two electric walls at the room's wall
// locators with their strips and damage ticks (the driver puts the heroes
// and Tazlo on the lines before they strike), hard mode and friend-dead on
// a boss striking a hero, the two locks, the forward markers, and the
// portal out with and without the lockout; its sounds play on the sound
// layer over the packed master bank, each call a trace line and all in the
// run's mix.
// Every actor's place, health, flags, buffs and queued abilities whenever
// they change, the events heard and every frame the peer is sent, in hex.
// The replays feed those frames to a client world, which ends with the
// host's buffs, flags and health and sends nothing back (the tw-buffs
// replay mixes what its client world plays).
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SewersChapter.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/Scenarios/StageSounds.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace T = Kiv::Solvane::TandWEncounter;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using S::Testing::RogueFlowWorld;

constexpr uint32_t kMarkersSeed = 0x3a71;
constexpr uint32_t kFightSeed = 0x7d24;
constexpr float kRunOnSeconds = 2.0f;

// One of the chapters' rooms: the mode's room prefix and kind, the shipped
// level, the chapter's plan and the plan's room the scene plays.
struct Room {
    const char* mpPrefix;
    int32_t mKind;
    const char* mpLevelUrl;
    const char* mpLevelName;
    std::vector<S::PlannedRoom> (*mpPlan)();
    int32_t mIndex;
};
// The boss room alone.
std::vector<S::PlannedRoom> bossRoomPlan() { return {RogueFlowWorld::room(0, 6)}; }
// The Sewers' first combat room (the plan's second room) and the Streets
// boss room.
const Room kSewers{"Sewers", 1, "build://Levels/Sewers.level", "Level_Sewers", &SewersChapter::plan, 1};
const Room kStreets{"Streets", 3, "build://Levels/Streets.level", "Level_Streets", &bossRoomPlan, 0};

const char* const kHeroNames[2] = {"*Zevrakin*", "*Praxton*"};
const char* const kEntries[2] = {"Entry", "Entry_1"};

// The actors the trace names: the heroes, the chapters' enemies, the
// bosses and the wall carriers.
const char* const kActors[] = {"*Zevrakin*",           "*Praxton*",          "*FeralRat*",
                               "*RabidRat*",           "*CarrierRat*",       "*ThornSoldier_Sword*",
                               "*ThornSoldier_Spear*", T::kTazloActor,       T::kWendolvastActor,
                               "*GenericEffectsLocator*"};
const char* const kVariables[] = {"kRogueVar_BossRoom_CanOpenExitPortal"};
const KeyedName kKeyedVariables[] = {
    {S::EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, "EncounterBuilder_DespawnAfter"}};
const char* const kAnnouncements[] = {"TazloWendolvast_Hard"};
const LevelLogicNames kNames{kVariables, kKeyedVariables, kAnnouncements, kActors};

const BossFlow::NamedEvent kEvents[] = {
    {S::EncounterIds::encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated"},
    {S::EncounterIds::encounterSpawner_ForceEndEncounter, "encounterSpawner_ForceEndEncounter"},
    {S::EncounterIds::encounterSpawner_EnemiesDespawned, "encounterSpawner_EnemiesDespawned"},
};

// What every encounter enemy carries from its spawn.
constexpr const char* kEnemyMarker = "Buff_SpawnedActor_Standard";

const char* actorName(uint32_t definition)
{
    for (const char* name : kActors)
        if (hashFnv1a(name) == definition)
            return name;
    return "actor";
}

// An actor's line: place, team and buffs (with their overrides), then its
// health, world flags and the abilities queued on it.
std::string fighterLine(G::CActor* actor)
{
    std::string line = actorWithBuffs(actor, actorName(actor->mDefinitionId));
    char text[96];
    const uint64_t flags = G::getWorldFlags(actor);
    std::snprintf(text, sizeof text, " | health %.1f of %.1f flags %llx (0x400 %s)",
                  double(G::getAttributeVector(actor, 0).x), double(G::getAttributeVector(actor, 1).x),
                  static_cast<unsigned long long>(flags), (flags & 0x400) ? "set" : "clear");
    line += text;
    for (G::Component* child = actor->firstChild(); child; child = child->nextSibling())
        if (const auto* queued = G::componentAs<G::CQueuedAbility>(child)) {
            std::snprintf(text, sizeof text, " queued %08x (target kind %u)", unsigned(queued->mAbilityId),
                          unsigned(queued->mTargetType));
            line += text;
        }
    return line;
}

// The end state's line of an actor: its line without its place (the
// peers' places are not compared) and without the host's local-player bit.
std::string endLine(G::CActor* actor)
{
    std::string line = fighterLine(actor);
    const size_t at = line.find(" at (");
    const size_t close = at == std::string::npos ? at : line.find(')', at);
    if (close != std::string::npos)
        line.erase(at, close + 1 - at);
    const uint64_t flags = G::getWorldFlags(actor);
    char text[40];
    std::snprintf(text, sizeof text, "flags %llx", static_cast<unsigned long long>(flags));
    char shared[40];
    std::snprintf(shared, sizeof shared, "flags %llx",
                  static_cast<unsigned long long>(flags & ~G::kActorFlagLocalPlayer));
    const size_t word = line.find(text);
    if (word != std::string::npos)
        line.replace(word, std::strlen(text), shared);
    return line;
}

// The world of the room in the role: the chapter's mode and records, the
// folded buffs and a session on the level.
bool startWorld(ScenarioTrace& trace, RogueFlowWorld& flow, const Room& room)
{
    if (!flow.ready() || !useShippedChapter(flow.world(), room.mpPrefix)) {
        trace.line("world not ready");
        return false;
    }
    G::foldBuffDefinitions();
    G::CGameSession* session = flow.sessionOnLevel();
    // The combat manager the game's level archetype gives every level: the
    // fighters' and the bots' trees share out their targets through it.
    G::CLevel* level = G::CLevel::findLive();
    if (level && !G::findChild<S::CCombatManager>(level))
        S::ArchetypeParts::add<S::CCombatManager>(level);
    return session != nullptr;
}

// The two heroes as the game makes its bots: each of the shipped hero
// list, on the heroes' team, on the bot tree its record names, with a
// loadout of its own list, the bots' flags and the mode's start buffs,
// announced ready and spawned.
std::array<G::CActor*, 2> addBotHeroes(ScenarioTrace& trace)
{
    std::array<G::CActor*, 2> heroes{};
    for (size_t i = 0; i < heroes.size(); ++i) {
        const void* listed = S::HeroList::findByName(kHeroNames[i]);
        if (!listed) {
            trace.line("%s is not in the shipped hero list", kHeroNames[i]);
            return {};
        }
        const uint32_t heroId = hashFnv1a(S::HeroList::nameOf(listed));
        G::CActor* hero = S::PlayerSpawn::spawnBotActor(heroId, 1, "", S::DidoBotStrategy::kDefaultPersonality);
        if (!hero) {
            trace.line("%s could not be made", kHeroNames[i]);
            return {};
        }
        S::LoadoutRecord loadout;
        S::PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
        // The bots' flags without the dead bit: each stands in the room from
        // its spawn here on.
        S::PlayerSpawn::initialisePlayer(hero, Kiv::Base::WString(), loadout,
                                         S::PlayerSpawn::kBotFlags & ~G::kActorFlagDead);
        // Announced ready, then spawned at an entry spot of the current
        // room, whose spawn starts its tree.
        S::PlayerSpawn::sendHeroReady(hero);
        const uint32_t entry = S::RoomNames::roomNameHash(S::RoomNames::RoomPosition::kCurrent, kEntries[i]);
        G::CLocatorSet* locators = G::CLevel::findLive() ? G::CLevel::findLive()->getLocatorSet() : nullptr;
        Vector3 at{};
        Vector3 angles{};
        if (!locators || !locators->getPositionAndRotation(entry, at, angles, false))
            trace.line("the room has no spot %s", kEntries[i]);
        G::ActionActorSpawn(G::ActorReference(hero), at, Vector3{0.0f, 0.0f, 1.0f}, 0).execute(false);
        heroes[i] = hero;
    }
    G::ActionQueue::flush();
    return heroes;
}

// One stack of the named buff on the actor, for the seconds (unlimited
// below 0), with its third integer parameter, credited to the source actor
// (none when null).
void apply(G::CActor* actor, const char* buff, float duration = -1.0f, int32_t word = 0, G::CActor* source = nullptr)
{
    G::ActionApplyBuff(source ? G::ActorReference(source) : G::ActorReference(), G::ActorReference(actor),
                       hashFnv1a(buff), 0, word, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

void hit(ScenarioTrace& trace, G::CActor* attacker, G::CActor* victim, float amount)
{
    if (!attacker || !victim) {
        trace.line("  no fighter to strike");
        return;
    }
    S::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const S::DamageOutcome outcome = S::dealDamage(blow);
    trace.line("  %s #%llu hits %s #%llu for %.2f: dealt %.2f", actorName(attacker->mDefinitionId),
               static_cast<unsigned long long>(G::getWorldId(attacker)), actorName(victim->mDefinitionId),
               static_cast<unsigned long long>(G::getWorldId(victim)), double(amount),
               double(outcome.mRecord.amount()));
}

// The living actors of the team (with `marker`: those that carry it), in
// world-id order.
std::vector<G::CActor*> teamActors(uint8_t team, const char* marker = nullptr)
{
    G::Component* all[128];
    const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
    std::vector<G::CActor*> actors;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = G::componentAs<G::CActor>(all[i]))
            if (actor->getTeam() == team && !(G::getWorldFlags(actor) & kEncounterDeadFlag) &&
                (!marker || (G::findBuffSet(actor) && G::findBuffSet(actor)->hasBuff(hashFnv1a(marker)))))
                actors.push_back(actor);
    std::sort(actors.begin(), actors.end(),
              [](G::CActor* a, G::CActor* b) { return G::getWorldId(a) < G::getWorldId(b); });
    return actors;
}

// While it lives, the host's roles of the room: the server role and, when
// the world has none, the level's navigation as the game's world start
// makes it; at its end the local player's slot is given back.
class HostRoles {
public:
    HostRoles() : mbOwnNavigation(G::NavigationManager::current() == nullptr)
    {
        if (mbOwnNavigation)
            G::NavigationManager::create();
        G::setServer(true);
    }
    ~HostRoles()
    {
        S::PlayerSlots::assign(nullptr, 0);
        G::setServer(false);
        if (mbOwnNavigation)
            G::NavigationManager::destroy();
    }
    HostRoles(const HostRoles&) = delete;
    HostRoles& operator=(const HostRoles&) = delete;

private:
    bool mbOwnNavigation;
};

// The host's run in the room: the peer recording its frames, the heroes,
// the clock whose state callback rolls every actor's line.
template <typename Scene>
void runRoom(ScenarioTrace& trace, const Room& room, uint32_t seed, const char* scenario, bool sounds,
             Scene&& scene)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    {
        RogueFlowWorld flow(room.mpPrefix, room.mKind, S::GameRole::kHost, true);
        if (!startWorld(trace, flow, room))
            return;
        seedRunDraws(seed);
        flow.at(room.mpPlan(), room.mIndex);
        const HostRoles roles;
        RecordingConnection peer;
        peer.recordFramesOf(trace, scenario);
        trace.line("the shipped %s level's %u markers placed", room.mpPrefix,
                   placeShippedLocators(room.mpLevelUrl, room.mpLevelName));
        trace.line("its %u navigation meshes loaded", loadShippedNavMeshes(room.mpLevelUrl, room.mpLevelName));
        BossFlow::listen(flow, kEvents);
        const std::array<G::CActor*, 2> heroes = addBotHeroes(trace);
        if (!heroes[0])
            return;
        S::PlayerSlots::assign(heroes[0], 0);
        BossFlow::hostForPeer(heroes[0], heroes[1], peer);
        ActorRoll roll(trace, &fighterLine);
        std::optional<StageSounds> mix;
        if (sounds)
            mix.emplace();
        // Each frame the sound layer plays its calls (each led by the frame's
        // number) and the roll prints each actor's line as it changes; the
        // clock's own state text stays empty.
        uint32_t frames = 0;
        BossFlow::Clock clock(trace, flow, peer, kNames, [&] {
            StageSounds::update(trace, BossFlow::Clock::kDelta, ++frames);
            roll.list();
            return std::string();
        });
        scene(flow, clock, heroes);
        clock.run(kRunOnSeconds);
        trace.line("host end state");
        for (G::CActor* actor : teamActors(1))
            trace.line("  %s", endLine(actor).c_str());
        for (G::CActor* actor : teamActors(0))
            trace.line("  %s", endLine(actor).c_str());
        trace.line("peer received %zu packets", peer.count());
    }
}

// The client's side: the same room in the client's role, the host's frames
// fed frame by frame, then the heroes' and enemies' lines.
void replayRoom(ScenarioTrace& trace, const Room& room, const std::string& frames, bool sounds)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow(room.mpPrefix, room.mKind, S::GameRole::kClient, true);
        if (!startWorld(trace, flow, room))
            return;
        flow.at(room.mpPlan(), room.mIndex);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        std::optional<StageSounds> mix;
        if (sounds)
            mix.emplace();
        uint32_t played = 0;
        own.feedWithHostClock(
            trace, frames, BossFlow::Clock::kDelta,
            [&] {
                flow.frame(BossFlow::Clock::kDelta);
                G::ActionQueue::flush();
                StageSounds::update(trace, BossFlow::Clock::kDelta, ++played);
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client end state");
        for (G::CActor* actor : teamActors(1))
            trace.line("  %s", endLine(actor).c_str());
        for (G::CActor* actor : teamActors(0))
            trace.line("  %s", endLine(actor).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace

void runMarkers(ScenarioTrace& trace)
{
    runRoom(trace, kSewers, kMarkersSeed, "markers", false,
            [&](RogueFlowWorld& flow, BossFlow::Clock& clock, const std::array<G::CActor*, 2>& heroes) {
                // Plays the seconds, with a line whenever the count of
                // encounter enemies changes.
                size_t out = 0;
                const auto play = [&](float seconds) {
                    for (float t = 0.0f; t < seconds - 1e-4f; t += BossFlow::Clock::kDelta) {
                        clock.run(BossFlow::Clock::kDelta);
                        const size_t now = teamActors(0, kEnemyMarker).size();
                        if (now != out)
                            trace.line("%.2f s: %zu encounter enemies", clock.now(), now);
                        out = now;
                    }
                };
                trace.line("%.2f s: Rogue_EncounterBuilder starts the room's encounter", clock.now());
                S::EncounterRoster::instance().selectForRoom(S::ChapterHelpers::encounterChapterMap());
                flow.instantiate("Rogue_EncounterBuilder");
                BossFlow::raiseFrom(S::EncounterIds::LevelLogic_OnInstantiated, nullptr);
                play(3.0f);

                const std::vector<G::CActor*> enemies = teamActors(0, kEnemyMarker);
                trace.line("%.2f s: the first enemy's first hit shows its plaque", clock.now());
                if (!enemies.empty())
                    hit(trace, heroes[0], enemies.front(), 1.0f);
                play(0.5f);
                trace.line("%.2f s: a second hit on the first enemy changes nothing", clock.now());
                if (!enemies.empty())
                    hit(trace, heroes[0], enemies.front(), 1.0f);
                play(0.5f);
                trace.line("%.2f s: the last enemy's first hit shows its plaque", clock.now());
                if (enemies.size() > 1)
                    hit(trace, heroes[1], enemies.back(), 1.0f);
                play(0.5f);

                trace.line("%.2f s: one feral rat spawned from its profile with a despawn after 3 s, as the "
                           "encounter's writers start a profile spawner",
                           clock.now());
                namespace H = S::EncounterHelperIds;
                S::LevelVariables::setInt(H::kScriptVar_EncounterBuilder_Profile,
                                          int32_t(hashFnv1a("*Profile_Rats_Feral*")));
                S::LevelVariables::setInt(H::kScriptVar_EncounterBuilder_SpawnCount, 1);
                S::LevelVariables::setFloat(S::EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, 3.0f);
                flow.instantiate(S::ProfileSpawner::kDefinitionName);
                BossFlow::raiseFrom(S::EncounterIds::LevelLogic_OnInstantiated, nullptr);
                play(5.0f);

                trace.line("%.2f s: the hero with the untargetable marker", clock.now());
                apply(heroes[1], "Buff_Marker_DoNotTarget");
                play(1.0f);
                trace.line("%.2f s: the marker ends: the bit is set again", clock.now());
                G::ActionCancelBuff(G::ActorReference(heroes[1]), hashFnv1a("Buff_Marker_DoNotTarget")).execute(false);
                play(0.5f);

                trace.line("%.2f s: the encounter's forced end: its enemies leave through the graceful despawn",
                           clock.now());
                BossFlow::raiseFrom(S::EncounterIds::encounterSpawner_ForceEndEncounter, nullptr);
                play(6.0f);
            });
}

void replayMarkers(ScenarioTrace& trace, const std::string& frames)
{
    replayRoom(trace, kSewers, frames, false);
}

void runTWBuffs(ScenarioTrace& trace)
{
    runRoom(trace, kStreets, kFightSeed, "tw-buffs", true,
            [&](RogueFlowWorld&, BossFlow::Clock& clock, const std::array<G::CActor*, 2>& heroes) {
                // The bots would fight with their heroes' abilities (lunges,
                // dashes and their invulnerability): here the heroes stand
                // where the driver puts them and take the strikes the
                // stand-ins deal.
                trace.line("the heroes' trees are switched off: they stand where the driver puts them");
                for (G::CActor* hero : heroes)
                    if (auto* tree = hero ? G::findChild<G::CBehaviorTreeController>(hero) : nullptr)
                        tree->setEnabled(false);
                G::CLocatorSet* locators = G::CLevel::findLive() ? G::CLevel::findLive()->getLocatorSet() : nullptr;
                const auto spot = [&](const char* suffix, Vector3& at, Vector3& facing) {
                    Kiv::Math::Matrix4 transform;
                    const uint32_t name = S::RoomNames::roomNameHash(S::RoomNames::RoomPosition::kCurrent, suffix);
                    if (!locators || !locators->getTransform(name, transform, false)) {
                        trace.line("  the room has no spot %s", suffix);
                        return false;
                    }
                    at = {transform.m[12], transform.m[13], transform.m[14]};
                    facing = {transform.m[8], transform.m[9], transform.m[10]};
                    return true;
                };
                // The bosses from their shipped records, on the enemies' team,
                // in the room's middle; every blow below is traced.
                G::CActor* tazlo = addSceneActor(T::kTazloActor, 0, {146.0f, 0.0f, 156.0f});
                G::CActor* wendolvast = addSceneActor(T::kWendolvastActor, 0, {154.0f, 0.0f, 156.0f});
                G::ActionQueue::flush();
                trace.line("%.2f s: Tazlo %s, Wendolvast %s", clock.now(), tazlo ? "spawned" : "MISSING",
                           wendolvast ? "spawned" : "MISSING");
                // Spawned bare, they lack the frames whose health calculator
                // gives them their rows' health; the record's base is 1.
                trace.line("%.2f s: stand-in for the bosses' frames: each stands at his row's health, 12000",
                           clock.now());
                for (G::CActor* boss : {tazlo, wendolvast})
                    for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                        if (boss)
                            G::ActionModifyAttribute(G::ActorReference(boss), G::ActionModifyAttribute::kSetBase,
                                                     attribute, 0, 12000.0f)
                                .execute(false);
                clock.run(0.5f);

                trace.line("%.2f s: stand-in for the level logic: a wall at each of the room's two wall locators, "
                           "each with its strip",
                           clock.now());
                // The wall carriers, each until it is seen removed.
                std::vector<G::WeakHandle> walls;
                for (const char* suffix : {"ElectricWall_West", "ElectricWall_East"}) {
                    Vector3 at;
                    Vector3 facing;
                    if (!spot(suffix, at, facing))
                        continue;
                    G::CActor* wall = addSceneActor("*GenericEffectsLocator*", 0, at);
                    if (!wall) {
                        trace.line("  no wall carrier at %s", suffix);
                        continue;
                    }
                    G::ActionTeleport(G::ActorReference(wall), at, facing, -1, 0.0f).execute(false);
                    trace.line("  wall #%llu at (%.1f, %.1f) facing (%.2f, %.2f)",
                               static_cast<unsigned long long>(G::getWorldId(wall)), double(at.x), double(at.z),
                               double(facing.x), double(facing.z));
                    // Each wall carrier is its buffs' source, so its hits come
                    // from it.
                    apply(wall, "Buff_Boss_TW_HardMode_ElectricWall", -1.0f, 0, wall);
                    apply(wall, "Buff_Boss_TW_HardMode_ElectricWall_Segment", -1.0f, 0, wall);
                    walls.emplace_back(wall);
                }
                // Each change of a fighter's health as the ticks land, and each
                // wall's removal.
                const std::array<G::CActor*, 3> struck{heroes[0], heroes[1], tazlo};
                std::array<float, 3> healths{};
                for (size_t i = 0; i < struck.size(); ++i)
                    healths[i] = struck[i] ? G::getAttributeVector(struck[i], 0).x : 0.0f;
                const auto ticks = [&](float seconds) {
                    for (float t = 0.0f; t < seconds - 1e-4f; t += BossFlow::Clock::kDelta) {
                        clock.run(BossFlow::Clock::kDelta);
                        for (size_t i = 0; i < struck.size(); ++i) {
                            const float now = struck[i] ? G::getAttributeVector(struck[i], 0).x : 0.0f;
                            if (now != healths[i])
                                trace.line("%.2f s: %s health %+.2f (now %.2f)", clock.now(),
                                           actorName(struck[i]->mDefinitionId), double(now - healths[i]),
                                           double(now));
                            healths[i] = now;
                        }
                        for (auto wall = walls.begin(); wall != walls.end();)
                            if (!wall->resolve()) {
                                trace.line("%.2f s: a wall carrier is removed", clock.now());
                                wall = walls.erase(wall);
                            } else {
                                ++wall;
                            }
                    }
                };
                ticks(2.0f);
                // The west line runs along z 148, the east one along z 152;
                // the lines strike from 2.2 s after the walls start.
                trace.line("%.2f s: the driver puts Zevrakin between both lines, Praxton on the west line only and "
                           "Tazlo (team 0) between both",
                           clock.now());
                const struct {
                    G::CActor* mpActor;
                    Vector3 mAt;
                } moves[] = {{heroes[0], {160.0f, 0.0f, 150.0f}},
                             {heroes[1], {140.0f, 0.0f, 148.0f}},
                             {tazlo, {150.0f, 0.0f, 150.0f}}};
                for (const auto& move : moves)
                    if (move.mpActor)
                        G::ActionTeleport(G::ActorReference(move.mpActor), move.mAt, {0.0f, 0.0f, 1.0f}, -1, 0.0f)
                            .execute(false);
                ticks(8.5f);

                trace.line("%.2f s: stand-in for the level logic: hard mode on Tazlo, who strikes a hero",
                           clock.now());
                if (tazlo)
                    trace.line("  Tazlo health %.2f of %.2f", double(G::getAttributeVector(tazlo, 0).x),
                               double(G::getAttributeVector(tazlo, 1).x));
                apply(tazlo, "Buff_Boss_TW_HardMode");
                clock.run(BossFlow::Clock::kDelta);
                if (tazlo)
                    trace.line("  Tazlo health %.2f of %.2f", double(G::getAttributeVector(tazlo, 0).x),
                               double(G::getAttributeVector(tazlo, 1).x));
                hit(trace, tazlo, heroes[0], 10.0f);
                trace.line("%.2f s: stand-in for the level logic: his partner died", clock.now());
                apply(tazlo, "Buff_Boss_TW_FriendDead");
                clock.run(BossFlow::Clock::kDelta);
                hit(trace, tazlo, heroes[0], 10.0f);
                trace.line("%.2f s: the hero strikes back: unchanged", clock.now());
                hit(trace, heroes[0], tazlo, 10.0f);
                trace.line("%.2f s: friend-dead alone on Wendolvast", clock.now());
                apply(wendolvast, "Buff_Boss_TW_FriendDead");
                clock.run(BossFlow::Clock::kDelta);
                hit(trace, wendolvast, heroes[1], 10.0f);

                trace.line("%.2f s: the locks on Tazlo", clock.now());
                apply(tazlo, "Buff_Boss_Abilities_Lock");
                apply(tazlo, "Buff_Boss_Movement_Lock");
                clock.run(BossFlow::Clock::kDelta);
                const G::CAbilitySet* abilities = tazlo ? G::findChild<G::CAbilitySet>(tazlo) : nullptr;
                trace.line("  abilities blocked %d", int(abilities && abilities->isBlocked()));
                trace.line("%.2f s: the locks end: each releases its own", clock.now());
                for (const char* lock : {"Buff_Boss_Abilities_Lock", "Buff_Boss_Movement_Lock"})
                    G::ActionCancelBuff(G::ActorReference(tazlo), hashFnv1a(lock)).execute(false);
                clock.run(BossFlow::Clock::kDelta);
                trace.line("  abilities blocked %d", int(abilities && abilities->isBlocked()));

                trace.line("%.2f s: forward markers on Wendolvast", clock.now());
                apply(wendolvast, "Buff_ForwardMarkers");
                clock.run(0.5f);

                const uint32_t portal = S::RoomNames::roomNameHash(S::RoomNames::RoomPosition::kCurrent, "Portal");
                Vector3 portalAt{};
                const bool placed = locators && locators->getPosition(portal, portalAt, false);
                trace.line("%.2f s: stand-in for the level logic: portal out toward the room's portal %08x %s (%.1f, "
                           "%.1f) without the lockout, then with it",
                           clock.now(), unsigned(portal), placed ? "at" : "MISSING", double(portalAt.x),
                           double(portalAt.z));
                apply(heroes[0], "Buff_Portal_Out", -1.0f, int32_t(portal));
                clock.run(BossFlow::Clock::kDelta);
                apply(heroes[1], "Buff_MobilityForceLockout", 5.0f);
                apply(heroes[1], "Buff_Portal_Out", -1.0f, int32_t(portal));
                clock.run(1.0f);
            });
}

void replayTWBuffs(ScenarioTrace& trace, const std::string& frames)
{
    replayRoom(trace, kStreets, frames, true);
}

} // namespace Kiv::Testing
