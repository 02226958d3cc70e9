// The two-boss fight's stun, the scenes that end its first phase and the
// gauntlet's charge and oil pool on a host with one remote peer, frame by
// frame on the fake clock (0.02 s frames) with seeded draws; the boss is
// the stage's plain fighter, the charge and the pool its second elite. The
// stage's floor stands for the Streets boss room: a stand-in places the
// room's section locators at their room-local spots as the shipped level
// gives them (Boss_Tazlo_Section1_Exit at (-9, 18) and so on), applies the
// hard-mode marker, the gauntlet buffs and the trigger damage, and queues
// the scenes, as the encounter will; the trace marks each such line
// "stand-in".
//   tw-scenes: the definitions as built; without the locators (the walk
//     and the teleport stay put); the stun; both runs to the barricade;
//     the idle; the barrage in plain mode and in hard mode under two
//     attack-speed stacks; both departures; the charge no one approaches,
//     and the one a hero steps up to between two checks; the oil pool
//     slowing, set off by trigger damage, and running out; bad input.
// Each scene prints, whenever one changes, the boss's place and facing,
// whether the scene runs and its line of buffs; the level events heard with
// their times, the moves posted, the presentation lines and every frame
// the peer receives in hex. The replay feeds those frames to the peer's
// client world and sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x2650;
constexpr uint32_t kRunOnFrames = 50;

StageOptions stageOptions()
{
    StageOptions options;
    for (const AbilityDefinitionRecord& record : Kiv::Solvane::TWBossfight::links().mAbilities)
        options.mAbilities.push_back(record.mpName);
    options.mBuffs = {"Boss_Wendolvast_ProximityCharge_Gauntlet_Buff",
                      "Boss_Tazlo_OilArea_Gauntlet_Buff",
                      "Buff_Boss_Movement_Lock",
                      "Buff_Boss_Abilities_Lock",
                      "Buff_Boss_TW_HardMode",
                      "Buff_SelfSpeed",
                      "Buff_Engaged",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Quellsyn_Mortar_Zone_Expanding",
                      "Buff_AOE_Flame_Strike_Tazlo",
                      "Buff_AbilityWarningIndicator",
                      "Buff_Increase_AttackSpeed",
                      "SlowTrap_Debuff_Buff",
                      "Buff_Wendolvast_Trigger_Damage"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The mortar zone, the shells' flame strike and the barrage's movers.
    options.mShippedDocuments = {"build://Definitions/Effects/Lightning.def", "build://Definitions/Effects/Flame.def",
                                 "build://Definitions/Enemies/Movers.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

void give(CActor* actor, const char* buff, float duration = -1.0f, int32_t stacks = 1)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, duration, stacks, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// The scenes' level events by name, as the trace prints them.
struct EventName {
    uint32_t mHash;
    const char* mpName;
};
const EventName kEvents[] = {
    {Kiv::Solvane::TWBossfight::kTazloAtBarricade, "Tazlo at the barricade (0x50187b6e)"},
    {Kiv::Solvane::TWBossfight::kWendolvastAtBarricade, "Wendolvast at the barricade (0x91a191cf)"},
    {Kiv::Solvane::TWBossfight::kTazloIdleDone, "idle done (0x6c8d4145)"},
    {Kiv::Solvane::TWBossfight::kBarrageBegins, "barrage begins (0xedae850d)"},
    {Kiv::Solvane::TWBossfight::kBarrageDone, "barrage done (0x870dea82)"},
    {Kiv::Solvane::TWBossfight::kTazloInFinalRoom, "Tazlo in the final room (0x1a7e3dc8)"},
    {Kiv::Solvane::TWBossfight::kWendolvastInFinalRoom, "Wendolvast in the final room (0xeb55dff5)"},
};

ScenarioTrace* gTrace = nullptr;

void onSceneEvent(LocalEventHandler* handler, Component*, uint32_t*, void*)
{
    if (gTrace && handler->word() < std::size(kEvents))
        gTrace->line("  level event at world time %.2f: %s", double(getWorldTime()), kEvents[handler->word()].mpName);
}

void listen()
{
    CLevel* level = CLevel::findLive();
    auto* logic = level ? findChild<CLevelLogic>(level) : nullptr;
    if (level && !logic)
        logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    if (!logic)
        return;
    for (uint32_t i = 0; i < std::size(kEvents); ++i)
        logic->mEvents.subscribe(kEvents[i].mHash, LocalEventHandler::make(nullptr, i, &onSceneEvent));
}

void placeLocator(const char* name, float x, float z)
{
    CLevel* level = CLevel::findLive();
    if (!level || !level->getLocatorSet())
        return;
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    level->getLocatorSet()->setLocator(hashFnv1a(name), at, 0, true);
}

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds: the actor's place, facing, the ability's
    // state and its buffs, and the hero's line, whenever one changes.
    void watchActor(uint32_t tier, const char* label, const char* ability, float seconds)
    {
        std::string last;
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            CActor* actor = stage.enemy(tier);
            std::string body;
            if (actor) {
                const Vector3 p = actor->getPosition();
                const Vector3 f = actor->getForward();
                CAbility* running = ability ? Stage::ability(actor, ability) : nullptr;
                char text[160];
                std::snprintf(text, sizeof text, "(%.2f %.2f) facing (%.2f %.2f) %s; ", double(p.x), double(p.z),
                              double(f.x), double(f.z), running && running->isRunning() ? "running" : "free");
                body = text + Stage::actorLine(label, actor);
            } else {
                body = std::string(label) + " gone";
            }
            body += "; " + Stage::actorLine("hero", stage.hero(0));
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body.c_str());
            last = body;
        }
    }
    void scene(CActor* boss, const char* ability, CActor* target, float seconds)
    {
        standIn((std::string("queues ") + ability).c_str());
        Stage::play(boss, ability, target);
        watchActor(kPlain, "boss", ability, seconds);
    }
    void standIn(const char* what) { trace.line("stand-in: %s", what); }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
};

} // namespace

