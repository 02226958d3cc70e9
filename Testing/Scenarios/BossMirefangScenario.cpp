// The Sewers boss's encounter in its boss room on the shipped data, on a
// host with one remote peer: the world started in the host's role with the
// build's records, the shipped Sewers mode and level (the boss's, the
// ally's and the lanes' locators where the level places them) and two
// heroes (Zevrakin, the host's local player, and Praxton).
// "Rogue_MirefangCinematic" is started as the room's design data starts it.
// The room has no response documents, so every line goes on through its
// no-response event. The driver stands in for the boss's abilities only
// where they raise the fight's events (the ambush set-up and stage, a growl's
// waves, the enrage's dance loop, the death). First the base fight of a
// profile that never beat the boss: the intro with the ally as victim, the
// entrance, the fight start and the bar, an ambush stage (the builder's adds
// find no room roster here: this world plays no room sequence), a growl's
// three waves, a dance pattern, the death, the victory and the exit. Then the fights a profile's progression and the room give: hard
// mode with its ambush's rat carrier, the GrimVelk variant with its fighters,
// the waves variant with the storm, and a first victory's end scene with
// the ally standing in the room. Each second: the encounter's and the
// level's variables, the boss's health and buffs, the tracked sets, the
// allies, enemies and wave launchers alive, the first hero's statistics of
// the fight and the profile bits; the events as they are heard and every
// frame the peer is sent, in hex. The host plays its music through the
// client's music engine as the client game makes it, and the track it
// plays is a line when it changes: each victory's music is in the run's mix
// (its golden digest). The replay feeds the frames to a client world, which
// ends with the same replicated variables (the variant flags, the ambush,
// the wave axis and the exit) and sends nothing.
#include "Client/App/GamePackets.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossRoomLocators.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivSound/SoundLayer.h"
#include "Platform/FMOD/FMODHost.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace F = Kiv::Solvane::MirefangEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::lastMember;
using BossFight::setSize;
using BossFight::actorsOf;
using BossFight::bearersOf;
using BossFight::own;
using BossFight::profileBit;
using BossFight::setStat;
using S::Testing::RogueFlowWorld;

constexpr float kDelta = 0.05f;

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

struct Named {
    uint32_t mEvent;
    const char* mpName;
};
const Named kEvents[] = {
    {F::kIntroHulvo, "Mirefang_IntroHulvo"},
    {F::kIntroHulvoDone, "Mirefang_IntroHulvoDone"},
    {F::kIntroSkipped, "Mirefang_IntroSkipped"},
    {F::kIntroBoss, "Mirefang_IntroBoss"},
    {F::kLineDone, "Mirefang_LineDone"},
    {F::kDefeated, "Mirefang_Defeated"},
    {F::kStormStart, "Mirefang_StormStart"},
    {F::kAmbushSetup, "Mirefang_AmbushSetup"},
    {F::kAmbushStageStart, "LevelEvent_Mirefang_AmbushStage_Start"},
    {F::kGrimVelkAmbushAdds, "Mirefang_GrimVelkAmbushAdds"},
    {F::kGrowlWavesCommon, "Mirefang_WaveCommon"},
    {F::kGrowlWavesHard, "Mirefang_WaveHard"},
    {F::kAutoWavesCommon, "Mirefang_StartAutoWavesCommon"},
    {F::kAutoWavesHard, "Mirefang_StartAutoWavesHard"},
    {F::kAutoWavesDanceDanceEvolution, "Mirefang_StartAutoWavesDance"},
    {F::kDanceNextWave, "Mirefang_DanceNextWave"},
    {F::kEnraged, "Mirefang_SlowMotion"},
    {S::NarrativeControl::RogueEvent_OnNarrativePause, "NarrativePauseStart"},
    {S::NarrativeControl::RogueEvent_OnNarrativeResume, "NarrativePauseEnd"},
    {S::NarrativeControl::RogueEvent_OnNarrativeLock, "CinematicLock"},
    {S::BossEvents::RogueMusicEvent_StateNormal, "BossEncounterStart"},
    {S::EncounterIds::encounterSpawner_GracefulEndEncounter, "BossFightCleanup"},
    {S::EncounterIds::encounterSpawner_AllEnemiesDefeated, "BossDefeated"},
    {S::BossEvents::RogueEvent_OnBossDefeated, "BossRoomVictory"},
};
constexpr uint32_t kListener = hashFnv1a("Test_MirefangEventListener");

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}
uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(kEvents[index].mpName);
    return 1;
}
// The events heard; and at its start the heroes tracked as the run's
// players, as the chapter flow tracks them when the run starts (the
// encounter builder places its spawns around them).
void buildListener(G::CLevelLogic* logic)
{
    S::Testing::buildIndexedListener(logic, kEvents, &note);
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    S::RogueSteps::append(start, S::RogueSteps::selectFiltered(&S::ActorQueryPresets::livingHeroes));
    S::RogueSteps::append(start, S::EncounterSteps::trackSelected(S::EncounterHelperIds::kTrackedPlayersSet));
    S::RogueSteps::append(start, S::RogueSteps::clearSelection());
    G::ScratchArena::close(&scope);
}

