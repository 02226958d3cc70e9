// The hard-mode Zorva fight's reinforcements in the Docks boss room on the
// shipped data, on a host with one remote peer: the world started in the
// host's role with the build's records, the shipped Docks mode, the markers
// of the shipped Docks level and two heroes (Zevrakin, the host's local
// player, and Praxton). The room is a challenge room, so "Rogue_Zorva"
// (seed 1) brings the boss in hard mode and starts the adds' logic. The
// boss's two requests for adds, "HardZorva_InitialAdds" and
// "HardZorva_FinalAdds", are awaited from her hard-mode behaviour and raised
// by the driver when she did not raise them; each is answered with one
// profile spawn of flame-dagger soldiers around the heroes. Then a hero's
// lethal hit on Zorva, her death, the victory and its clean-up: every enemy
// left is sent away gracefully and the adds' logic ends. A second victory
// event and a third request afterwards find no logic to answer them.
// Whenever the state changes: the live adds' logic and profile spawners, the
// boss, the soldiers, the enemies and the bearers of the graceful despawn;
// the events as they are heard and every frame the peer is sent, in hex. The
// replay feeds the frames to a client world, which ends with the host's
// replicated state and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace Z = Kiv::Solvane::ZorvaEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::actorsOf;
using BossFight::bearersOf;
using BossFight::lastMember;
using S::Testing::RogueFlowWorld;

constexpr char kLevelUrl[] = "build://Levels/Docks.level";
constexpr char kLevelName[] = "Level_Docks";
constexpr const char* kSoldier = "*ThornSoldier_Daggers*";
constexpr const char* kSpawner = "Rogue_EncounterBuilder_SpawnFromProfile";

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

const BossFlow::NamedEvent kEvents[] = {
    {Z::kIslandCrossed, "Zorva_IslandCrossed"},
    {Z::kBossArrives, "Zorva_BossArrives"},
    {Z::kDied, "Zorva_Died"},
    {Z::kInitialAdds, "HardZorva_InitialAdds"},
    {Z::kFinalAdds, "HardZorva_FinalAdds"},
    {Z::kAddsCleanup, "ZorvaAdds_Cleanup"},
    {Z::kBossFightBegins, "Boss_FightBegins"},
    {Z::kAllEnemiesDefeated, "AllEnemiesDefeated"},
};

// The heroes' places on the arrival island.
constexpr float kArrival[2][2] = {{198.0f, 134.0f}, {202.0f, 134.0f}};

std::array<G::CActor*, 2> addHeroes(RogueFlowWorld& flow)
{
    std::array<G::CActor*, 2> heroes{};
    const uint32_t characters[2] = {hashFnv1a("*Zevrakin*"), hashFnv1a("*Praxton*")};
    for (size_t i = 0; i < heroes.size(); ++i) {
        G::CActor*& actor = heroes[i];
        actor = flow.world().addPlayer();
        if (!actor)
            return {};
        actor->mTeam = 1;
        actor->mDefinitionId = characters[i];
        actor->setTransformFromFacing({kArrival[i][0], 0.0f, kArrival[i][1]}, {0.0f, 0.0f, 1.0f});
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000 | G::kActorFlagNetworked, true);
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
    }
    const G::BuffDescriptor* identities[2] = {&kZevrakin, &kPraxton};
    for (size_t i = 0; i < heroes.size(); ++i) {
        flow.world().addBuff(heroes[i], kVonnel, 1);
        flow.world().addBuff(heroes[i], *identities[i], 1);
    }
    return heroes;
}

const char* const kVariables[] = {"kRogueVar_BossRoom_CanOpenExitPortal", "kRogueVar_CurrentRoomChallenge"};
const KeyedName kKeyedVariables[] = {{Z::kFlameVariant, "Zorva_FlameVariant"}};
const char* const kAnnouncements[] = {"Zorva_Hard", "Zorva_Mystic", "Zorva_Base", "Zorva_Shadow"};
const char* const kActors[] = {Z::kBossActor, kSoldier, "*GenericEffectsLocator*", "*GenericMover*", "*Zevrakin*",
                               "*Praxton*"};
const LevelLogicNames kNames{kVariables, kKeyedVariables, kAnnouncements, kActors};

// The hard-mode buffs the boss's line shows, when she carries them.
const char* const kHardBuffs[] = {"Buff_Boss", "Buff_Zorva_HardMode_Gauntlet", "Buff_Zorva_HardMode_Marker",
                                  "Buff_Zorva_Variant_Kunai", "Buff_Zorva_Variant_Flame", "Buff_GracefulDespawn"};

