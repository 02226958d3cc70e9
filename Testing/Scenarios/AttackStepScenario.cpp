// The hero attack step on a host with one remote peer, frame by frame on the
// fake clock (whole milliseconds, so 0.02 s frames): Zevrakin's first chain
// step (windup 0.2, recovery 0.2) hits in the tenth frame and ends by the
// twentieth, its tracker then living 0.5 s; at 0.5 s frames it winds up in the
// starting frame, hits in the next and ends in the one after. Interrupted
// between windup and recovery it leaves no lock and no standard buff. An
// enemy whose body reaches into the cone with 0.65 of its radius is hit,
// one just beyond is not (the step then deals nothing and still applies
// its tracker). The last step knocks the enemy back.
// The ten announcement events are traced by a listener on the hero; the
// third step also raises the final-strike start. Under "Buff_Effect_Primary"
// with Fire the faint fire hand effects ride on the step; under
// "Buff_Effect_Strike" too, both show on the final strike; an unmatched word
// installs nothing. A tracker re-applied keeps the longer of its times.
// Every frame the peer receives is printed in hex (the damage requests
// among them).
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Zevrakin.h"
#include "Common/Behaviors/HeroCore/AbilityEffects.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TestAttributeSchema.h"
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
constexpr const char* kProbe = "AttackStepScenario_Listener";

const char* const kBuffNames[] = {
    "Buff_AbilityEffect_PrimaryAttackTrigger",
    "Buff_AbilityEffect_FinalStrikeTrigger",
    "Buff_Engaged",
    "Buff_PlayingExclusiveAbility",
    "Buff_PrimaryComboTracker_1",
    "Buff_PrimaryComboTracker_2",
    "Buff_PrimaryComboTracker_3",
    "Buff_Knockback_Marker",
    "Buff_DashMarker",
    "Buff_Effect_Primary",
    "Buff_Effect_Strike",
    "Buff_PrimaryEffect_Fire",
    "Buff_AbilityEffect_Fire",
    "Buff_Zevrakin_PreDashAttack_Effect",
    kProbe,
};
// Buffs the step applies that no content of this build defines yet.
const char* const kStandIns[] = {"Buff_Engaged", "Buff_PlayingExclusiveAbility", "Buff_Knockback_Marker",
                                 "Buff_DashMarker"};

const char* buffName(uint32_t hash)
{
    for (const char* name : kBuffNames)
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

ScenarioTrace* gpTrace = nullptr;
CActor* gpEnemy = nullptr;

const char* eventName(uint32_t event)
{
    static const char* const kNames[HeroCore::kAbilityKindCount][2] = {{"primaryAttackStart", "primaryAttackEnd"},
                                                                       {"finalStrikeStart", "finalStrikeEnd"},
                                                                       {"toolStart", "toolEnd"},
                                                                       {"specialStart", "specialEnd"},
                                                                       {"dashStart", "dashEnd"}};
    for (uint32_t kind = 0; kind < HeroCore::kAbilityKindCount; ++kind) {
        if (HeroCore::kKindEvents[kind].mStart == event)
            return kNames[kind][0];
        if (HeroCore::kKindEvents[kind].mEnd == event)
            return kNames[kind][1];
    }
    return "?";
}

template <uint32_t Event>
void traceEvent(EvalContext&)
{
    if (gpTrace)
        gpTrace->line("  %s event %s (%08x)", ScenarioWatch::phase(), eventName(Event), Event);
}

template <uint32_t Kind>
void listen(CBuff* buff)
{
    constexpr uint32_t kEvents[2] = {HeroCore::kKindEvents[Kind].mStart, HeroCore::kKindEvents[Kind].mEnd};
    BuffScript* start = buff->appendOperation();
    start->addTrigger(CustomEventTrigger::fromHash(kEvents[0]));
    CallbackBlockParams startParams{&traceEvent<kEvents[0]>};
    start->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &startParams));
    BuffScript* end = buff->appendOperation();
    end->addTrigger(CustomEventTrigger::fromHash(kEvents[1]));
    CallbackBlockParams endParams{&traceEvent<kEvents[1]>};
    end->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &endParams));
}

// The damage the hero deals: its target, amount and flags.
void traceDamage(EvalContext& context)
{
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (!gpTrace || !damage)
        return;
    DamageRecord copy = *damage;
    CActor* target = componentAs<CActor>(copy.mTarget.resolve());
    gpTrace->line("  %s hero deals %.1f to %s, flags %llx", ScenarioWatch::phase(), double(copy.mBaseAmount[0]),
                  target ? gpTrace->nameOf(target).c_str() : "-", static_cast<unsigned long long>(copy.mFlags));
}

void buildProbe(CBuff* buff)
{
    BuffScript* dealt = buff->appendOperation();
    dealt->addTrigger(DealDamageTrigger());
    CallbackBlockParams dealtParams{&traceDamage};
    dealt->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &dealtParams));
    listen<HeroCore::kKindPrimary>(buff);
    listen<HeroCore::kKindStrike>(buff);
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

