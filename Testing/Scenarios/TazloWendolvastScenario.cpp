// The two bosses of the Streets' two-boss fight on a host with one remote
// peer, frame by frame on the fake clock (0.02 s frames) with seeded draws,
// each boss as the stage's plain fighter and two heroes. A stand-in applies
// what the fight's level logic and narrative would: the persistent buffs,
// the friend-dead buffs, the phase and hard-mode markers and the
// teleport-out marker; the trace marks each such line "stand-in".
//   tazlo: the kit's timelines as built, the persistent buff twice and its
//     removal, the two-swing attack (in reach, lunging toward a target in
//     front, lunging ahead past a target behind), the enraged attack and
//     the enraged finisher, two attack-speed stacks, the power slide and
//     its enraged form through an ally, the chase that never reaches and
//     the one that does, the oil spill, hits on the hit reaction, the
//     death held until the teleport-out marker, bad input.
//   wendolvast: the kit's timelines as built, the power bounce with and
//     without the third-phase marker and enraged, the minigun with the
//     friend-dead marker gained mid-burst, the spread burst, the hard-mode
//     burst, the airburst, the fire barrage in plain and hard mode, the big
//     shot, the death, bad input.
//   tw-fight: both bosses with their persistent buffs on their own trees
//     against two heroes on the bot tree for 90 s; at 60 s a lethal hit kills
//     Tazlo (his death replicated and played) and Wendolvast gains the
//     friend-dead buff, so its hits deal 1.3 times their amount. Every
//     ability a tree starts, every change of a fighter's health in the frame
//     it lands, the stand-in's hit (base and dealt) and each second's places
//     and health are printed.
// Each attack prints the boss's place and facing, whether it runs and the
// heroes' health whenever one changes, and the moves it posts; the
// presentation lines and every frame the peer receives are printed; the
// wendolvast run also plays its sounds on the sound layer over the packed
// master bank, each call a trace line and all of them in the run's mix. The
// replays feed those frames to the peer's client world and send nothing
// back; the wendolvast replay mixes the sounds its client world plays.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kTazloSeed = 0x2640;
constexpr uint32_t kWendolvastSeed = 0x2641;
constexpr uint32_t kFightSeed = 0x2642;
constexpr uint32_t kRunOnFrames = 50;

constexpr const char* kTazloAbilities[] = {
    "Tazlo_Attack",           "Tazlo_Attack_Enraged",  "Tazlo_AttackFinisher",
    "Tazlo_AttackFinisher_Enraged", "Tazlo_PowerSlide_Attack", "Tazlo_PowerSlide_Attack_Enraged",
    "Tazlo_Chase",            "Tazlo_Chase_Enraged",   "Tazlo_ChaseHit",
    "Tazlo_ChaseHit_Enraged", "Boss_Tazlo_OilSpill",   "Boss_Tazlo_Death",
    "Boss_Tazlo_Hit_Reaction"};
constexpr const char* kWendolvastAbilities[] = {
    "Boss_Wendolvast_Death",          "Wendolvast_PowerBounce_Attack", "Wendolvast_PowerBounce_Attack_Enraged",
    "Boss_Wendolvast_Minigun",        "Boss_Wendolvast_Minigun_Spread", "Boss_Wendolvast_Airburst_Skill",
    "Boss_Wendolvast_FireBarrage",    "Boss_Wendolvast_BigShot"};

