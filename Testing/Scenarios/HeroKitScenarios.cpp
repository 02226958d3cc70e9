// The five hero kits on a host with one remote peer, frame by frame on the
// fake clock (1/60 s frames, seeded rand), on the game's own data: the hero
// spawned from its shipped actor record (attributes, abilities and charges
// as the data gives them), its kit, and three enemies ahead with bodies the
// shots touch, all on a floor the hero moves on. Each press of the chain
// within its tracker plays the next step and a press past the last step the
// first; after "Buff_DashMarker" the chain plays the dash attack, then the
// next step; then the special, and the frames until the shots are gone. The
// damage the hero deals is traced as it happens, the hero's buffs, the
// enemies' health and the live shots after each ability; every frame the
// peer receives is printed in hex.
// The replay feeds those frames to the peer's client world, one client frame
// after each, then runs its own clock as long: it ends with the host's
// buffs, health and shots; what it sends back is traced.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Jexamunde.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Praxton.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Yuskavarin.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SceneTeardown.h"
#include "Testing/LogCapture.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

constexpr unsigned kSeed = 0x5eed;
constexpr float kTick = 1.0f / 60.0f;
constexpr const char* kProbe = "HeroKitScenario_Probe";
constexpr uint32_t kEnemies = 3;
// Both peers run this many frames at the end, so that the timed buffs and
// the shots end on both.
constexpr uint32_t kSettleFrames = 480;
constexpr float kEnemyHealth = 5000.0f;

struct Kit {
    const char* mpScenario;
    const char* mpHero;
    // The hero's actor record in the game's data.
    const char* mpRecord;
    uint32_t mSteps;
    void (*mpLink)();
    // The enemies' distances ahead of the hero and sideways.
    float mAhead[kEnemies];
    float mSide[kEnemies];
};

const Kit kKits[] = {
    {"jexamunde", "Jexamunde", "*Jexamunde*", 4, &Jexamunde::linkDefinitions, {1.2f, 1.8f, 2.6f}, {0.0f, 0.4f, -0.5f}},
    {"yuskavarin", "Yuskavarin", "*Yuskavarin*", 3, &Yuskavarin::linkDefinitions, {2.6f, 3.0f, 3.6f},
     {0.0f, 0.5f, -0.4f}},
    {"praxton", "Praxton", "*Praxton*", 4, &Praxton::linkDefinitions, {2.6f, 3.1f, 3.8f}, {0.0f, 0.3f, -0.6f}},
    {"ulveydorsk", "UlveyDorsk", "*UlveyDorsk_Hero*", 3, &UlveyDorsk::linkDefinitions, {1.4f, 2.5f, 3.5f},
     {0.0f, 0.8f, -0.8f}},
    {"kettlejaw", "Kettlejaw", "*Kettlejaw_Hero*", 3, &Kettlejaw::linkDefinitions, {6.0f, 12.0f, 20.0f},
     {0.0f, 0.5f, -1.0f}},
};

// The buffs the scenes know (descriptors for all, stand-ins for those no
// linked content defines).
const char* const kBuffNames[] = {
    "Buff_AbilityEffect_PrimaryAttackTrigger",
    "Buff_AbilityEffect_FinalStrikeTrigger",
    "Buff_AbilityEffect_SpecialTrigger",
    "Buff_Engaged",
    "Buff_PlayingExclusiveAbility",
    "Buff_PrimaryComboTracker_1",
    "Buff_PrimaryComboTracker_2",
    "Buff_PrimaryComboTracker_3",
    "Buff_Knockback_Marker",
    "Buff_DashMarker",
    "Buff_DashMarker_AttackSwap",
    "Buff_IncreaseStance",
    "Buff_Intangibility",
    "Buff_Intangibility_Duration",
    "Buff_Invulnerability",
    "Buff_Marker_DoNotTarget",
    "Buff_RefundSpecialIfCanceledEarly",
    "Buff_PlayerFacing_DisableDash",
    "Buff_Jexamunde_PreDashAttack_Effect",
    "Buff_Yuskavarin_PreDashAttack_Effect",
    "Buff_Praxton_PreDashAttack_Effect",
    "Buff_UlveyDorsk_PreDashAttack_Effect",
    "Buff_UlveyDorsk_Special_FireRicochetPuck",
    "Buff_Kettlejaw_PreDashAttack_Effect",
    "Buff_Kettlejaw_MainCombo_MovementSlowdown",
    "Buff_Kettlejaw_Special_MovementSlowdown",
    "Buff_Kettlejaw_SpecialMarker",
    "Buff_Kettlejaw_SpecialMarker_Priority",
    "Buff_Kettlejaw_SpecialMarker_Priority_Ally",
    "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay",
    kProbe,
};
const char* const kStandIns[] = {"Buff_Engaged", "Buff_PlayingExclusiveAbility", "Buff_Knockback_Marker",
                                 "Buff_DashMarker", "Buff_IncreaseStance", "Buff_Intangibility_Duration",
                                 "Buff_Invulnerability", "Buff_Marker_DoNotTarget", "Buff_PlayerFacing_DisableDash"};

