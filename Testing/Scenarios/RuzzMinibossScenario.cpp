// Ruzz's mini-boss encounter in the Junkyard's mini-boss room on the shipped
// data, on a host with one remote peer: the world started in the host's
// role with the build's records, the shipped Junkyard mode, the chapter
// plan standing at room 14 as the room of the mini-boss draw (its first
// mini-boss spot placed where the shipped level places it), and two heroes
// tracked as the run's players, with health, a body and a combat component
// so that Ruzz's attacks reach them, on a walk mesh over the room so that
// his moves go somewhere. "Miniboss_RuzzTheChopper" is started as
// the room's mini-boss step starts it (instantiated, then told so). The
// room has no response documents, so every line goes on through its
// no-response event. The driver raises the boss's add requests with him as
// their actor, walks the heroes out of his close reach (the first
// encounter, three times, so that his tree picks the middle band's attacks,
// the saw run among them) and kills him. Three encounters: a first one (the long
// intro and the default variant), variant B (five defeats before, so the
// short intro, an A and no B win, the default flag and variant A's flag
// cleared, B's chance made certain so that the run's draws cannot skip it)
// and hard mode in a challenge room. Each of Ruzz's abilities as
// it starts and ends, with his place; his place in each frame of a saw run
// (its steps); each hit a hero takes. Each second: the encounter's
// variables, Ruzz's set, his health and buffs, the enemies alive, the
// first hero's statistics and the profile bits; at each encounter's start
// the profile's statistics the variant picker reads; the events as they are
// heard and every frame the peer is sent, in hex. The replay feeds the
// frames to a client world, which ends with the same replicated variables
// and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/FloorMesh.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/WorldRoles.h"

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
namespace F = Kiv::Solvane::RuzzEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::setSize;
using BossFight::actorsOf;
using BossFight::bearersOf;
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
    {F::kIntroDone, "RuzzIntroDone"},
    {F::kOutroDone, "RuzzOutroDone"},
    {F::kNarrativePauseOn, "NarrativePause_On"},
    {F::kNarrativePauseOff, "NarrativePause_Off"},
    {F::kDefeated, "RuzzDefeated"},
    {F::kEncounterEnded, "RuzzEncounterEnded"},
    {S::Ruzz::kVariantBStarted, "RuzzVariantB_Started"},
    {S::Ruzz::kVariantCStarted, "RuzzVariantC_Started"},
    {S::Ruzz::kAddsNibbotPack, "RuzzAdds_NibbotPack"},
    {S::Ruzz::kAddsGrimVelkMelee, "RuzzAdds_GrimVelkMelee"},
    {S::Ruzz::kAddsSuperSoldier, "RuzzAdds_SuperSoldier"},
    {S::Ruzz::kAddsRiotGuardSupport, "RuzzAdds_RiotGuardSupport"},
    {S::EncounterIds::encounterSpawner_AllEnemiesDefeated, "AllEnemiesDefeated"},
};
constexpr uint32_t kListener = hashFnv1a("Test_RuzzEncounterEventListener");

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
// encounter places the adds around them).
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

// The first hero's statistics the encounter counts (lifetime totals).
struct Stat {
    uint32_t mId;
    const char* mpName;
};
const Stat kStats[] = {{282, "started_a"}, {283, "started_b"}, {284, "started_c"}, {285, "defeats"},
                       {286, "won_a"},     {287, "won_b"},     {288, "won_c"},     {289, "won_hard"},
                       {217, "miniboss_defeats"}};

// A fresh profile for the next encounter: no flags, no progression.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        for (uint32_t stat : {189u, 190u, 257u, 285u, 286u, 287u, 288u, 289u})
            record->mLifetime.mStats.setValue(stat, 0, 0.0f);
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
        actor->setTransformFromFacing({198.0f + float(i) * 4.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 1.0f});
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

void placeLocator(const std::string& name, float x, float z, std::initializer_list<const char*> groups = {})
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    const uint32_t id = hashFnv1a(name.c_str());
    locators->setLocator(id, at, 0, true);
    for (const char* group : groups)
        locators->addAlias(id, hashFnv1a(group));
}

// Room 14's first mini-boss spot where the shipped Junkyard level places it
// (the fighting room's layout at 200, 100).
void placeMinibossRoom()
{
    placeLocator("Junkyard_Room_14_MinibossA", 194.0f, 104.0f,
                 {"Junkyard_Room_14_MinibossA", "Junkyard_Room_14_Miniboss"});
}