void registerSceneComponents(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerSolvaneComponents(registry);
}

std::vector<TestActor> sceneActors()
{
    TestActor hero;
    hero.name = "Zevrakin";
    hero.radius = 0.35f;
    for (const char* ability : {"Zevrakin_Attack_Chain", "Zevrakin_Attack_Chain1", "Zevrakin_Attack_Chain2",
                                "Zevrakin_Attack_Chain3", "Zevrakin_DashAttack", "Zevrakin_Special"}) {
        // The chain holds the primary slot.
        TestAbility entry(ability, std::string(ability) == "Zevrakin_Attack_Chain" ? "primary" : "");
        entry.maxCharges = 100.0f;
        hero.abilities.push_back(entry);
    }
    TestActor enemy;
    enemy.name = "Enemy";
    enemy.radius = 0.5f;
    return {hero, enemy};
}

void equip(CActor* actor)
{
    auto* attributes = findChild<CAttributeSet>(actor);
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    if (attributes)
        attributes->initFromSchema("AttackStepHero");
    if (auto* combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex)))
        combat->linkAttributeSet();
}

struct StepScene {
    StepScene()
    {
        installTestAttributeSchema("AttackStepHero", {
                                                         {0, "Health", 1000.0f, 0.0f, 1000.0f},
                                                         {1, "HealthMax", 1000.0f, 0.0f, 1000.0f},
                                                         {24, "AttackPrimary", 100.0f, 0.0f, 1000.0f},
                                                         {25, "AttackChainEnd", 150.0f, 0.0f, 1000.0f},
                                                         {26, "AttackSpecial", 80.7f, 0.0f, 1000.0f},
                                                         {28, "AreaPrimary", 4.0f, 0.0f, 100.0f},
                                                         {29, "AreaSpecial", 1.5f, 0.0f, 100.0f},
                                                     });
        if (!scene.loaded())
            return;
        registerPipelines(true, true); // a role's start-up registers them; without, a hit changes nothing
        std::vector<TestBuff> descriptors;
        for (const char* name : kBuffNames)
            descriptors.push_back({name, 0, 3, true});
        if (!loadBuffDescriptors(descriptors))
            return;
        registerSharedBlocks();
        registerAuthorityBlocks();
        HeroCore::linkDefinitions();
        Zevrakin::linkDefinitions();
        linkScenarioBuffs();
        foldAbilityDefinitions();
        foldShotDefinitions();
        hero = scene.spawnStandard("Zevrakin");
        enemy = scene.spawnStandard("Enemy", {0.0f, 0.0f, 4.3f});
        if (!hero || !enemy)
            return;
        hero->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}); // facing the enemy
        hero->mTeam = 1;
        enemy->mTeam = 2;
        changeWorldFlags(hero, ActorQuery::kStateFlag17, true);
        changeWorldFlags(enemy, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true); // live, flag 0x20
        equip(hero);
        equip(enemy);
        mbReady = true;
    }
    ~StepScene()
    {
        unregisterPipelines();
        clearBuildingBlockFactories();
        clearTimelineElementFactories();
        LevelLogicBlockRegistry::clear();
        ShotBlockRegistry::clear();
        clearBuffDefinitions();
        removeTestAttributeSchema();
    }

    std::string buffsOf(CActor* actor) const
    {
        std::string list;
        if (CBuffSet* set = findBuffSet(actor))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive()) {
                    char text[96];
                    const float left = buff->getRemaining();
                    if (buff->getDuration() < 0.0f)
                        std::snprintf(text, sizeof text, " %s", buffName(getSlotTag(buff)));
                    else
                        std::snprintf(text, sizeof text, " %s(%.3f)", buffName(getSlotTag(buff)), double(left));
                    list += text;
                }
        return list;
    }
    CAbility* ability(const char* name) const
    {
        CAbilitySet* set = findChild<CAbilitySet>(hero);
        return set ? set->findAbility(hashFnv1a(name)) : nullptr;
    }
    void traceHero(ScenarioTrace& trace) const
    {
        CAbilitySet* set = findChild<CAbilitySet>(hero);
        trace.line("  hero at (%.2f, %.2f) facing (%.2f, %.2f) ability locks %d buffs%s", double(hero->getPosition().x),
                   double(hero->getPosition().z), double(hero->getForward().x), double(hero->getForward().z),
                   set ? set->mBlockCount : -1, buffsOf(hero).c_str());
    }

    ActorScene scene{sceneActors(), &registerSceneComponents};
    CActor* hero = nullptr;
    CActor* enemy = nullptr;
    bool mbReady = false;
};

