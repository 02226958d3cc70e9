// Mirefang's water phase in the Sewers boss room on the shipped data, on a
// host with one remote peer: the world started in the host's role with the
// build's records, the shipped Sewers mode and level, the room's locators
// where the level places them, and two heroes (Zevrakin, the host's local
// player, and Praxton). "Rogue_MirefangCinematic" spawns the boss and plays
// its intro; the boss then holds "Buff_Boss_NarrativeWait", as the full
// encounter holds him while its water phase runs, and the driver plays his
// water abilities where his tree would: the growl (three roars, each
// calling three waves the encounter launches), the dive into the water and
// out of it, an ambush across the room east-west and one north-south (the
// heroes stand by the side the crossing starts from; the encounter picks
// it) each followed by the clearing and the surfacing, and last the enrage
// with the automatic waves it starts. Every frame in which it changes: the
// boss's place and facing, the ability he runs, whether he is hidden, his
// ambush markers, the heroes' health and cameras, and the wave launchers,
// warnings and dive markers alive; the crossing's and the waves' level
// variables when they change; the events as they are heard; each second
// the frames the peer was sent. The replay feeds those frames to a client
// world, which ends with the host's boss and variables and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/LevelStart.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace F = Kiv::Solvane::MirefangEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::bearersOf;
using BossFight::lastMember;
using S::Testing::RogueFlowWorld;

constexpr float kDelta = 0.05f;
constexpr char kLevelUrl[] = "build://Levels/Sewers.level";
constexpr char kLevelName[] = "Level_Sewers";

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kMidCamera{"Buff_Boss_Camera_Mid", 0, 1, 0, 1, {}, 0};

struct Named {
    uint32_t mEvent;
    const char* mpName;
};
const Named kEvents[] = {
    {F::kIntroSkipped, "Mirefang_IntroSkipped"},
    {F::kLineDone, "Mirefang_LineDone"},
    {F::kAmbushSetup, "Mirefang_AmbushSetup"},
    {F::kGrowlWavesCommon, "Mirefang_WaveCommon"},
    {F::kGrowlWavesHard, "Mirefang_WaveHard"},
    {F::kAutoWavesCommon, "Mirefang_StartAutoWavesCommon"},
    {F::kAutoWavesHard, "Mirefang_StartAutoWavesHard"},
    {F::kAutoWavesDanceDanceEvolution, "Mirefang_StartAutoWavesDance"},
    {F::kEnraged, "Mirefang_Enraged"},
};
constexpr uint32_t kListener = hashFnv1a("Test_MirefangWaterListener");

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
// players, as the chapter flow tracks them when the run starts.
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
        flow.world().addBuff(heroes[i], kMidCamera, 1);
        // Health 1000 of 1000, a body the waves and the charge touch, and
        // the combat part that takes their damage, as a hero's archetype
        // gives them.
        giveAttributes(heroes[i], {{1, 1000.0f}, {0, 1000.0f}});
        if (auto* body = static_cast<G::CPhysicsSimActor*>(
                G::createComponent(heroes[i], G::CPhysicsSimActor::sTypeIndex)))
            body->init(0.5f, 1.0f);
        if (auto* combat = G::componentAs<G::CCombatable>(G::createComponent(heroes[i], G::CCombatable::sTypeIndex)))
            combat->linkAttributeSet();
    }
    return heroes;
}

bool holds(G::CActor* actor, const char* buff)
{
    const G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
    return buffs && buffs->hasBuff(hashFnv1a(buff));
}

const char* const kWaterAbilities[] = {"Mirefang_Growl",        "Mirefang_Enrage",     "Mirefang_DiveIntoWater",
                                       "Mirefang_DiveOutOfWater", "Mirefang_Ambush_Setup", "Mirefang_Ambush",
                                       "Mire_Ambush_ClearStateBuffs"};

G::CAbility* abilityOf(G::CActor* actor, const char* name)
{
    G::CAbilitySet* set = actor ? G::findChild<G::CAbilitySet>(actor) : nullptr;
    return set ? set->findChildAbility(hashFnv1a(name)) : nullptr;
}