StageOptions stageOptions(bool tazlo)
{
    StageOptions options;
    if (tazlo)
        options.mAbilities.assign(std::begin(kTazloAbilities), std::end(kTazloAbilities));
    else
        options.mAbilities.assign(std::begin(kWendolvastAbilities), std::end(kWendolvastAbilities));
    options.mBuffs = {"Buff_Boss_Tazlo_Persistent",
                      "Buff_Boss_Tazlo_FriendDead",
                      "Buff_Boss_Tazlo_Hit_Reaction",
                      "Buff_Tazlo_Trigger_Damage",
                      "Buff_Boss_Wendolvast_Persistent",
                      "Buff_Boss_Wendolvast_FriendDead",
                      "Buff_Wendolvast_Trigger_Damage",
                      "Buff_Boss_HitReaction_Tazlo",
                      "Buff_Boss_HitReaction_Wendolvast",
                      "Buff_Boss_TW_FriendDead",
                      "Buff_Boss_TW_HardMode",
                      "Buff_Phase1_TWFight",
                      "Buff_Phase3_TWFight",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Engaged",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_BossFacing_Stun",
                      "Buff_Marker_DoNotTarget",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Oil_Zone_Default",
                      "Buff_AOE_Flame_Strike_Tazlo",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The oil zone and flame strike records, and the mortars' movers.
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def",
                                 "build://Definitions/Enemies/Movers.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

void give(CActor* actor, const char* buff, int32_t stacks = 1)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    std::string last = {};

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            StageSounds::update(trace, kDelta);
        }
    }
    // Frames for the seconds: the boss's place and facing, the ability's
    // state and the heroes' health, whenever one of them changes.
    void watchBoss(CActor* boss, const char* ability, float seconds)
    {
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            StageSounds::update(trace, kDelta);
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            char body[200];
            if (CActor* live = stage.enemy(kPlain); live && live == boss) {
                const Vector3 p = boss->getPosition();
                const Vector3 f = boss->getForward();
                CAbility* running = ability ? Stage::ability(boss, ability) : nullptr;
                std::snprintf(body, sizeof body, "boss (%.2f %.2f) facing (%.2f %.2f) %s, heroes' health%s",
                              double(p.x), double(p.z), double(f.x), double(f.z),
                              running && running->isRunning() ? "running" : "free", health.c_str());
            } else {
                std::snprintf(body, sizeof body, "boss gone, heroes' health%s", health.c_str());
            }
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        last.clear();
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void heal()
    {
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(hero, attribute, 1000.0f);
    }
    // The boss at (bx, bz) facing (fx, fz); the first hero at (hx, hz), the
    // second far off at (-20, -20); the attack at the first hero.
    void attack(CActor* boss, const char* ability, Vector3 at, Vector3 facing, Vector3 hero, float seconds,
                bool atActor = false)
    {
        heal();
        Stage::place(boss, at, facing);
        Stage::place(stage.hero(0), hero, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.hero(1), {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
        trace.line("%s", ability);
        MoveTrace moves(trace);
        if (atActor)
            Stage::playAtActor(boss, ability, stage.hero(0));
        else
            Stage::play(boss, ability, stage.hero(0));
        watchBoss(boss, ability, seconds);
    }
    // The usual set-up: the boss 3 in front of the first hero, facing it.
    void inFront(CActor* boss, const char* ability, float distance, float seconds, bool atActor = false)
    {
        attack(boss, ability, {0.0f, 0.0f, distance}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, seconds, atActor);
    }
    void standIn(const char* what) { trace.line("stand-in: %s", what); }
};

void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  hit for %.2f: dealt %.2f", double(amount), double(outcome.mRecord.amount()));
}

void traceAll(ScenarioTrace& trace, CActor* boss, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        trace.line("%s as built", names[i]);
        Stage::traceTimeline(trace, Stage::ability(boss, names[i]), true);
    }
}

// ------------------------------------------------------------ the fight

// Both bosses hold both kits (the stage gives every enemy one list). The
// heroes' bot tree plays
// its melee attack through the key "Attack_Melee": the stage's strike
// around its owner, dealing the owner's primary attack.
StageOptions fightOptions()
{
    StageOptions options = stageOptions(true);
    options.mAbilities.insert(options.mAbilities.end(), std::begin(kWendolvastAbilities),
                              std::end(kWendolvastAbilities));
    options.mHeroAbilities = {{EnemyFixtureUnit::kAttack, "Attack_Melee", 3.0f}};
    return options;
}