void apply(CActor* target, const char* buff, float duration, int32_t wordA = 0)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, wordA, 0, 0, duration, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// Moves the enemy, facing the hero; its navigation agent, which places
// the actor every frame, keeps the new place.
void place(CActor* actor, const Kiv::Math::Vector3& at)
{
    ActionTeleport(ActorReference(actor), at, {0.0f, 0.0f, -1.0f}, -1, 0.0f).execute(false);
    if (auto* agent = findChild<CNavAgent>(actor))
        agent->setPosition(at);
}

// The ability at the enemy, aimed at its position.
void play(StepScene& world, const char* ability)
{
    ActorReference target(world.enemy);
    ActionPlayAbility(ActorReference(world.hero), target, world.enemy->getPosition(), int32_t(hashFnv1a(ability)))
        .execute(false);
}

// Runs frames of the length until the ability stops (at most the count),
// tracing the frame, the time and what changed on the enemy and the hero.
uint32_t runStep(StepScene& world, ScenarioWatch& watch, uint32_t& frame, float delta, const char* ability,
                 uint32_t limit)
{
    ScenarioTrace& trace = *gpTrace;
    CAbility* running = world.ability(ability);
    if (!running) {
        trace.line("  the hero has no %s", ability);
        return 0;
    }
    for (uint32_t i = 1; i <= limit; ++i) {
        watch.runFrame(world.scene, ++frame, delta);
        if (running->mStateIndex != CAbility::kStateRunning) {
            trace.line("  frame %u (t %.3f): %s over", i, double(float(i) * delta), ability);
            world.traceHero(trace);
            if (const auto* combat = findChild<CCombatable>(world.enemy))
                trace.line("  enemy health %.1f", double(combat->getHealth()));
            return i;
        }
    }
    trace.line("  %s still running after %u frames", ability, limit);
    return limit;
}

} // namespace

void runAttackStep(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    gpTrace = &trace;
    {
        StepScene world;
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            gpEnemy = world.enemy;
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            apply(world.hero, kProbe, -1.0f);
            uint32_t frame = 0;
            const float tick = 0.02f; // the fake clock counts whole milliseconds

            trace.line("step 1 at 0.02 s frames, the enemy 4.3 ahead (its body reaches 0.325 into the cone of 4)");
            play(world, "Zevrakin_Attack_Chain1");
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain1", 60);
            for (uint32_t i = 0; i < 40; ++i) {
                watch.runFrame(world.scene, ++frame, tick);
                if (!findChild<CBuffSet>(world.hero) ||
                    findChild<CBuffSet>(world.hero)->getStacks(hashFnv1a("Buff_PrimaryComboTracker_1")) == 0) {
                    trace.line("  the tracker is gone %u frames after the step (t %.3f)", i + 1,
                               double(float(i + 1) * tick));
                    break;
                }
            }

            trace.line("step 1 at 0.5 s frames");
            play(world, "Zevrakin_Attack_Chain1");
            runStep(world, watch, frame, 0.5f, "Zevrakin_Attack_Chain1", 6);
            watch.runFrame(world.scene, ++frame, 0.5f);
            world.traceHero(trace);

            trace.line("step 1 interrupted between windup and recovery");
            play(world, "Zevrakin_Attack_Chain1");
            for (uint32_t i = 0; i < 15; ++i)
                watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            if (CAbility* running = world.ability("Zevrakin_Attack_Chain1"))
                trace.line("  cancelled: %s", running->cancel() ? "yes" : "no");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);

            trace.line("the enemy 4.4 ahead: just beyond the cone");
            place(world.enemy, {0.0f, 0.0f, 4.4f});
            play(world, "Zevrakin_Attack_Chain1");
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain1", 60);

            trace.line("step 3 raises the final strike; under Fire for primaries and strikes");
            place(world.enemy, {0.0f, 0.0f, 1.2f});
            apply(world.hero, "Buff_Effect_Primary", -1.0f, int32_t(hashFnv1a("Fire")));
            apply(world.hero, "Buff_Effect_Strike", -1.0f, int32_t(hashFnv1a("Fire")));
            play(world, "Zevrakin_Attack_Chain3");
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain3", 60);
            trace.line("  enemy buffs%s", world.buffsOf(world.enemy).c_str());

            trace.line("the chain after a dash: the dash attack, then step 2 within its tracker");
            apply(world.hero, "Buff_DashMarker", 0.4f);
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.5f);
            world.traceHero(trace);
            play(world, "Zevrakin_Attack_Chain");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_DashAttack", 60);
            play(world, "Zevrakin_Attack_Chain");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain2", 60);

            trace.line("a tracker re-applied keeps the longer time");
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.2f);
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.5f);
            world.traceHero(trace);
            apply(world.hero, "Buff_PrimaryComboTracker_3", 0.7f);
            apply(world.hero, "Buff_PrimaryComboTracker_3", 0.5f);
            world.traceHero(trace);

            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    gpTrace = nullptr;
    gpEnemy = nullptr;
    setServer(false);
    setClient(false);
}

} // namespace Kiv::Testing