// A hero the boss's attacks reach: health 1000 of 1000 taken through its
// combat component, and a body in the collision world for the hit areas and
// shots to touch.
bool makeHittable(G::CActor* hero)
{
    auto* attributes = G::componentAs<G::CAttributeSet>(G::createComponent(hero, G::CAttributeSet::sTypeIndex));
    if (!attributes)
        return false;
    attributes->initFromSchema(S::kDefaultAttributeSchemaName);
    setAttributeBases(attributes, {{S::kAttributeHealthMax, 1000.0f}, {S::kAttributeHealth, 1000.0f}});
    auto* body = static_cast<G::CPhysicsSimActor*>(G::createComponent(hero, G::CPhysicsSimActor::sTypeIndex));
    if (!body)
        return false;
    body->init(hero->mRadius, 1.0f);
    auto* combat = G::componentAs<G::CCombatable>(G::createComponent(hero, G::CCombatable::sTypeIndex));
    if (!combat)
        return false;
    combat->linkAttributeSet();
    return true;
}

// The room's walk mesh under the level, named as the shipped fighters' navigation
// agents name theirs: a floor of 60 by 60 round the fighting room's centre.
// Without one, every move a fighter's ability asks for (the saw run's steps,
// the lunges and hops) is refused and he attacks where he stands.
bool layRoomFloor()
{
    G::CLevel* level = G::CLevel::findLive();
    G::NavigationManager* navigation = G::NavigationManager::create();
    if (!level || !navigation)
        return false;
    NavMeshBuilder builder;
    builder.addFloor(170.0f, 70.0f, 230.0f, 130.0f);
    const G::CNavMesh* mesh = addFloorMesh(level, navigation, builder);
    return mesh && mesh->mSlot >= 0;
}

// The living members of Ruzz's set: Ruzz himself and the elites his
// variants call in.
std::vector<G::CActor*> ruzzSet()
{
    std::vector<G::CActor*> members;
    G::CActorSet* set = G::findTrackedSet(F::kSetRuzz);
    for (uint32_t i = 0; set && i < set->getCount(); ++i)
        if (G::CActor* actor = set->get(i))
            members.push_back(actor);
    return members;
}
G::CActor* ruzz()
{
    for (G::CActor* actor : ruzzSet())
        if (actor->mDefinitionId == hashFnv1a("*Ruzz*"))
            return actor;
    return nullptr;
}

// Ruzz's abilities the fight watches, one bit each.
constexpr const char* kRuzzAbilities[] = {"Ruzz_Spawn",  "Ruzz_Basic_1",        "Ruzz_Attack1_SelfProjectile",
                                          "Ruzz_Basic_2", "Ruzz_SawRun",         "Ruzz_Attack4",
                                          "Ruzz_Attack4_NoHop", "Ruzz_Leap",     "Ruzz_Mortar",
                                          "Ruzz_Croak",   "Ruzz_Rotate",         "Ruzz_EnrageAbility",
                                          "Ruzz_Death"};
constexpr uint32_t kSawRunBit = 1u << 4;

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
        fight();
        if (mFrame % 20 == 0)
            second(logic);
    }
    // What Ruzz does: each of his abilities as it starts and ends, with his
    // place; his place each frame of a saw run (its steps); and each hit a
    // hero takes, with what Ruzz was running.
    void fight()
    {
        const double now = double(float(mFrame) * kDelta);
        G::CActor* boss = ruzz();
        uint32_t running = 0;
        for (uint32_t a = 0; boss && a < std::size(kRuzzAbilities); ++a) {
            const G::CAbility* ability = G::CAbility::findAbilityInSubtree(boss, hashFnv1a(kRuzzAbilities[a]));
            if (ability && ability->isRunning())
                running |= 1u << a;
        }
        const Kiv::Math::Vector3 at = boss ? boss->getPosition() : Kiv::Math::Vector3{};
        for (uint32_t a = 0; a < std::size(kRuzzAbilities); ++a)
            if ((running ^ mRunning) & (1u << a))
                mTrace.line("  %.2f s ruzz %s %s at (%.2f, %.2f)", now, (running & (1u << a)) ? "starts" : "ends",
                            kRuzzAbilities[a], double(at.x), double(at.z));
        if ((running & mRunning & kSawRunBit) && (at.x != mAt.x || at.z != mAt.z))
            mTrace.line("  %.2f s ruzz saw run at (%.2f, %.2f)", now, double(at.x), double(at.z));
        mRunning = running;
        mAt = at;
        for (size_t i = 0; i < mHeroes.size(); ++i) {
            const float health = G::getAttributeVector(mHeroes[i], 0).x;
            if (health < mHealth[i]) {
                std::string by;
                for (uint32_t a = 0; a < std::size(kRuzzAbilities); ++a)
                    if (running & (1u << a))
                        by += std::string(" ") + kRuzzAbilities[a];
                mTrace.line("  %.2f s hero %zu takes %.1f (health %.1f) while ruzz runs:%s", now, i + 1,
                            double(mHealth[i] - health), double(health), by.empty() ? " nothing" : by.c_str());
            }
            mHealth[i] = health;
        }
    }
    void watchHeroes(const std::array<G::CActor*, 2>& heroes)
    {
        mHeroes.assign(heroes.begin(), heroes.end());
        mHealth.clear();
        for (G::CActor* hero : mHeroes)
            mHealth.push_back(G::getAttributeVector(hero, 0).x);
    }
    void second(G::WeakHandle& logic)
    {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%d s: running %d; played a %s b %s c %s; set Ruzz %u; actors ruzz %u; enemies %u; bits met %d "
                      "beaten %d",
                      mFrame / 20, logic.resolve() ? 1 : 0, mFlow.levelText(F::kVariantAPlayed).c_str(),
                      mFlow.levelText(F::kVariantBPlayed).c_str(), mFlow.levelText(F::kVariantCPlayed).c_str(),
                      setSize(F::kSetRuzz), actorsOf("*Ruzz*"), bearersOf("Buff_EnemyActor"),
                      profileBit(F::kFlagMet), profileBit(F::kFlagBeaten));
        mTrace.line("%s", line);
        for (G::CActor* member : ruzzSet()) {
            const bool boss = member == ruzz();
            mTrace.line("  %s health %.1f of %.1f%s buffs:%s", boss ? "ruzz" : "elite",
                        double(G::getAttributeVector(member, 0).x), double(G::getAttributeVector(member, 1).x),
                        (G::getWorldFlags(member) & G::kActorFlagDead) ? " dead" : "",
                        activeBuffNames(member).c_str());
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
    uint32_t mRunning = 0;
    Kiv::Math::Vector3 mAt{};
    std::vector<G::CActor*> mHeroes;
    std::vector<float> mHealth;
    size_t mEvents = 0;
    size_t mPackets = 0;
};