std::string runningOf(G::CActor* boss)
{
    std::string running;
    for (const char* name : kWaterAbilities)
        if (G::CAbility* ability = abilityOf(boss, name); ability && ability->isRunning())
            running += running.empty() ? name : std::string(" ") + name;
    return running.empty() ? "none" : running;
}

// The boss as either peer finds him: the live actor of his definition.
G::CActor* bossActor()
{
    G::CActor* found = nullptr;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        if (actor.mDefinitionId == hashFnv1a(F::kBossActor))
            found = const_cast<G::CActor*>(&actor);
        return found != nullptr;
    });
    return found;
}

// The boss's water state: place, facing, running ability, hidden, markers.
std::string bossLine(G::CActor* boss)
{
    if (!boss)
        return "boss gone";
    const Kiv::Math::Vector3 at = boss->getPosition();
    const Kiv::Math::Vector3 facing = boss->getForward();
    char line[320];
    std::snprintf(line, sizeof line, "boss at (%.1f, %.1f) facing (%.2f, %.2f) runs %s%s%s%s%s", double(at.x),
                  double(at.z), double(facing.x), double(facing.z), runningOf(boss).c_str(),
                  holds(boss, "Buff_HideMesh") ? " hidden" : " visible",
                  holds(boss, S::Mirefang::kHitboxActive) ? " hitbox" : "",
                  holds(boss, S::Mirefang::kEndedInWater) ? " ended-in-water" : "",
                  holds(boss, "Buff_Invulnerability_Duration") ? " untouchable" : "");
    return line;
}

// The boss at the end, as both peers print it: his place to the unit (a
// peer's mover comes to rest within a tenth of where the host's stopped)
// and his water state.
std::string endLine(G::CActor* boss)
{
    if (!boss)
        return "boss gone";
    char line[200];
    std::snprintf(line, sizeof line, "boss near (%.0f, %.0f)%s%s%s", double(boss->getPosition().x),
                  double(boss->getPosition().z), holds(boss, "Buff_HideMesh") ? " hidden" : " visible",
                  holds(boss, S::Mirefang::kHitboxActive) ? " hitbox" : "",
                  holds(boss, S::Mirefang::kEndedInWater) ? " ended-in-water" : "");
    return line;
}

std::string heroesLine(const std::array<G::CActor*, 2>& heroes)
{
    std::string line = "heroes";
    for (G::CActor* hero : heroes) {
        char part[160];
        std::snprintf(part, sizeof part, " (%.1f, %.1f) health %.1f camera %s%s", double(hero->getPosition().x),
                      double(hero->getPosition().z), double(G::getAttributeVector(hero, 0).x),
                      holds(hero, "Buff_Boss_Camera_Far") ? "far" : holds(hero, "Buff_Boss_Camera_Mid") ? "mid" : "-",
                      holds(hero, S::Mirefang::kWavePierce) ? " pierced" : "");
        line += part;
    }
    return line;
}

std::string actorsLine()
{
    G::Component* shots[64];
    const uint32_t flying = G::enumerateComponents(shots, 64, G::CShot::sTypeIndex, false);
    char line[256];
    std::snprintf(line, sizeof line,
                  "shots %u; launchers common %u hard %u; warnings common %u hard %u; markers in %u out %u", flying,
                  bearersOf("Buff_Wave_Common"), bearersOf("Buff_Wave_Hard"), bearersOf("Buff_AmbushWarning_Common"),
                  bearersOf("Buff_AmbushWarning_Hard"), bearersOf("Buff_MirefangMarker_DiveIn"),
                  bearersOf("Buff_MirefangMarker_DiveOut"));
    return line;
}