// The first hero's statistics the fight counts (lifetime totals).
struct Stat {
    uint32_t mId;
    const char* mpName;
};
const Stat kStats[] = {{59, "reached"},        {247, "reached_storm"},   {248, "reached_waves"},
                       {249, "reached_grims"}, {60, "victory"},          {61, "victory_hard"},
                       {154, "victory_storm"}, {188, "victory_any"},     {216, "defeat_boss_any"},
                       {239, "victory_waves"}, {240, "victory_grims"}};

// A fresh profile for the next fight: no flags, no progression.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        for (uint32_t stat : {187u, 188u, 189u, 190u, 220u, 247u, 248u, 249u, 257u})
            record->mLifetime.mStats.setValue(stat, 0, 0.0f);
        record->mLifetime.mStats.setValue(F::kStatBossKills, hashFnv1a(F::kBossActor), 0.0f);
    }
}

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
        actor->setTransformFromFacing({148.0f + float(i) * 4.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 1.0f});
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

class Recorder {
public:
    Recorder(ScenarioTrace& trace, RogueFlowWorld& flow, const RecordingConnection& peer, G::CActor* hero)
        : mTrace(trace), mFlow(flow), mPeer(peer), mpHero(hero)
    {
    }
    void frame(G::WeakHandle& logic)
    {
        ++mFrame;
        for (; mEvents < heard().size(); ++mEvents)
            mTrace.line("  %.2f s event %s", double(float(mFrame) * kDelta), heard()[mEvents].c_str());
        const std::vector<SentPacket> packets = mPeer.packets();
        for (; mPackets < packets.size(); ++mPackets) {
            const char* name = enginePacketName(packets[mPackets].bytes);
            mTrace.line("  sent %s: %s", name ? name : packets[mPackets].name.c_str(),
                        hexPacked(packets[mPackets].bytes).c_str());
        }
        if (mFrame % 20 == 0)
            second(logic);
    }
    void second(G::WeakHandle& logic)
    {
        char line[640];
        std::snprintf(line, sizeof line,
                      "%d s: intro %d defeated %d; grims chosen %s grims %s waves %s storm %s ambush %s east-west %s "
                      "exit %s; sets mirefang %u hulvo %u; actors Mirefang %u Hulvo %u; launchers %u; enemies %u; "
                      "bits met %d beaten %d grims %d hard %d",
                      mFrame / 20, own(logic, S::MorthaneEncounter::kScriptVar_BossIntroActive),
                      own(logic, S::MorthaneEncounter::kScriptVar_BossDefeated),
                      mFlow.levelText(F::kScriptVar_Mirefang_GrimVelkChosen).c_str(),
                      mFlow.levelText(F::kMirefangGrimVelks).c_str(), mFlow.levelText(F::kMirefangWaves).c_str(),
                      mFlow.levelText(F::kScriptVar_Mirefang_StormActive).c_str(),
                      mFlow.levelText(F::kScriptVar_BossAmbushStarted).c_str(),
                      mFlow.levelText(S::kScriptVar_MirefangWaveIsEastWest).c_str(),
                      mFlow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), setSize(F::kBossGroup),
                      setSize(F::kAllyGroup), actorsOf(F::kBossActor), actorsOf(F::kAllyActor),
                      bearersOf("Buff_Wave_Common") + bearersOf("Buff_Wave_Hard"), bearersOf("Buff_EnemyActor"),
                      profileBit(F::kFlagMet), profileBit(F::kFlagBeaten), profileBit(F::kFlagGrimVelk),
                      profileBit(F::kFlagHard));
        mTrace.line("%s", line);
        if (G::CActor* boss = lastMember(F::kBossGroup)) {
            mTrace.line("  boss health %.1f of %.1f buffs:%s", double(G::getAttributeVector(boss, 0).x),
                        double(G::getAttributeVector(boss, 1).x), activeBuffNames(boss).c_str());
        }
        std::string stats = "  hero 1 stats:";
        const S::CPlayerInfo* info = S::PlayerInfo::getOrCreate(mpHero);
        for (const Stat& stat : kStats) {
            char text[64];
            std::snprintf(text, sizeof text, " %s %.0f", stat.mpName,
                          info ? double(info->mLifetimeStats.getValue(stat.mId, 0)) : -1.0);
            stats += text;
        }
        mTrace.line("%s", stats.c_str());
    }