std::string stateText()
{
    char line[400];
    std::snprintf(line, sizeof line,
                  "logics zorva %u adds %u spawners %u; actors Zorva %u soldiers %u; enemies %u graceful despawn %u; "
                  "hard flag %d",
                  liveLevelLogicsOf(hashFnv1a(Z::kName)), liveLevelLogicsOf(hashFnv1a(Z::kAddsLogic)),
                  liveLevelLogicsOf(hashFnv1a(kSpawner)), actorsOf(Z::kBossActor), actorsOf(kSoldier),
                  bearersOf("Buff_EnemyActor"), bearersOf("Buff_GracefulDespawn"),
                  BossFight::profileBit(Z::kFlagHardMode) ? 1 : 0);
    std::string text = line;
    if (G::CActor* boss = lastMember(Z::kSetZorva)) {
        char health[96];
        std::snprintf(health, sizeof health, "\n  Zorva health %.1f of %.1f:", double(G::getAttributeVector(boss, 0).x),
                      double(G::getAttributeVector(boss, 1).x));
        text += health;
        const G::CBuffSet* buffs = G::findBuffSet(boss);
        for (const char* buff : kHardBuffs)
            if (buffs && buffs->hasBuff(hashFnv1a(buff)))
                text += std::string(" ") + buff;
    }
    return text;
}

void startWorld(RogueFlowWorld& flow)
{
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
}

void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance())
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
}

} // namespace

void runZorvaAdds(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Docks", 2, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Docks")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    startWorld(flow);
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "zorva-adds");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    BossFlow::listen(flow, kEvents);
    trace.line("the shipped Docks level's %u markers placed", placeShippedLocators(kLevelUrl, kLevelName));
    flow.instantiate("Rogue_NarrativeControl");
    S::PlayerSlots::assign(heroes[0], 0);
    BossFlow::hostForPeer(heroes[0], heroes[1], peer);
    BossFlow::Clock clock(trace, flow, peer, kNames, [] { return stateText(); });

    clearProfile();
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
    trace.line("a challenge room (kRogueVar_CurrentRoomChallenge 1): Rogue_Zorva starts");
    flow.instantiate(Z::kName);
    clock.run(6.0f);
    trace.line("  %.2f s driver: the heroes cross to the boss island; Zorva_IslandCrossed raised as the second "
               "island exit raises it",
               clock.now());
    BossFlow::raiseFrom(Z::kIslandCrossed, heroes[0]);
    clock.run(10.0f);

    trace.line("  %.2f s the boss's first request for adds", clock.now());
    clock.await(Z::kInitialAdds, 8.0f, "Zorva's hard-mode behaviour", lastMember(Z::kSetZorva));
    clock.run(5.0f);
    trace.line("  %.2f s the boss's second request for adds", clock.now());
    clock.await(Z::kFinalAdds, 8.0f, "Zorva's hard-mode behaviour", lastMember(Z::kSetZorva));
    clock.run(5.0f);

    G::CActor* boss = lastMember(Z::kSetZorva);
    const size_t deaths = BossFlow::heardCount(Z::kDied);
    if (boss) {
        S::DamageHit blow;
        blow.mpAttacker = heroes[0];
        blow.mpVictim = boss;
        blow.mValue = G::getAttributeVector(boss, 0).x;
        const S::DamageOutcome outcome = S::dealDamage(blow);
        trace.line("  %.2f s a hero's lethal hit on Zorva for %.1f: dealt %.1f", clock.now(), double(blow.mValue),
                   double(outcome.mRecord.amount()));
    } else {
        trace.line("  no Zorva to hit");
    }
    clock.await(Z::kDied, 5.0f, "Zorva's death ability", boss, deaths + 1);
    clock.run(14.0f);

    trace.line("  %.2f s driver: a second AllEnemiesDefeated and a third request for adds", clock.now());
    BossFlow::raiseFrom(Z::kAllEnemiesDefeated, heroes[0]);
    BossFlow::raiseFrom(Z::kInitialAdds, heroes[0]);
    clock.run(4.0f);

    trace.line("host end state: %s", stateText().c_str());
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayZorvaAdds(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Docks", 2, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Docks")) {
            trace.line("world not ready");
            return;
        }
        startWorld(flow);
        const std::array<G::CActor*, 2> heroes = addHeroes(flow);
        becomeReplayClient();
        BossFlow::playAsClient(heroes[1]);
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        // The client's view of the fight, printed whenever it changes.
        auto view = [] {
            char line[160];
            std::snprintf(line, sizeof line, "actors Zorva %u soldiers %u; enemies %u graceful despawn %u",
                          actorsOf(Z::kBossActor), actorsOf(kSoldier), bearersOf("Buff_EnemyActor"),
                          bearersOf("Buff_GracefulDespawn"));
            return std::string(line);
        };
        std::string seen;
        own.feedWithHostClock(
            trace, frames, BossFlow::Clock::kDelta,
            [&] {
                flow.frame(BossFlow::Clock::kDelta);
                G::ActionQueue::flush();
                if (const std::string now = view(); now != seen) {
                    trace.line("client: %s", now.c_str());
                    seen = now;
                }
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client end state: %s", view().c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