// Prints each ability that starts and each hit the action queue posts (the
// stand-in's; the attacks' own hits show as health changes).
class FightTrace : public ActionDispatchObserver {
public:
    explicit FightTrace(ScenarioTrace& trace) : mTrace(trace)
    {
        ActionQueue::setDispatchObserver(this);
        Kiv::Base::gGameEventBus.subscribe(this, CAbility::kEventOnAbilityActivate, &onActivate);
        for (const char* name : kTazloAbilities)
            mNames.emplace_back(name);
        for (const char* name : kWendolvastAbilities)
            mNames.emplace_back(name);
        mNames.emplace_back(EnemyFixtureUnit::kAttack);
    }
    ~FightTrace() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        ActionQueue::setDispatchObserver(nullptr);
    }
    FightTrace(const FightTrace&) = delete;
    FightTrace& operator=(const FightTrace&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        const auto* hit = dynamic_cast<const ActionPostReceiveDamage*>(&action);
        if (!hit)
            return;
        WeakHandle source = hit->mDamage.mSource;
        WeakHandle target = hit->mDamage.mTarget;
        Component* attacker = source.resolve();
        Component* victim = target.resolve();
        mTrace.line("  t=%.2f %s hits %s: base %.2f dealt %.2f flags 0x%llx", double(getWorldTime()),
                    attacker ? mTrace.nameOf(attacker).c_str() : "nobody",
                    victim ? mTrace.nameOf(victim).c_str() : "nobody", double(hit->mDamage.mBaseAmount[0]),
                    double(hit->mDamage.amount()), static_cast<unsigned long long>(hit->mDamage.mFlags));
    }

private:
    static void onActivate(void* self, CActor* actor, CAbility* ability)
    {
        auto* me = static_cast<FightTrace*>(self);
        const char* name = "?";
        for (const std::string& known : me->mNames)
            if (ability && hashFnv1a(known.c_str()) == ability->getId())
                name = known.c_str();
        me->mTrace.line("  t=%.2f %s plays %s", double(getWorldTime()), me->mTrace.nameOf(actor).c_str(), name);
    }

    ScenarioTrace& mTrace;
    std::vector<std::string> mNames;
};

// The actor runs the named tree, as the game's set-up gives one to an actor
// whose definition names it.
bool runTree(ScenarioTrace& trace, CActor* actor, const char* tree)
{
    auto* controller =
        static_cast<CBehaviorTreeController*>(createComponent(actor, CBehaviorTreeController::sTypeIndex));
    const bool built = controller && controller->setBehavior(actor, tree, nullptr);
    trace.line("%s runs %s: %s", trace.nameOf(actor).c_str(), tree, built ? "built" : "NOT BUILT");
    return built;
}

std::string placeAndHealth(ScenarioTrace& trace, CActor* actor)
{
    char text[120];
    if (!actor)
        return "gone";
    const Vector3 p = actor->getPosition();
    std::snprintf(text, sizeof text, "%s (%.1f %.1f) %.1f", trace.nameOf(actor).c_str(), double(p.x), double(p.z),
                  double(getAttributeVector(actor, Kiv::Solvane::kAttributeHealth).x));
    return text;
}

} // namespace