std::string variablesLine(RogueFlowWorld& flow)
{
    std::string line = "variables wave east-west " + flow.levelText(S::kScriptVar_MirefangWaveIsEastWest) +
                       " ambush east-west " + flow.levelText(S::kScriptVar_MirefangAmbushIsEastWest);
    const std::pair<const char*, uint32_t> places[] = {{"surface", S::MirefangDiveOutOfWater_Out},
                                                       {"charge from", S::MirefangDiveOutOfWater_In},
                                                       {"charge to", S::MirefangDiveIntoWater_In},
                                                       {"dive", S::MirefangDiveIntoWater_Out},
                                                       {"wave 1", S::MirefangWave1Start},
                                                       {"to", S::MirefangWave1End}};
    for (const auto& [label, key] : places) {
        char part[48];
        std::snprintf(part, sizeof part, "; %s %08x", label, uint32_t(S::LevelVariables::getInt(key, 0)));
        line += part;
    }
    return line;
}

class Recorder {
public:
    Recorder(ScenarioTrace& trace, RogueFlowWorld& flow, const RecordingConnection& peer,
             const std::array<G::CActor*, 2>& heroes)
        : mTrace(trace), mFlow(flow), mPeer(peer), mHeroes(heroes)
    {
    }
    void frame()
    {
        ++mFrame;
        const double t = double(float(mFrame) * kDelta);
        for (; mEvents < heard().size(); ++mEvents)
            mTrace.line("  %.2f s event %s", t, heard()[mEvents].c_str());
        G::CActor* boss = lastMember(F::kBossGroup);
        const std::string lines[4] = {bossLine(boss), heroesLine(mHeroes), actorsLine(), variablesLine(mFlow)};
        for (size_t i = 0; i < 4; ++i) {
            if (lines[i] == mLast[i])
                continue;
            mLast[i] = lines[i];
            mTrace.line("  %.2f s %s", t, lines[i].c_str());
        }
        if (mFrame % 20 == 0) {
            const size_t sent = mPeer.count();
            mTrace.line("  %.2f s the peer was sent %zu frames", t, sent - mPackets);
            mPackets = sent;
        }
    }

private:
    ScenarioTrace& mTrace;
    RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    std::array<G::CActor*, 2> mHeroes;
    int mFrame = 0;
    size_t mEvents = 0;
    size_t mPackets = 0;
    std::string mLast[4];
};

// The boss plays the ability at the first hero where his tree would choose
// it: what the tree runs at that moment is cancelled first.
void play(const char* ability, G::CActor* target)
{
    G::CActor* boss = lastMember(F::kBossGroup);
    if (!boss)
        return;
    if (G::CAbilitySet* set = G::findChild<G::CAbilitySet>(boss))
        set->cancelAll(nullptr, true);
    if (G::CAbility* pressed = abilityOf(boss, ability))
        G::ActionModifyAbilityCharge(G::ActorReference(boss), G::ActionModifyAbilityCharge::kSet,
                                     G::getSlotTag(pressed), G::ActionModifyAbilityCharge::kNoRounding, false,
                                     pressed->getMaxCharges())
            .execute(false);
    G::ActorReference aim(target);
    G::ActionPlayAbility(G::ActorReference(boss), aim, target->getPosition(), int32_t(hashFnv1a(ability)))
        .execute(false);
}

// One frame of the flow (its collision world stepped first, as the game's
// frame step does).
void frameOf(RogueFlowWorld& flow) { flow.frame(kDelta); }

void placeHeroes(const std::array<G::CActor*, 2>& heroes, float x, float z, float dx, float dz)
{
    for (size_t i = 0; i < heroes.size(); ++i)
        G::ActionTeleport(G::ActorReference(heroes[i]), {x + dx * float(i), 0.0f, z + dz * float(i)},
                          {0.0f, 0.0f, 1.0f}, -1, 0.0f)
            .execute(false);
}

} // namespace