private:
    ScenarioTrace& mTrace;
    RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    G::CActor* mpHero;
    int mFrame = 0;
    size_t mEvents = 0;
    size_t mPackets = 0;
};

// The boss's abilities raise their events with him as the event's actor.
void raiseFromBoss(uint32_t event)
{
    G::LevelEventArgs arguments;
    if (G::CActor* boss = lastMember(F::kBossGroup))
        arguments.mActorA = G::WeakHandle(boss);
    G::CLevelLogic::fireOnAll(event, &arguments);
}

// The fight's level logic and actors (the boss, the ally, the wave
// launchers and every enemy) go; the heroes and the room stay.
void endFight(G::WeakHandle& logic)
{
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    logic = G::WeakHandle();
    std::vector<uint64_t> gone;
    const uint32_t fightActors[] = {hashFnv1a(F::kBossActor), hashFnv1a(F::kAllyActor), hashFnv1a(F::kWaveActor)};
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        bool fights = buffs && buffs->hasBuff(hashFnv1a("Buff_EnemyActor"));
        for (uint32_t definition : fightActors)
            fights = fights || actor.mDefinitionId == definition;
        if (fights)
            gone.push_back(G::getWorldId(const_cast<G::CActor*>(&actor)));
        return false;
    });
    for (uint64_t id : gone)
        G::ActionActorDestroy(id, true).execute(false);
}

} // namespace