void runTwFight(ScenarioTrace& trace)
{
    runOnHost(trace, fightOptions(), kFightSeed, "tw-fight", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* tazlo = stage.enemy(kPlain);
        CActor* wendolvast = stage.enemy(kNonElite);
        trace.setName(tazlo, "Tazlo");
        trace.setName(wendolvast, "Wendolvast");
        trace.line("the two other fighters leave the floor");
        for (uint32_t tier : {kElite1, kElite2})
            ActionActorDestroy(getWorldId(stage.enemy(tier)), true).execute(false);
        for (CActor* boss : {tazlo, wendolvast}) {
            setBase(boss, Kiv::Solvane::kAttributeHealthMax, 4400.0f);
            setBase(boss, Kiv::Solvane::kAttributeHealth, 4400.0f);
        }
        for (CActor* hero : stage.heroes()) {
            setBase(hero, Kiv::Solvane::kAttributeHealthMax, 5000.0f);
            setBase(hero, Kiv::Solvane::kAttributeHealth, 5000.0f);
            setBase(hero, Kiv::Solvane::kAttributeAttackPrimary, 5.0f);
        }
        Stage::place(tazlo, {-4.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(wendolvast, {4.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), {-2.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.hero(1), {2.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(1);
        run.standIn("the persistent buffs and the first phase's marker on both bosses");
        give(tazlo, "Buff_Boss_Tazlo_Persistent");
        give(wendolvast, "Buff_Boss_Wendolvast_Persistent");
        for (CActor* boss : {tazlo, wendolvast})
            give(boss, "Buff_Phase1_TWFight");
        run.frames(1);
        run.state();
        // The trees' random choices repeat from the seed.
        std::srand(kFightSeed);
        RandomSelectorNode::seedThreadGenerator(kFightSeed);
        bool trees = runTree(trace, tazlo, "Boss_Tazlo") && runTree(trace, wendolvast, "Boss_Wendolvast");
        for (CActor* hero : stage.heroes()) {
            Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, hero);
            trees = runTree(trace, hero, "Unified_Combat") && trees;
        }
        if (!trees)
            return;
        FightTrace fight(trace);
        // Each frame, every change of a fighter's health, as the hits land.
        std::vector<float> healths;
        for (CActor* actor : {tazlo, wendolvast, stage.hero(0), stage.hero(1)})
            healths.push_back(getAttributeVector(actor, Kiv::Solvane::kAttributeHealth).x);
        const auto second = [&](int s) {
            for (uint32_t f = 0; f < uint32_t(1.0f / kDelta + 0.5f); ++f) {
                run.frames(1);
                size_t at = 0;
                for (CActor* actor : {stage.enemy(kPlain), stage.enemy(kNonElite), stage.hero(0), stage.hero(1)}) {
                    const float now = actor ? getAttributeVector(actor, Kiv::Solvane::kAttributeHealth).x : 0.0f;
                    if (actor && now != healths[at])
                        trace.line("  t=%.2f %s health %+.2f (now %.2f)", double(getWorldTime()),
                                   trace.nameOf(actor).c_str(), double(now - healths[at]), double(now));
                    healths[at++] = now;
                }
            }
            std::string line = "t=" + std::to_string(s) + " s:";
            for (CActor* actor : {stage.enemy(kPlain), stage.enemy(kNonElite), stage.hero(0), stage.hero(1)})
                line += " " + placeAndHealth(trace, actor);
            trace.line("%s", line.c_str());
        };
        for (int s = 1; s <= 60; ++s)
            second(s);
        run.standIn("a lethal hit on Tazlo, replicated; his tree stops and he plays his death, as the game's "
                    "death path plays the record's death ability");
        if (CActor* live = stage.enemy(kPlain)) {
            hit(trace, stage.hero(0), live, getAttributeVector(live, Kiv::Solvane::kAttributeHealth).x);
            // What the game's death path does then: his abilities cancelled,
            // his tree stopped, the death ability played.
            if (auto* set = findChild<CAbilitySet>(live))
                set->cancelAll(nullptr, true);
            if (auto* controller = findChild<CBehaviorTreeController>(live))
                controller->setEnabled(false);
            ActionPlayAbility(ActorReference(live), int32_t(hashFnv1a("Boss_Tazlo_Death"))).execute(false);
            const CAbility* death = Stage::ability(live, "Boss_Tazlo_Death");
            trace.line("  Tazlo's death %s", death && death->isRunning() ? "runs" : "DOES NOT RUN");
        }
        run.standIn("the friend-dead buff on Wendolvast: its hits deal 1.3 times as much");
        if (CActor* live = stage.enemy(kNonElite))
            give(live, "Buff_Boss_Wendolvast_FriendDead");
        for (int s = 61; s <= 90; ++s)
            second(s);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayTwFight(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, fightOptions(), kFightSeed, kDelta, kRunOnFrames);
}

void runTazlo(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(true), kTazloSeed, "tazlo", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        traceAll(trace, boss, kTazloAbilities, std::size(kTazloAbilities));
        setBase(boss, 1, 4400.0f);
        setBase(boss, 0, 4400.0f);
        trace.line("the other fighters out of the way, 25 ahead");
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});

        run.standIn("the persistent buff, twice");
        give(boss, "Buff_Boss_Tazlo_Persistent");
        run.frames(1);
        give(boss, "Buff_Boss_Tazlo_Persistent");
        run.frames(1);
        run.state();
        run.standIn("the persistent buff removed: its seven buffs go, the plaques show");
        take(boss, "Buff_Boss_Tazlo_Persistent");
        run.frames(1);
        run.state();
        run.standIn("the persistent buff again for the fight");
        give(boss, "Buff_Boss_Tazlo_Persistent");
        run.frames(1);

        trace.line("the two-swing attack with a hero 3 ahead: swings in place, then the finisher");
        run.inFront(boss, "Tazlo_Attack", 3.0f, 4.0f);
        trace.line("the target 40 degrees off the facing, 6 away: a 1.2 lunge toward it in 0.15 s");
        run.attack(boss, "Tazlo_Attack", {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f}, {-3.86f, 0.0f, 1.4f}, 4.0f);
        trace.line("the boss facing away: it turns to its target first, then lunges 1.2 ahead in 0.15 s");
        run.attack(boss, "Tazlo_Attack", {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 4.0f);
        trace.line("the enraged attack: 6 a swing, then the normal finisher");
        run.inFront(boss, "Tazlo_Attack_Enraged", 3.0f, 4.0f);
        trace.line("the enraged finisher played directly: 6 within 6.5");
        run.inFront(boss, "Tazlo_AttackFinisher_Enraged", 6.0f, 1.6f);
        give(boss, "Buff_Increase_AttackSpeed", 2);
        trace.line("two attack-speed stacks: waits x 0.8, lunges still 0.15 and 0.14 s");
        run.attack(boss, "Tazlo_Attack", {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 3.5f);
        trace.line("the slide with two attack-speed stacks: 0.56 s, a 0.64 s shot");
        run.inFront(boss, "Tazlo_PowerSlide_Attack", 8.0f, 2.8f);
        take(boss, "Buff_Increase_AttackSpeed");

        trace.line("the slide: 16.5 in 0.7 s; the shot hits the hero once for 6");
        run.inFront(boss, "Tazlo_PowerSlide_Attack", 8.0f, 3.0f);
        trace.line("the enraged slide through an ally that is no boss: nothing to it; 8 to the hero");
        CActor* ally = stage.enemy(kNonElite);
        Stage::place(ally, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        run.attack(boss, "Tazlo_PowerSlide_Attack_Enraged", {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f},
                   {0.0f, 0.0f, 0.0f}, 3.0f);
        trace.line("%s", Stage::actorLine("ally", ally).c_str());
        Stage::place(ally, {-3.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});

        trace.line("the chase that never reaches anyone: 0.9 s, 33 steps of 0.1 s, a 1.2 s stand");
        run.inFront(boss, "Tazlo_Chase", 28.0f, 5.8f);
        trace.line("the chase that reaches the hero: the halt, the chase hit queued, 5 within 5.5");
        run.inFront(boss, "Tazlo_Chase", 6.0f, 4.0f);

        trace.line("the oil spill: six blobs 0.35 s apart, the ability ends at 1.95 s");
        run.inFront(boss, "Boss_Tazlo_OilSpill", 3.0f, 2.2f);
        run.frames(60);
        run.state();

        trace.line("hits on the hit reaction: one impact each");
        give(boss, "Buff_Boss_Tazlo_Hit_Reaction");
        run.frames(1);
        hit(trace, hero, boss, 10.0f);
        hit(trace, hero, boss, 10.0f);
        run.frames(1);

        trace.line("bad input: the attack and the chase without a target");
        run.heal();
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(boss, "Tazlo_Attack", nullptr);
        run.watchBoss(boss, "Tazlo_Attack", 4.0f);
        Stage::play(boss, "Tazlo_Chase", nullptr);
        run.watchBoss(boss, "Tazlo_Chase", 5.8f);
        trace.line("bad input: the target destroyed mid-chase");
        CActor* mark = stage.enemy(kElite1);
        Stage::place(mark, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(boss, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(boss, "Tazlo_Chase", mark);
        run.watchBoss(boss, "Tazlo_Chase", 1.5f);
        ActionActorDestroy(getWorldId(mark), true).execute(false);
        run.watchBoss(boss, "Tazlo_Chase", 4.5f);

        trace.line("the death: held at death_loop without the teleport-out marker");
        Stage::play(boss, "Boss_Tazlo_Death", hero);
        run.watchBoss(boss, "Boss_Tazlo_Death", 10.0f);
        run.state();
        run.standIn("the teleport-out marker at 10 s: the effect, the sink, the boss gone 3.0 s later");
        give(boss, "Buff_Boss_Narrative_TeleportOut");
        run.watchBoss(boss, "Boss_Tazlo_Death", 3.2f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayTazlo(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(true), kTazloSeed, kDelta, kRunOnFrames);
}

void runWendolvast(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(false), kWendolvastSeed, "wendolvast", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        traceAll(trace, boss, kWendolvastAbilities, std::size(kWendolvastAbilities));
        setBase(boss, 1, 4400.0f);
        setBase(boss, 0, 4400.0f);
        trace.line("the other fighters out of the way, 25 ahead");
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        run.standIn("the persistent buff");
        give(boss, "Buff_Boss_Wendolvast_Persistent");
        run.frames(1);
        run.state();

        trace.line("the power bounce without a level locator: 5 from the world origin toward the target, the "
                   "slam of 8 within 5");
        run.attack(boss, "Wendolvast_PowerBounce_Attack", {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f},
                   {0.0f, 0.0f, 3.0f}, 3.0f);
        run.standIn("the third-phase marker");
        give(boss, "Buff_Phase3_TWFight");
        trace.line("the enraged power bounce in the third phase");
        run.attack(boss, "Wendolvast_PowerBounce_Attack_Enraged", {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f},
                   {0.0f, 0.0f, 3.0f}, 3.0f);
        take(boss, "Buff_Phase3_TWFight");
        run.frames(60);

        trace.line("the minigun at the hero: 30 volleys 0.1 s apart, one shot each");
        run.inFront(boss, "Boss_Wendolvast_Minigun", 8.0f, 1.6f, true);
        run.standIn("the friend-dead buff mid-burst: two shots a volley from then on");
        give(boss, "Buff_Boss_Wendolvast_FriendDead");
        run.watchBoss(boss, "Boss_Wendolvast_Minigun", 3.0f);
        take(boss, "Buff_Boss_TW_FriendDead");
        trace.line("the spread burst: three silent volleys, then three shots");
        run.inFront(boss, "Boss_Wendolvast_Minigun_Spread", 8.0f, 3.2f, true);
        run.standIn("hard mode");
        give(boss, "Buff_Boss_TW_HardMode");
        trace.line("the hard-mode burst: bullets aimed at the target");
        run.inFront(boss, "Boss_Wendolvast_Minigun", 8.0f, 4.5f, true);
        trace.line("the burst at a point: shots without a target actor fly straight ahead along the facing");
        run.inFront(boss, "Boss_Wendolvast_Minigun_Spread", 8.0f, 3.2f);
        trace.line("the hard-mode barrage: the fast movers");
        run.inFront(boss, "Boss_Wendolvast_FireBarrage", 8.0f, 9.0f);
        take(boss, "Buff_Boss_TW_HardMode");
        run.frames(60);

        trace.line("the airburst: the rocket leaves at 2.4 s, 20 within 4.5 on an enemy hit");
        run.inFront(boss, "Boss_Wendolvast_Airburst_Skill", 8.0f, 5.0f);
        trace.line("the fire barrage: ten shells, a 2.0 s flame strike at each landing");
        run.inFront(boss, "Boss_Wendolvast_FireBarrage", 8.0f, 9.5f);
        trace.line("the big shot: six shells at 0.8 s landing from 1.7 to 2.2 s");
        run.inFront(boss, "Boss_Wendolvast_BigShot", 8.0f, 3.5f);
        run.frames(60);
        run.state();

        trace.line("bad input: the bounce and the barrage without a target");
        run.heal();
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(boss, "Wendolvast_PowerBounce_Attack", nullptr);
        run.watchBoss(boss, "Wendolvast_PowerBounce_Attack", 3.0f);
        Stage::play(boss, "Boss_Wendolvast_BigShot", nullptr);
        run.watchBoss(boss, "Boss_Wendolvast_BigShot", 3.5f);

        trace.line("the death: death_loop at 2.5 s, held without the teleport-out marker");
        Stage::play(boss, "Boss_Wendolvast_Death", hero);
        run.watchBoss(boss, "Boss_Wendolvast_Death", 6.0f);
        run.standIn("the teleport-out marker");
        give(boss, "Buff_Boss_Narrative_TeleportOut");
        run.watchBoss(boss, "Boss_Wendolvast_Death", 3.2f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayWendolvast(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, stageOptions(false), kWendolvastSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