void runMirefangWater(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RogueFlowWorld flow("Sewers", 5, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
    const LevelStart start;
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "mirefang-water");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    flow.instantiate("Test_MirefangWaterListener");
    trace.line("the level's %u locators placed, its %u navigation meshes loaded",
               placeShippedLocators(kLevelUrl, kLevelName), loadShippedNavMeshes(kLevelUrl, kLevelName));
    S::PlayerSlots::assign(heroes[0], 0);
    G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    Recorder recorder(trace, flow, peer, heroes);
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            frameOf(flow);
            recorder.frame();
        }
    };
    // Runs until the boss's ability is over (at most the limit), then on.
    auto playThrough = [&](const char* ability, float limit, float after) {
        trace.line("driver: the boss plays %s", ability);
        play(ability, heroes[0]);
        G::CAbility* running = abilityOf(lastMember(F::kBossGroup), ability);
        float spent = 0.0f;
        for (run(kDelta); running && running->isRunning() && spent < limit; spent += kDelta)
            run(kDelta);
        run(after);
    };

    trace.line("Rogue_MirefangCinematic starts: the boss's intro");
    G::WeakHandle logic = flow.instantiate(F::kName);
    run(3.0f);
    G::CActor* boss = lastMember(F::kBossGroup);
    if (!boss) {
        trace.line("no boss");
        return;
    }
    trace.line("driver: the boss holds Buff_Boss_NarrativeWait for the water phase");
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(boss), hashFnv1a("Buff_Boss_NarrativeWait"), 0, 0, 0, 0,
                       -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(0.5f);

    playThrough("Mirefang_Growl", 10.0f, 4.0f);
    trace.line("driver: a second growl");
    playThrough("Mirefang_Growl", 10.0f, 4.0f);
    playThrough("Mirefang_DiveIntoWater", 5.0f, 1.0f);
    playThrough("Mirefang_DiveOutOfWater", 5.0f, 1.0f);

    trace.line("driver: the heroes stand by the west entry");
    placeHeroes(heroes, 135.0f, 150.0f, 0.0f, 3.0f);
    run(0.5f);
    playThrough("Mirefang_Ambush_Setup", 1.0f, 0.0f);
    G::CAbility* ambush = abilityOf(boss, "Mirefang_Ambush");
    for (float spent = 0.0f; ambush && ambush->isRunning() && spent < 10.0f; spent += kDelta)
        run(kDelta);
    run(0.5f);
    playThrough("Mire_Ambush_ClearStateBuffs", 1.0f, 0.2f);
    playThrough("Mirefang_DiveOutOfWater", 5.0f, 1.0f);

    trace.line("driver: the heroes stand by the north entry");
    placeHeroes(heroes, 148.0f, 165.0f, 3.0f, 0.0f);
    run(0.5f);
    playThrough("Mirefang_Ambush_Setup", 1.0f, 0.0f);
    for (float spent = 0.0f; ambush && ambush->isRunning() && spent < 10.0f; spent += kDelta)
        run(kDelta);
    run(0.5f);
    playThrough("Mire_Ambush_ClearStateBuffs", 1.0f, 0.2f);
    playThrough("Mirefang_DiveOutOfWater", 5.0f, 1.0f);

    trace.line("driver: the heroes back in the middle of the room");
    placeHeroes(heroes, 146.0f, 146.0f, 4.0f, 0.0f);
    playThrough("Mirefang_Enrage", 10.0f, 8.0f);
    trace.line("driver: the boss held in place (Buff_Cinematic_LockActor) to end on a standing boss");
    if (G::CActor* held = lastMember(F::kBossGroup)) {
        if (G::CAbilitySet* set = G::findChild<G::CAbilitySet>(held))
            set->cancelAll(nullptr, true);
        G::ActionApplyBuff(G::ActorReference(), G::ActorReference(held), hashFnv1a("Buff_Cinematic_LockActor"), 0, 0,
                           0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    run(3.0f);

    trace.line("host end state");
    trace.line("  %s", endLine(bossActor()).c_str());
    trace.line("  %s", variablesLine(flow).c_str());
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
    (void)logic;
}

void replayMirefangWater(ScenarioTrace& trace, const std::string& frames)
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
        const LevelStart start;
        trace.line("the level's %u locators placed, its %u navigation meshes loaded",
                   placeShippedLocators(kLevelUrl, kLevelName), loadShippedNavMeshes(kLevelUrl, kLevelName));
        addHeroes(flow);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        own.feedWithHostClock(
            trace, frames, kDelta,
            [&] {
                frameOf(flow);
                G::ActionQueue::flush();
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client end state");
        trace.line("  %s", endLine(bossActor()).c_str());
        trace.line("  %s", variablesLine(flow).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