// The boss's buffs raise their requests with him as the event's actor.
void raiseFromBoss(uint32_t event)
{
    G::LevelEventArgs arguments;
    if (G::CActor* boss = ruzz())
        arguments.mActorA = G::WeakHandle(boss);
    G::CLevelLogic::fireOnAll(event, &arguments);
}

// Ruzz and his elites die as the world kills an actor (replicated).
void killRuzz()
{
    for (G::CActor* member : ruzzSet())
        if ((G::getWorldFlags(member) & G::kActorFlagDead) == 0)
            G::ActionActorDie(G::ActorReference(member), G::ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 0.0f)
                .execute(false);
}

// The encounter's level logic and actors (Ruzz and every enemy) go; the
// heroes and the room stay.
void endFight(G::WeakHandle& logic)
{
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    logic = G::WeakHandle();
    std::vector<uint64_t> gone;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        if ((buffs && buffs->hasBuff(hashFnv1a("Buff_EnemyActor"))) || actor.mDefinitionId == hashFnv1a("*Ruzz*"))
            gone.push_back(G::getWorldId(const_cast<G::CActor*>(&actor)));
        return false;
    });
    for (uint64_t id : gone)
        G::ActionActorDestroy(id, true).execute(false);
}

} // namespace

void runRuzzMiniboss(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RogueFlowWorld flow("Junkyard", 5, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Junkyard")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
    if (!layRoomFloor()) {
        trace.line("no walk mesh");
        G::NavigationManager::destroy();
        return;
    }
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "ruzz-miniboss");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0] || !makeHittable(heroes[0]) || !makeHittable(heroes[1])) {
        trace.line("no heroes");
        G::NavigationManager::destroy();
        return;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    flow.instantiate("Test_RuzzEncounterEventListener");
    placeMinibossRoom();
    S::PlayerSlots::assign(heroes[0], 0);
    G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    Recorder recorder(trace, flow, peer, heroes[0]);
    recorder.watchHeroes(heroes);
    G::WeakHandle logic;
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            flow.frame(kDelta);
            recorder.frame(logic);
        }
    };
    auto fight = [&](const char* title) {
        endFight(logic);
        trace.line("%s", title);
        std::string profile = "  profile stats:";
        for (const Stat& stat : kStats) {
            char text[64];
            std::snprintf(text, sizeof text, " %s %.0f", stat.mpName, double(S::PlayerProgression::attribute(stat.mId)));
            profile += text;
        }
        trace.line("%s", profile.c_str());
        logic = flow.instantiate(F::kName);
        if (auto* started = G::componentAs<G::CLevelLogic>(logic.resolve())) {
            G::LevelEventArgs arguments;
            started->fire(S::EncounterIds::LevelLogic_OnInstantiated, &arguments);
        }
        run(4.0f);
    };
    auto request = [&](uint32_t event, const char* name) {
        trace.line("driver: Ruzz's buff raises %s", name);
        raiseFromBoss(event);
        run(2.0f);
    };
    // The players walk their heroes 12 away from Ruzz, out of his close
    // attacks' reach: his tree picks from the attacks of the middle band,
    // the saw run among them.
    auto stepBack = [&](float seconds) {
        G::CActor* boss = ruzz();
        if (!boss)
            return;
        const Kiv::Math::Vector3 at = boss->getPosition();
        const float z = at.z < 100.0f ? at.z + 12.0f : at.z - 12.0f;
        trace.line("driver: the heroes step back to (%.1f, %.1f) and (%.1f, %.1f)", double(at.x - 2.0f), double(z),
                   double(at.x + 2.0f), double(z));
        for (size_t i = 0; i < heroes.size(); ++i)
            heroes[i]->setTransformFromFacing({at.x - 2.0f + float(i) * 4.0f, 0.0f, z}, {0.0f, 0.0f, -1.0f});
        run(seconds);
    };
    // The players walk their heroes up to Ruzz, 2 beside and 2 ahead of him,
    // and fight on a while: his tree picks the close band's attacks, the
    // double swipe and the spin among them.
    auto closeFight = [&](float seconds) {
        G::CActor* boss = ruzz();
        if (!boss)
            return;
        const Kiv::Math::Vector3 at = boss->getPosition();
        const float z = at.z < 100.0f ? at.z + 2.0f : at.z - 2.0f;
        trace.line("driver: the heroes close in to (%.1f, %.1f) and (%.1f, %.1f)", double(at.x - 2.0f), double(z),
                   double(at.x + 2.0f), double(z));
        for (size_t i = 0; i < heroes.size(); ++i)
            heroes[i]->setTransformFromFacing({at.x - 2.0f + float(i) * 4.0f, 0.0f, z}, {0.0f, 0.0f, -1.0f});
        run(seconds);
    };
    auto defeat = [&] {
        trace.line("driver: Ruzz and his elites die");
        killRuzz();
        run(12.0f);
        trace.line("driver: a request after the end");
        raiseFromBoss(S::Ruzz::kAddsGrimVelkMelee);
        run(1.0f);
    };

    flow.at({RogueFlowWorld::room(14, 5)}, 0);

    clearProfile();
    fight("a first encounter: the long intro and the default variant");
    request(S::Ruzz::kAddsNibbotPack, "RuzzAdds_NibbotPack");
    request(S::Ruzz::kAddsGrimVelkMelee, "RuzzAdds_GrimVelkMelee");
    for (int i = 0; i < 3; ++i)
        stepBack(6.0f);
    defeat();

    clearProfile();
    setStat(F::kStatDefeats, 5.0f);
    setStat(F::kStatWonA, 1.0f);
    F::tuning().mbDefaultVariant = false;
    F::tuning().mVariants[0].mbEnabled = false;
    // Every roll passes a minimum of 0: the section shows B whatever the
    // run's draws before it were.
    F::tuning().mVariants[1].mMinimumRoll = 0.0f;
    fight("variant B: five defeats and an A win, the default flag and variant A's flag cleared, B's roll certain");
    request(S::Ruzz::kAddsSuperSoldier, "RuzzAdds_SuperSoldier");
    request(S::Ruzz::kAddsRiotGuardSupport, "RuzzAdds_RiotGuardSupport");
    closeFight(8.0f);
    defeat();
    F::tuning() = F::kTuning;

    clearProfile();
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
    fight("hard mode in a challenge room");
    request(S::Ruzz::kAddsGrimVelkMelee, "RuzzAdds_GrimVelkMelee");
    closeFight(8.0f);
    defeat();
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 0);

    trace.line("host end state");
    recorder.second(logic);
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
    G::NavigationManager::destroy();
}

void replayRuzzMiniboss(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Junkyard", 5, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Junkyard")) {
            trace.line("world not ready");
            return;
        }
        G::foldBuffDefinitions();
        flow.sessionOnLevel();
        // The heroes as the host made them: their health takes the host's
        // attribute changes.
        const std::array<G::CActor*, 2> heroes = addHeroes(flow);
        if (!heroes[0] || !makeHittable(heroes[0]) || !makeHittable(heroes[1])) {
            trace.line("no heroes");
            return;
        }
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
        trace.line("  variables played a %s b %s c %s; actors ruzz %u", flow.levelText(F::kVariantAPlayed).c_str(),
                   flow.levelText(F::kVariantBPlayed).c_str(), flow.levelText(F::kVariantCPlayed).c_str(),
                   actorsOf("*Ruzz*"));
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