void runTWScenes(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "tw-scenes", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        gTrace = &trace;
        MoveTrace moves(trace);
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        CActor* carrier = stage.enemy(kElite2);
        trace.line("the definitions as built");
        for (const AbilityDefinitionRecord& record : Kiv::Solvane::TWBossfight::links().mAbilities) {
            trace.line("%s", record.mpName);
            Stage::traceTimeline(trace, Stage::ability(boss, record.mpName), true);
        }
        trace.line("the effects of the stun and of the explosion");
        Stage::traceEffects(trace, Stage::ability(boss, "Tazlo_Stunned"));
        Stage::traceEffects(trace, Stage::ability(boss, "Improved_ExplosiveCharge_Gauntlet"));
        for (CActor* actor : {boss, hero, carrier})
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
        trace.line("the other fighters out of the way, 25 ahead");
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(boss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        listen();
        run.frames(2);

        trace.line("bad input: no section locators: the run ends after 0.5 s where it stands, the departure's "
                   "teleport keeps the boss in place; both signal");
        run.scene(boss, "Tazlo_Phase1_End_RunToBarricade", hero, 1.0f);
        run.scene(boss, "Tazlo_Phase1_End_DepartToFinalRoom", hero, 4.2f);
        trace.line("bad input: the stun and the barrage without a target");
        run.scene(boss, "Wendolvast_Stunned", nullptr, 5.2f);
        run.scene(boss, "Wendolvast_Phase1_End_ShootNibbot", nullptr, 2.8f);
        run.frames(kRunOnFrames);

        run.standIn("the Streets boss room's section locators at their room-local spots");
        placeLocator("Boss_Tazlo_Section1_Exit", -9.0f, 18.0f);
        placeLocator("Boss_Wendolvast_Section1_Exit", 9.0f, 18.0f);
        placeLocator("Boss_Tazlo_Section3_Start", -4.0f, -12.0f);
        placeLocator("Boss_Wendolvast_Section3_Start", 4.0f, -12.0f);

        trace.line("the stun: both locks, the stun effect on the joint \"Stunned\" for 5.0 s at scale 1.3, "
                   "released at 5.0 s");
        run.scene(boss, "Tazlo_Stunned", hero, 5.2f);
        trace.line("the runs to the barricade: the movement lock off, the speed buff for the run, a straight dash "
                   "to the exit, the signal, the movement lock left on");
        run.scene(boss, "Tazlo_Phase1_End_RunToBarricade", hero, 3.0f);
        run.scene(boss, "Wendolvast_Phase1_End_RunToBarricade", hero, 3.0f);
        trace.line("the idle: the signal at 2.0 s");
        run.scene(boss, "Tazlo_Phase1_End_BeDumb", hero, 2.2f);
        trace.line("the barrage: the signal at 0.4 s, three movers at 1.2 s within 2.5 of the target (then placed "
                   "within 1.0), each 1.3 s at most, warnings of 2.75, the second signal at the end");
        Stage::place(hero, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        run.scene(boss, "Wendolvast_Phase1_End_ShootNibbot", hero, 3.0f);
        run.standIn("hard mode and two attack-speed stacks: the fast movers; the warnings end before the shells "
                    "land");
        give(boss, "Buff_Boss_TW_HardMode");
        give(boss, "Buff_Increase_AttackSpeed", -1.0f, 2);
        run.scene(boss, "Wendolvast_Phase1_End_ShootNibbot", hero, 3.0f);
        trace.line("the departures: after 2.0 s placed at the start facing (0, -1), the signal, 2.0 s more");
        run.scene(boss, "Tazlo_Phase1_End_DepartToFinalRoom", hero, 4.2f);
        run.scene(boss, "Wendolvast_Phase1_End_DepartToFinalRoom", hero, 4.2f);
        run.frames(kRunOnFrames);

        trace.line("the gauntlet charge no enemy approaches: armed and intangible, it never explodes");
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(carrier, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(1);
        run.standIn("the charge buff for 2 s");
        give(carrier, "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff", 2.0f);
        run.watchActor(kElite2, "charge", "Improved_ExplosiveCharge_Gauntlet", 2.4f);
        trace.line("the charge a hero steps up to just after a check: the explosion at the next one, four zones "
                   "one unit around, the charge hidden and removed 6 s later");
        run.standIn("the charge buff for 30 s");
        give(carrier, "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff", 30.0f);
        run.frames(11);
        Stage::place(hero, {10.0f, 0.0f, 11.5f}, {0.0f, 0.0f, 1.0f});
        run.watchActor(kElite2, "charge", "Improved_ExplosiveCharge_Gauntlet", 6.6f);
        run.frames(kRunOnFrames);

        trace.line("the oil pool: a hero within 1.5 slowed for 0.3 s, refreshed every 0.2 s");
        CActor* pool = stage.enemy(kElite1);
        Stage::place(pool, {-10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {-10.0f, 0.0f, 11.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(1);
        run.standIn("the pool buff for 1.6 s; the hero leaves at 0.8 s");
        give(pool, "Boss_Tazlo_OilArea_Gauntlet_Buff", 1.6f);
        run.watchActor(kElite1, "pool", nullptr, 0.8f);
        Stage::place(hero, {-10.0f, 0.0f, 14.0f}, {0.0f, 0.0f, 1.0f});
        trace.line("the pool runs out: its end effect, the pool removed");
        run.watchActor(kElite1, "pool", nullptr, 1.2f);
        trace.line("a pool with Wendolvast's trigger damage: 0xacd539c9 applied (no definition: nothing), the pool "
                   "buff cancels itself, no end effect, the actor stays");
        CActor* second = stage.enemy(kNonElite);
        Stage::place(second, {-10.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(1);
        run.standIn("the pool buff for 5 s, then the trigger damage");
        give(second, "Boss_Tazlo_OilArea_Gauntlet_Buff", 5.0f);
        run.frames(1);
        give(second, "Buff_Wendolvast_Trigger_Damage", 1.0f);
        run.watchActor(kNonElite, "pool", nullptr, 1.0f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
        gTrace = nullptr;
    });
}

void replayTWScenes(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