const char* buffName(uint32_t hash)
{
    for (const char* name : kBuffNames)
        if (hashFnv1a(name) == hash)
            return name;
    return HeroStep::buffName(hash);
}

ScenarioTrace* gpTrace = nullptr;
LogCapture* gpLog = nullptr;

// The damage the hero deals: its target, amount and flags.
void traceDamage(EvalContext& context)
{
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (!gpTrace || !damage)
        return;
    DamageRecord copy = *damage;
    CActor* target = componentAs<CActor>(copy.mTarget.resolve());
    gpTrace->line("  %s hero deals %.2f to %s, flags %llx", ScenarioWatch::phase(), double(copy.mBaseAmount[0]),
                  target ? gpTrace->nameOf(target).c_str() : "-", static_cast<unsigned long long>(copy.mFlags));
}

void buildProbe(CBuff* buff)
{
    BuffScript* dealt = buff->appendOperation();
    dealt->addTrigger(DealDamageTrigger());
    CallbackBlockParams params{&traceDamage};
    dealt->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

void buildNothing(CBuff*) {}

void linkScenarioBuffs()
{
    static BuffDefinitionRecord probe{kProbe, &buildProbe, nullptr};
    static BuffDefinitionRecord standIns[std::size(kStandIns)] = {};
    static bool linked = false;
    foldBuffDefinitions();
    if (!linked) {
        linkBuffDefinition(&probe);
        for (size_t i = 0; i < std::size(kStandIns); ++i) {
            if (!hasBuffDefinition(hashFnv1a(kStandIns[i]))) {
                standIns[i] = {kStandIns[i], &buildNothing, nullptr};
                linkBuffDefinition(&standIns[i]);
            }
        }
        linked = true;
    }
    foldBuffDefinitions();
}

std::string named(const Kit& kit, const char* suffix)
{
    return std::string(kit.mpHero) + suffix;
}

std::vector<std::string> abilityNames(const Kit& kit)
{
    std::vector<std::string> names{named(kit, "_Attack_Chain")};
    for (uint32_t step = 1; step <= kit.mSteps; ++step)
        names.push_back(named(kit, "_Attack_Chain") + std::to_string(step));
    for (const char* suffix : {"_DashAttack", "_DashAttack_Trigger", "_Special"})
        names.push_back(named(kit, suffix));
    return names;
}

// The scene's own actor: the enemy, a target dummy the hero's data does not
// name.
std::vector<TestActor> sceneActors()
{
    TestActor enemy;
    enemy.name = "Enemy";
    enemy.radius = 0.5f;
    return {enemy};
}

uint32_t liveShots()
{
    static Component* sShots[256];
    return enumerateComponents(sShots, 256, CShot::sTypeIndex, false);
}

// The scene both processes build, so the actors get the same world ids.
struct KitScene {
    KitScene(const Kit& kit, bool authority)
        : mKit(kit), scene(sceneActors(), Kiv::Testing::SceneRole{nullptr, hostOrClient(authority), true})
    {
        if (!scene.loaded())
            return;
        if (!HeroStep::describeMissingBuffs({std::begin(kBuffNames), std::end(kBuffNames)}))
            return;
        HeroCore::linkDefinitions();
        kit.mpLink();
        linkScenarioBuffs();
        foldAbilityDefinitions();
        foldShotDefinitions();
        // The enemies first: the hero's archetype builds other parts on a
        // client than on the host, and the enemies' world ids must agree.
        for (uint32_t i = 0; i < kEnemies; ++i) {
            enemies[i] = scene.spawnStandard("Enemy", {kit.mSide[i], 0.0f, kit.mAhead[i]}, {0.0f, 0.0f, -1.0f});
            if (!enemies[i])
                return;
            enemies[i]->mTeam = 2;
            changeWorldFlags(enemies[i], ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            HeroStep::equipTarget(enemies[i], kEnemyHealth);
        }
        hero = HeroStep::spawnHero(kit.mpRecord, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (!hero)
            return;
        hero->mTeam = 1;
        changeWorldFlags(hero, ActorQuery::kStateFlag17, true);
        // The hero moves on a floor; the enemies have bodies its shots touch.
        if (!floor.lay(hero, {enemies[0], enemies[1], enemies[2]}))
            return;
        mbReady = true;
    }
    ~KitScene()
    {
        clearSceneDefinitions();
    }

    bool ready(ScenarioTrace& trace)
    {
        if (!mbReady) {
            trace.line("scene could not be built");
            return false;
        }
        trace.setName(hero, mKit.mpHero);
        for (uint32_t i = 0; i < kEnemies; ++i)
            trace.setName(enemies[i], "Enemy" + std::to_string(i + 1));
        return true;
    }

    static std::string buffsOf(CActor* actor)
    {
        std::string list;
        if (CBuffSet* set = findBuffSet(actor))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive()) {
                    char text[96];
                    if (buff->getDuration() < 0.0f)
                        std::snprintf(text, sizeof text, " %s", buffName(getSlotTag(buff)));
                    else
                        std::snprintf(text, sizeof text, " %s(%.3f)", buffName(getSlotTag(buff)),
                                      double(buff->getRemaining()));
                    list += text;
                }
        return list;
    }
    // The running ability of the kit, or null.
    const char* running() const
    {
        CAbilitySet* set = findChild<CAbilitySet>(hero);
        for (const std::string& name : abilityNames(mKit)) {
            CAbility* ability = set ? set->findAbility(hashFnv1a(name.c_str())) : nullptr;
            if (ability && ability->isRunning()) {
                static std::string last;
                last = name;
                return last.c_str();
            }
        }
        return nullptr;
    }
    void traceState(ScenarioTrace& trace) const
    {
        trace.line("  %s at (%.2f, %.2f) facing (%.2f, %.2f) buffs%s", mKit.mpHero, double(hero->getPosition().x),
                   double(hero->getPosition().z), double(hero->getForward().x), double(hero->getForward().z),
                   buffsOf(hero).c_str());
        std::string health;
        for (CActor* enemy : enemies) {
            const auto* attributes = findChild<CAttributeSet>(enemy);
            char text[64];
            std::snprintf(text, sizeof text, " %.2f", attributes ? double(attributes->getValue(0)) : -1.0);
            health += text;
            const std::string buffs = buffsOf(enemy);
            if (!buffs.empty())
                health += " [" + buffs.substr(1) + "]";
        }
        trace.line("  enemies' health%s; live shots %u", health.c_str(), liveShots());
        // What was logged meanwhile, without the time stamps.
        if (gpLog) {
            for (const LoggedMessage& message : gpLog->messages())
                trace.line("  logged (level %d): %s", int(message.level), message.text.c_str());
            gpLog->clear();
        }
    }

    void step(ScenarioWatch& watch, uint32_t frame) { watch.runFrame(scene, frame, kTick); }

    const Kit& mKit;
    ActorScene scene;
    CActor* hero = nullptr;
    CActor* enemies[kEnemies] = {};
    HeroStep::Floor floor;
    bool mbReady = false;
};

void apply(CActor* target, const char* buff, float duration)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// The ability aimed at the first enemy.
void play(KitScene& world, const std::string& ability)
{
    ActorReference target(world.enemies[0]);
    ActionPlayAbility(ActorReference(world.hero), target, world.enemies[0]->getPosition(),
                      int32_t(hashFnv1a(ability.c_str())))
        .execute(false);
}

// One press: the ability, then frames until none of the kit's abilities
// runs (at most the limit), naming what ran and when it stopped.
void press(KitScene& world, ScenarioWatch& watch, uint32_t& frame, const std::string& ability, uint32_t limit)
{
    ScenarioTrace& trace = *gpTrace;
    trace.line("press %s", ability.c_str());
    play(world, ability);
    std::string last;
    for (uint32_t i = 1; i <= limit; ++i) {
        world.step(watch, ++frame);
        const char* now = world.running();
        if (now && last != now) {
            trace.line("  frame %u: %s runs; %s buffs%s", i, now, world.mKit.mpHero,
                       KitScene::buffsOf(world.hero).c_str());
            last = now;
        }
        if (!now) {
            trace.line("  frame %u (t %.3f): nothing runs", i, double(float(i) * kTick));
            world.traceState(trace);
            return;
        }
    }
    trace.line("  still running after %u frames", limit);
    world.traceState(trace);
}

void idle(KitScene& world, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i)
        world.step(watch, ++frame);
}

void runKit(const Kit& kit, ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    Kiv::Base::seedShuffleGenerator(kSeed); // the random picks among enemies
    gpTrace = &trace;
    HeroStep::setTrace(&trace); // the hero's moves
    LogCapture log;
    gpLog = &log;
    {
        KitScene world(kit, true);
        trace.line("host world of %s", kit.mpHero);
        if (world.ready(trace)) {
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            remote.recordFramesOf(trace, kit.mpScenario);
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            apply(world.hero, kProbe, -1.0f);
            uint32_t frame = 0;
            world.traceState(trace);
            const std::string chain = named(kit, "_Attack_Chain");

            trace.line("the chain, each press 0.1 s after the last step ended");
            for (uint32_t step = 0; step <= kit.mSteps; ++step) {
                press(world, watch, frame, chain, 240);
                idle(world, watch, frame, 6);
            }
            trace.line("after a dash: the dash attack, then the next step");
            idle(world, watch, frame, 90);
            apply(world.hero, "Buff_DashMarker", 0.4f);
            press(world, watch, frame, chain, 240);
            press(world, watch, frame, chain, 240);
            trace.line("the special");
            idle(world, watch, frame, 90);
            press(world, watch, frame, named(kit, "_Special"), 360);
            trace.line("until the shots are gone");
            for (uint32_t i = 0; i < 600 && liveShots() > 0; ++i)
                world.step(watch, ++frame);
            trace.line("eight seconds on");
            idle(world, watch, frame, kSettleFrames);
            world.traceState(trace);
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    gpTrace = nullptr;
    HeroStep::setTrace(nullptr);
    gpLog = nullptr;
    setServer(false);
    setClient(false);
}

void replayKit(const Kit& kit, ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    std::srand(kSeed);
    Kiv::Base::seedShuffleGenerator(kSeed);
    LogCapture log;
    gpLog = &log;
    {
        KitScene world(kit, false);
        becomeReplayClient();
        // A networked peer that does not simulate the hero: the host decides
        // the chain's steps, the client only shows what it is sent.
        setNetworkedSession(true);
        registerGamePackets();
        trace.line("client world of %s", kit.mpHero);
        if (world.ready(trace)) {
            RecordingConnection own;
            // The hero is this peer's actor, as the host has it and as the
            // join would have told it; the peer still leaves the hero's
            // simulation to the host.
            own.addOwnPeer(trace, getWorldId(world.hero));
            own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  %s own connection sent %s: %s", ScenarioWatch::phase(), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            ScenarioWatch watch(trace);
            uint32_t frame = 0;
            // With the host's frame times the client's frames run between
            // the host's as they came; without them each frame is followed
            // by one of the client's, and the clock then runs on.
            const bool untimed = hostFrameTimes().empty();
            own.feedWithHostClock(trace, frames, kTick, [&] { world.step(watch, ++frame); }, [&] {
                ActionQueue::flush();
                if (untimed)
                    world.step(watch, ++frame);
            });
            world.traceState(trace);
            if (untimed) {
                trace.line("the client's own clock runs eight seconds");
                idle(world, watch, frame, kSettleFrames);
                world.traceState(trace);
            }
            trace.line("own connection sent %zu packets", own.count());
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    gpLog = nullptr;
    setNetworkedSession(false);
    setClient(false);
}

} // namespace

void runJexamunde(ScenarioTrace& trace) { runKit(kKits[0], trace); }
void replayJexamunde(ScenarioTrace& trace, const std::string& frames) { replayKit(kKits[0], trace, frames); }
void runYuskavarin(ScenarioTrace& trace) { runKit(kKits[1], trace); }
void replayYuskavarin(ScenarioTrace& trace, const std::string& frames) { replayKit(kKits[1], trace, frames); }
void runPraxton(ScenarioTrace& trace) { runKit(kKits[2], trace); }
void replayPraxton(ScenarioTrace& trace, const std::string& frames) { replayKit(kKits[2], trace, frames); }
void runUlveyDorsk(ScenarioTrace& trace) { runKit(kKits[3], trace); }
void replayUlveyDorsk(ScenarioTrace& trace, const std::string& frames) { replayKit(kKits[3], trace, frames); }
void runKettlejaw(ScenarioTrace& trace) { runKit(kKits[4], trace); }
void replayKettlejaw(ScenarioTrace& trace, const std::string& frames) { replayKit(kKits[4], trace, frames); }

} // namespace Kiv::Testing