void runBossMirefang(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RogueFlowWorld flow("Sewers", 5, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
        trace.line("world not ready");
        return;
    }
    MusicEngineScope music;
    // The fights' draws (the chances, the lanes, the patterns, the ambush's
    // crossing) from one seed.
    seedRunDraws(272);
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "boss-mirefang");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    flow.instantiate("Test_MirefangEventListener");
    placeMirefangBossRoom();
    S::PlayerSlots::assign(heroes[0], 0);
    G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    Recorder recorder(trace, flow, peer, heroes[0]);
    std::string track;
    int frames = 0;
    // The mixer is paced by the run's own clock.
    double mixed = 0.0;
    Kiv::Platform::FMODHost::setHostClock([&mixed] { return mixed; });
    G::WeakHandle logic;
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            flow.frame(kDelta);
            mixed += double(kDelta);
            Kiv::Sound::update(kDelta);
            S::SolvaneCompositeAudioEngine::update(kDelta);
            ++frames;
            if (music.mEngine.playingTrack() != track) {
                track = music.mEngine.playingTrack();
                trace.line("  %.2f s of the run: music \"%s\"", double(float(frames) * kDelta), track.c_str());
            }
            recorder.frame(logic);
        }
    };
    auto fight = [&](const char* title) {
        endFight(logic);
        trace.line("%s", title);
        logic = flow.instantiate(F::kName);
        run(8.0f);
    };

    clearProfile();
    fight("the base fight of a profile that never beat the boss: Rogue_MirefangCinematic starts");
    trace.line("driver: the boss's ambush set-up, then its stage");
    raiseFromBoss(F::kAmbushSetup);
    run(1.0f);
    raiseFromBoss(F::kAmbushStageStart);
    run(10.0f);
    trace.line("driver: a growl's common waves");
    raiseFromBoss(F::kGrowlWavesCommon);
    run(2.0f);
    trace.line("driver: the enrage starts the dance loop");
    raiseFromBoss(F::kAutoWavesDanceDanceEvolution);
    run(9.0f);
    trace.line("driver: the boss's death raises his defeat");
    raiseFromBoss(F::kDefeated);
    run(10.0f);

    clearProfile();
    setStat(187, 90.0f);
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
    fight("hard mode in a hard room (the GrimVelk progression, which hard mode overrides)");
    trace.line("driver: the ambush stage");
    raiseFromBoss(F::kAmbushStageStart);
    run(10.0f);
    trace.line("driver: the boss's death raises his defeat");
    raiseFromBoss(F::kDefeated);
    run(8.0f);
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 0);

    clearProfile();
    setStat(187, 90.0f);
    fight("the GrimVelk variant (90 GrimVelks defeated, never fought)");
    trace.line("driver: the ambush stage");
    raiseFromBoss(F::kAmbushStageStart);
    run(20.0f);
    trace.line("driver: the boss's death raises his defeat (the spawner despawns every enemy and ends)");
    raiseFromBoss(F::kDefeated);
    run(8.0f);

    clearProfile();
    setStat(188, 3.0f);
    setStat(220, 2.0f);
    fight("the waves variant with the storm (three victories, two lightning rooms)");
    trace.line("driver: a growl's common waves");
    raiseFromBoss(F::kGrowlWavesCommon);
    run(2.0f);
    trace.line("driver: the boss's death raises his defeat");
    raiseFromBoss(F::kDefeated);
    run(10.0f);

    clearProfile();
    setStat(F::kStatBossKills, 1.0f, hashFnv1a(F::kBossActor));
    fight("a first victory's end scene (the boss beaten once, no ally in the intro)");
    trace.line("driver: the boss's death raises his defeat");
    raiseFromBoss(F::kDefeated);
    run(10.0f);

    trace.line("host end state");
    recorder.second(logic);
    trace.line("peer received %zu packets", peer.count());
    Kiv::Platform::FMODHost::setHostClock(nullptr);
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayBossMirefang(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Sewers", 5, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
            trace.line("world not ready");
            return;
        }
        G::foldBuffDefinitions();
        flow.sessionOnLevel();
        addHeroes(flow);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        own.feedWithHostClock(
            trace, frames, kDelta,
            [&] {
                flow.frame(kDelta);
                G::ActionQueue::flush();
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client end state");
        if (G::CActor* boss = lastMember(F::kBossGroup))
            trace.line("  boss buffs:%s", activeBuffNames(boss).c_str());
        // The replicated level variables of the fight: its variant flags,
        // the ambush, the wave axis and the exit.
        trace.line("  variables grims chosen %s grims %s waves %s storm %s ambush %s east-west %s exit %s",
                   flow.levelText(F::kScriptVar_Mirefang_GrimVelkChosen).c_str(),
                   flow.levelText(F::kMirefangGrimVelks).c_str(), flow.levelText(F::kMirefangWaves).c_str(),
                   flow.levelText(F::kScriptVar_Mirefang_StormActive).c_str(),
                   flow.levelText(F::kScriptVar_BossAmbushStarted).c_str(),
                   flow.levelText(S::kScriptVar_MirefangWaveIsEastWest).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
