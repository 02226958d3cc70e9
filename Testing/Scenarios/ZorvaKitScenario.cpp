// Zorva's gauge, hard mode, enrages and death on a host with one remote
// peer, frame by frame on the fake clock (0.02 s frames) with seeded draws;
// Zorva is the stage's plain fighter, holding her enrages and her death as
// the shipped record does. The stage's floor stands for the Docks boss
// room: a stand-in applies the persistent buff, the variant marker, the
// hard-mode requirement and gauntlet buffs and the shown gauge, sends the
// hard-mode challenge (0x43e3464b) and the strikes and casts her attacks
// will send, as the encounter and her kit will; the trace marks each such
// line "stand-in".
//   zorva-kit: the definitions as built; a fresh gauge; strikes, casts and
//     damage filling it; the narrative event once at 0.75; the enrage of
//     each flavour queued at 0.99 and played (its latch, its 1 s hold, its
//     drain, its end at 0.01 with a 3 s hold); the low-health hold; the
//     hard-mode window (refused, opened, a full gauge inside it); the
//     gauntlet start; the basic attack and the uppercut; the spins with
//     their light bombs, the fire bomb, the flame wall, the kunai fan and
//     storm and the dash attack (the hero's health, the gauge and the shots
//     in flight); the spawn effect; the death held until the teleport-out.
// Each step prints, whenever it changes, Zorva's gauge line (R, T, H, the
// latch, W, Enraged, BladeVisible, the shown attribute and the bar's two
// variables) and her buffs; the level events heard with their times, the
// moves posted, the presentation lines and every frame the peer receives in
// hex. The replay feeds those frames to the peer's client world and sends
// nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace Z = Kiv::Solvane::Zorva;

// The frame length shared by both watchers and the replay; the tick counts below (frames 50, 250,
// 300) stand for 1, 5 and 6 seconds only at this value.
constexpr float kDelta = 0.02f;
// The host run and the replay are built with this same seed.
constexpr uint32_t kSeed = 0x2651;
// The host runs these 50 frames (1 s) after its last step, and the replay is given the same
// number, so the two must be changed together.
constexpr uint32_t kRunOnFrames = 50;

// The host stage and the replay's client stage are both built from this one function, so a
// definition added here reaches both worlds.
StageOptions stageOptions()
{
    StageOptions options;
    // Her abilities come from the linked table, so a new record there joins the stage without an
    // edit here. The death is left out of this plain list because it goes in once below, under its
    // key.
    for (const AbilityDefinitionRecord& record : Kiv::Solvane::Zorva::links().mAbilities)
        if (std::strcmp(record.mpName, "Boss_Zorva_Death") != 0)
            options.mAbilities.push_back(record.mpName);
    // The death is entered under the key "DeathAbility" instead of by name alone, which is how the
    // stage ties it to her dying as the shipped record does.
    options.mKeyedAbilities = {{"Boss_Zorva_Death", "DeathAbility"}};
    for (const BuffDefinitionRecord& record : Kiv::Solvane::Zorva::links().mBuffs)
        options.mBuffs.push_back(record.mpName);
    for (const BuffDefinitionRecord& record : Kiv::Solvane::Zorva::links().mLastBuffs)
        options.mBuffs.push_back(record.mpName);
    options.mBuffs.insert(options.mBuffs.end(),
                          {"Buff_Boss_HitReaction_Zorva", "Buff_Engaged", "Buff_Intangibility_Duration",
                           "Buff_Intangibility", "Buff_HidePlaque", "Buff_OverrideCamera",
                           "Buff_Boss_Narrative_TeleportOut", "Buff_AbilityWarningIndicator",
                           "Buff_AbilityWarningIndicator_Line", "Buff_IncreaseStance", "Buff_AreaEffect_PreSpawn",
                           "Buff_DestroyBearerOnEnd", "Buff_AOE_Flame_Zone_Default", "Buff_AOE_Flame_Strike_Default",
                           "Buff_AOE_ShadowFlame_Zone_Expanding", "Buff_AOE_Flame_Wall", "Buff_AOE_ShadowFlame_Wall",
                           "Ignition", "Ignition_Shadow", "Buff_Stagger_Power"});
    options.mbMovable = true;
    options.mbShippedProps = true;
    // Her zones' and strikes' area records, before her attacks are built.
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Writes the base value of an attribute at once, through the same action the game uses. In this
// scenario attribute 0 is read as health and attribute 1 serves as its maximum.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// The first reference is left empty, so the buff arrives without a source actor; the second is the
// one who bears it. The name is hashed at run time, so a misspelt buff still compiles and simply
// stands for another hash.
void give(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, false, 0);
}

// Sends a buff event to the actor. These are the strikes, casts and challenges the gauge listens
// for, a separate channel from the level events that listen() subscribes to.
void signal(CActor* actor, uint32_t event)
{
    ActionSignalBuffEvent(ActorReference(actor), event, 0, 0, 0, 0).execute(false);
}

struct EventName {
    uint32_t mHash;
    const char* mpName;
};
// An entry's position is its identity: listen() stores the index in the handler and onLevelEvent()
// uses it to find the label again. A new row is therefore subscribed and named with no other
// change.
const EventName kEvents[] = {
    {Z::kNarrativeLevelEvent, "Zorva_OnEnrage_Narrative"},
    {hashFnv1a("Zorva_OnEnrage"), "Zorva_OnEnrage"},
    {hashFnv1a("Zorva_OnEnrage_HardMode"), "Zorva_OnEnrage_HardMode"},
    {hashFnv1a("Zorva_Enrage_Shadow"), "Zorva_Enrage_Shadow"},
    {Z::kDefeatedEvent, "Zorva_Defeated"},
    {0xde7c1033, "enrage warm-up (0xde7c1033)"},
    {0xa8adf2de, "enrage burst (0xa8adf2de)"},
    {0xef9d2b1d, "hard-mode enrage start (0xef9d2b1d)"},
    {0x4224a11d, "hard-mode enrage burst (0x4224a11d)"},
};

// The event callback is a plain function with no capture, so it reaches the trace through this
// pointer. It is set at the start of the host run and cleared at its end; while it is null, events
// print nothing.
ScenarioTrace* gTrace = nullptr;

// The shots in flight.
uint32_t liveShots()
{
    // Only the returned count is used; the array is scratch space for the enumeration, static to
    // keep 256 pointers off the stack, and its contents are not read.
    static Component* all[256];
    return enumerateComponents(all, 256, CShot::sTypeIndex, false);
}

void onLevelEvent(LocalEventHandler* handler, Component*, uint32_t*, void*)
{
    // The handler's word is the index into kEvents, checked against the table's size before use.
    // The time printed is the world's clock, while the watch lines count from the start of their
    // own step.
    if (gTrace && handler->word() < std::size(kEvents))
        gTrace->line("  level event at world time %.2f: %s", double(getWorldTime()), kEvents[handler->word()].mpName);
}

// Has to run after the stage has its level and before the first step, since events raised earlier
// would go unheard. It is called once per host run.
void listen()
{
    CLevel* level = CLevel::findLive();
    auto* logic = level ? findChild<CLevelLogic>(level) : nullptr;
    // A level without a logic component gets one here, so that there is an event table to
    // subscribe to.
    if (level && !logic)
        logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    // Reached without a logic only when there is no live level; the scenario then goes on without
    // any level event lines.
    if (!logic)
        return;
    for (uint32_t i = 0; i < std::size(kEvents); ++i)
        logic->mEvents.subscribe(kEvents[i].mHash, LocalEventHandler::make(nullptr, i, &onLevelEvent));
}

template <class T, class Table>
T read(Table* table, uint32_t key, T fallback)
{
    // A null table and an absent key both give the fallback, so callers need no test of their own.
    // The callers pass -9 for it, which stays apart from real values such as the window's -1 and
    // 0.
    const void* stored = table ? table->find(key, false) : nullptr;
    if (!stored)
        return fallback;
    // The bytes are copied out as they are, with no conversion, so T has to be the type the
    // variable was stored with: the latch and the bar's shown flag are read as int32_t, the other
    // variables as float.
    T value{};
    std::memcpy(&value, stored, sizeof value);
    return value;
}

// R, T, H, the latch, W, Enraged, BladeVisible; the shown attribute and the
// bar's progress and shown flag; "no gauge" without the persistent buff.
std::string gaugeLine(CActor* zorva)
{
    // The gauge's values live in the variables of the persistent buff itself, so losing that buff
    // loses the whole gauge and the line says so.
    const CBuffSet* set = zorva ? findBuffSet(zorva) : nullptr;
    CBuff* buff = set ? set->findByTag(hashFnv1a(Z::kPersistent), 0) : nullptr;
    if (!buff)
        return "no gauge";
    // The bar's two variables are kept in the actor's script memory, not in the buff. Without that
    // component the table is null and both print as -9.
    CScriptMemory* memory = findChild<CScriptMemory>(zorva);
    auto* bar = memory ? &memory->mVariables : nullptr;
    char text[320];
    std::snprintf(text, sizeof text,
                  "R %.2f T %.1f H %.1f latched %d W %.1f Enraged %.0f blade %.0f; shown %.2f; bar %.2f shown %d",
                  double(read<float>(&buff->mVariables, Z::kResource, -9.0f)),
                  double(read<float>(&buff->mVariables, Z::kResourceTime, -9.0f)),
                  double(read<float>(&buff->mVariables, Z::kHoldUntil, -9.0f)),
                  read<int32_t>(&buff->mVariables, Z::kIsEnraged, -9),
                  double(read<float>(&buff->mVariables, Z::kWindowEnd, -9.0f)),
                  double(read<float>(&buff->mVariables, Z::kEnragedValue, -9.0f)),
                  double(read<float>(&buff->mVariables, Z::kBladeVisible, -9.0f)),
                  double(getAttributeVector(zorva, 3).x), double(read<float>(bar, Z::kWindowProgressVariable, -9.0f)),
                  read<int32_t>(bar, Z::kWindowShownVariable, -9));
    return text;
}

// Carries the stage, the watch and the trace through the steps, together with one frame counter.
// The references must outlive it, which holds because it lives inside the host callback that
// receives them.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    // Advanced before each frame by frames() and by both watchers, so the numbering goes on
    // unbroken from step to step. A step that ran frames with its own count would break that
    // order.
    uint32_t frame = 0;

    // Looked up anew at each use, because the actor is removed when her death completes; the
    // watchers test the result for null in every frame.
    CActor* zorva() const { return stage.enemy(kPlain); }
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds: the gauge line, the running ability and
    // Zorva's buffs, whenever one changes.
    void watchZorva(float seconds)
    {
        // Starts empty, so the first frame of every watch prints a line even if nothing has
        // changed since the watch before it.
        std::string last;
        // Half a frame is added before the cut to a whole number, so a float quotient just under
        // its true value does not lose a frame: 0.3 s at 0.02 s is 15 frames, also when the
        // division gives 14.99.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            CActor* actor = zorva();
            // After her removal the body is this fixed text, so her going shows as one line and
            // the remaining frames stay silent.
            std::string body = actor ? gaugeLine(actor) : std::string("Zorva gone");
            if (actor) {
                for (const char* ability :
                     {"Zorva_Enrage", "Zorva_Enrage_Kunai", "Zorva_Enrage_HardMode", "Boss_Zorva_Death"}) {
                    CAbility* running = Stage::ability(actor, ability);
                    if (running && running->isRunning())
                        body += std::string("; running ") + ability;
                }
                body += "; " + Stage::actorLine("Zorva", actor);
            }
            // The comparison is made on the printed text, so a change below the printed precision
            // is not reported. A drain of 0.1 per second is 0.002 a frame, which moves the two
            // decimals of R about every fifth frame.
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body.c_str());
            last = body;
        }
    }
    // Frames for the seconds of an attack: the hero's health, the gauge's R
    // and whether the attack runs, whenever one changes.
    void watchAttack(const char* ability, float seconds)
    {
        std::string last;
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            CActor* actor = zorva();
            CAbility* running = actor ? Stage::ability(actor, ability) : nullptr;
            const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
            // Without the persistent buff R prints as -9.00, which tells a missing gauge from an
            // empty one.
            CBuff* buff = set ? set->findByTag(hashFnv1a(Z::kPersistent), 0) : nullptr;
            char text[240];
            // With Zorva gone the line still forms: z falls back to 0 and the ability counts as
            // ended. Health, R and position are rounded here, and only a change in the rounded
            // text prints a new line.
            std::snprintf(text, sizeof text, "hero health %.0f; Zorva at z %.2f; R %.2f; shots %u; %s%s",
                          double(getAttributeVector(stage.hero(0), 0).x),
                          double(actor ? actor->getPosition().z : 0.0f),
                          double(read<float>(buff ? &buff->mVariables : nullptr, Z::kResource, -9.0f)),
                          liveShots(), running && running->isRunning() ? "running " : "ended ", ability);
            if (text != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), text);
            last = text;
        }
    }
    void standIn(const char* what) { trace.line("stand-in: %s", what); }
    void give(const char* buff)
    {
        standIn((std::string("applies ") + buff).c_str());
        // The qualified name is needed: inside this struct the member of the same name hides the
        // free function.
        Kiv::Testing::give(zorva(), buff);
    }
    void take(const char* buff)
    {
        standIn((std::string("takes ") + buff).c_str());
        Kiv::Testing::take(zorva(), buff);
    }
    void send(uint32_t event, uint32_t times, const char* what)
    {
        char text[120];
        std::snprintf(text, sizeof text, "sends %s x%u", what, times);
        standIn(text);
        // No frame runs between the signals, so the next watch shows the gauge after all of them
        // and not the steps between.
        for (uint32_t i = 0; i < times; ++i)
            signal(zorva(), event);
    }
    void hit(float amount)
    {
        // The amount printed is the one asked for. What the damage rules make of it shows in the
        // gauge and attribute lines of the watch that follows.
        trace.line("the hero hits Zorva for %.0f", double(amount));
        Kiv::Solvane::DamageHit blow;
        blow.mpAttacker = stage.hero(0);
        blow.mpVictim = zorva();
        blow.mValue = amount;
        Kiv::Solvane::dealDamage(blow);
    }
    // A fresh gauge on a fresh fight: full health, the markers gone.
    void fresh(const char* variant)
    {
        for (const char* buff : {Z::kPersistent, Z::kEnragedMarker, Z::kHardModeMarker, Z::kHardModeEnrageMarker,
                                 Z::kFlameVariant, "Buff_Zorva_Variant_Kunai", "Buff_Zorva_Variant_Shadow",
                                 Z::kRequirementsMet, Z::kModifiers, Z::kGauntlet})
            Kiv::Testing::take(zorva(), buff);
        // The maximum goes first, so the base health is never set above the base maximum. With
        // 1000 as the maximum, the damage rule printed by the trace gives 2.5 x 100 / 1000 = 0.25
        // for a hit of 100.
        setBase(zorva(), 1, 1000.0f);
        setBase(zorva(), 0, 1000.0f);
        // Two frames pass between the cancellations and the new buffs, so the old gauge's end and
        // the new one's start do not fall into the same frame.
        frames(2);
        // The variant is on her before the persistent buff starts the gauge. With nullptr she gets
        // no variant at all, a case the enrage choice is tested with.
        if (variant)
            give(variant);
        give(Z::kPersistent);
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
};

} // namespace

// All steps share one stage and one clock, and they build on each other: the first gauge steps
// fill and drain a single gauge, and later ones start over with fresh(). Moving or dropping a step
// shifts the frames and draws of those after it, and with them the recorded trace.
void runZorvaKit(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "zorva-kit", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        // Set before listen() below, so that no subscribed event can arrive while the callback has
        // nowhere to print.
        gTrace = &trace;
        MoveTrace moves(trace);
        // This pointer is used only up to the start of the death ability; the steps after that go
        // through run.zorva(), as the actor is removed there.
        CActor* zorva = run.zorva();
        CActor* hero = stage.hero(0);
        trace.line("the definitions as built");
        for (const AbilityDefinitionRecord& record : Kiv::Solvane::Zorva::links().mAbilities) {
            trace.line("%s", record.mpName);
            Stage::traceTimeline(trace, Stage::ability(zorva, record.mpName), true);
        }
        // Enough health to outlast every attack in the run. It is not refilled between attacks, so
        // the damage of one is the difference between its health lines, not the value itself.
        setBase(hero, 1, 100000.0f);
        setBase(hero, 0, 100000.0f);
        trace.line("the other fighters out of the way, 25 ahead");
        // The fighters of the other tiers stand in a row, 3 apart. Zorva faces the hero along
        // negative z in the attack steps, so at z 25 they are behind her and out of her attacks'
        // way.
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(zorva, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        listen();
        run.frames(2);

        trace.line("a fresh gauge: R 0, BladeVisible 1, W -1; the kunai variant");
        run.fresh("Buff_Zorva_Variant_Kunai");
        run.watchZorva(0.3f);
        trace.line("strikes (+0.04) and casts (+0.08) fill it; the shown attribute follows");
        // By the rates in the line above, two strikes and two casts make 2 x 0.04 + 2 x 0.08 =
        // 0.24.
        run.send(Z::kStrikeEvent, 2, "strikes (0x776061fe)");
        run.send(Z::kCastEvent, 2, "casts (0xd4f261c1)");
        run.watchZorva(0.3f);
        trace.line("damage fills it (2.5 x amount / maximum): 100 of 1000");
        run.hit(100.0f);
        run.watchZorva(0.2f);
        trace.line("the narrative event fires once at 0.75");
        run.send(Z::kCastEvent, 2, "casts");
        run.watchZorva(0.2f);
        run.send(Z::kStrikeEvent, 1, "a strike");
        run.watchZorva(0.2f);
        trace.line("at 0.99 the kunai enrage is queued and plays: the latch, the marker at 0.9 s, a 1 s hold, then "
                   "the drain by 0.1 per second; strikes take 0.1, casts 0.05, damage nothing");
        run.send(Z::kCastEvent, 4, "casts");
        run.watchZorva(3.0f);
        // While she is enraged the same events drain the gauge: 2 x 0.1 + 2 x 0.05 = 0.3 at the
        // rates printed above. The 200 damage after them is there to show that it changes nothing.
        run.send(Z::kStrikeEvent, 2, "strikes");
        run.send(Z::kCastEvent, 2, "casts");
        run.hit(200.0f);
        run.watchZorva(1.0f);
        trace.line("emptied: the marker cancelled at 0.01, the latch let go with a 3 s hold");
        // Six strikes take up to 0.6. With the 0.3 taken before and the 0.1 drained over the
        // watched second, that uses up a whole gauge, and the 3.5 s watch outlasts the 3 s hold.
        run.send(Z::kStrikeEvent, 6, "strikes");
        run.watchZorva(3.5f);

        trace.line("the flame variant enrages with Zorva_Enrage");
        run.fresh(Z::kFlameVariant);
        // Thirteen casts are the fewest that pass 0.99 from an empty gauge: 12 x 0.08 is 0.96, 13
        // x 0.08 is 1.04.
        run.send(Z::kCastEvent, 13, "casts");
        run.watchZorva(2.8f);
        trace.line("the shadow variant and a Zorva without a variant enrage with Zorva_Enrage_Kunai");
        run.fresh("Buff_Zorva_Variant_Shadow");
        run.send(Z::kCastEvent, 13, "casts");
        // Just long enough to see which enrage was picked; the case without a variant below is the
        // one watched at length.
        run.watchZorva(0.4f);
        run.fresh(nullptr);
        run.send(Z::kCastEvent, 13, "casts");
        run.watchZorva(2.8f);

        trace.line("below a third of health the gauge is held full and the enrage never ends");
        run.fresh("Buff_Zorva_Variant_Kunai");
        // 300 of 1000 is under a third. It has to come after fresh(), which refills her health. No
        // strikes or casts are sent before the watch, so the fill comes from the low health alone.
        setBase(zorva, 0, 300.0f);
        run.watchZorva(3.0f);
        run.send(Z::kStrikeEvent, 5, "strikes");
        run.watchZorva(1.0f);

        trace.line("the hard-mode window refused without the requirement: W 0, a full gauge starts no hard mode");
        run.fresh("Buff_Zorva_Variant_Kunai");
        // fresh() has just taken the requirement buff away, so this challenge meets a Zorva
        // without it.
        run.send(Z::kHardModeChallengeEvent, 1, "the hard-mode challenge (0x43e3464b)");
        run.watchZorva(0.1f);
        run.send(Z::kCastEvent, 13, "casts");
        run.watchZorva(0.3f);
        trace.line("with the requirement: W now + 15, the bar follows; a full gauge inside the window applies "
                   "hard mode, whose enrage is Zorva_Enrage_HardMode and never ends");
        run.fresh("Buff_Zorva_Variant_Kunai");
        // Given after fresh(), which would cancel it, and before the challenge, which looks for
        // it.
        run.give(Z::kRequirementsMet);
        run.send(Z::kHardModeChallengeEvent, 1, "the hard-mode challenge (0x43e3464b)");
        // 3 s of the 15 s window pass first, so the bar is seen moving and the casts below still
        // land inside the window.
        run.watchZorva(3.0f);
        run.send(Z::kCastEvent, 13, "casts");
        run.watchZorva(3.0f);
        // A second watch prints its first line afresh and counts from 0 again. Together with the
        // two before it, it makes 3 + 3 + 10 = 16 s since the challenge, past the window's 15 s,
        // to show that the enrage outlives it.
        run.watchZorva(10.0f);

        trace.line("the gauntlet: hard mode, enraged and shadow at once, maximum health +1.5 and +1.0 on layer 1, "
                   "health refilled, +0.4 twice on the damage dealt");
        run.fresh(nullptr);
        // Lowered so that the gauntlet's refill is visible; 400 of 1000 is still above a third, so
        // the low-health hold does not mix into this step.
        setBase(zorva, 0, 400.0f);
        run.give(Z::kGauntlet);
        run.watchZorva(0.5f);
        trace.line("the blade hidden while its buff lasts; the gauge shown with its buff");
        run.give(Z::kHideBlade);
        run.watchZorva(0.1f);
        run.take(Z::kHideBlade);
        run.give(Z::kShowResource);
        run.watchZorva(0.1f);

        trace.line("Zorva_Attack: two strikes at 0.6 s and 1.0 s (6 each; 8 enraged), each +0.04 on the gauge, then "
                   "the spin or the uppercut of the same suffix queued (as dumped above), which runs next; the hero "
                   "2 ahead");
        // The last fresh gauge of the run: the attacks below all add to this one, so the R each
        // prints includes what the earlier ones left.
        run.fresh(nullptr);
        Stage::place(hero, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(2);
        for (const std::string suffix : {"", "_Enraged"}) {
            const std::string attack = "Zorva_Attack" + suffix;
            Stage::playAtActor(zorva, attack.c_str(), hero);
            // 1.42 s is 71 frames, which takes the attack to its end; the follow-up is looked up
            // straight afterwards, while it is running.
            run.watchAttack(attack.c_str(), 1.42f);
            // The coin's pick runs from the attack's end: the spin (8 or 10
            // at 0.6 s) or the uppercut (10 or 12 at 0.3 s).
            const std::string spin = "Zorva_Attack_AOE" + suffix;
            const std::string uppercut = "Zorva_Attack_Uppercut" + suffix;
            CAbility* spinning = Stage::ability(zorva, spin.c_str());
            // Only the spin is tested, and the uppercut is taken when it is not running. The
            // reference binds to one of the two strings above, both alive until the end of this
            // pass.
            const std::string& followUp = spinning && spinning->isRunning() ? spin : uppercut;
            trace.line("its follow-up (this seed's coin): %s", followUp.c_str());
            run.watchAttack(followUp.c_str(), 1.6f);
        }
        trace.line("the uppercut: the hero 2 ahead, in the 60-degree cone of 2.75, is struck in place; the hero 10 "
                   "ahead is struck after a 2.6 lunge (the hit reaches 8.1), 10 damage; no walls unenraged");
        // Both are placed anew for each distance, because the lunge moves Zorva. The hero ends up
        // at z 4 and then at z -4.
        for (float ahead : {2.0f, 10.0f}) {
            Stage::place(zorva, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {0.0f, 0.0f, 6.0f - ahead}, {0.0f, 0.0f, 1.0f});
            run.frames(2);
            Stage::playAtActor(zorva, "Zorva_Attack_Uppercut", hero);
            run.watchAttack("Zorva_Attack_Uppercut", 1.7f);
        }
        // Zorva at z 6 facing the hero, the hero `ahead` in front of her.
        auto face = [&](float ahead) {
            // Zorva is put back as well as the hero, since an attack may have carried her off;
            // without that, the stated distance would not hold for the next one.
            Stage::place(zorva, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {0.0f, 0.0f, 6.0f - ahead}, {0.0f, 0.0f, 1.0f});
            run.frames(2);
        };
        trace.line("the spins: radius 4.5 (5.5), at 0.6 s; the hero 3 ahead; the cleave 6 damage, the enraged spin "
                   "10 and five light bombs landing 0.6 to 1.0 s later (flame strikes: no flame variant, no hard "
                   "mode), the burning lasting 5 s");
        for (const char* spin : {"Zorva_Cleave", "Zorva_Attack_AOE_Enraged"}) {
            face(3.0f);
            Stage::playAtActor(zorva, spin, hero);
            run.watchAttack(spin, 2.3f);
            // 300 frames are 6 s, longer than the 5 s of burning, so the next attack's health
            // lines start without damage left over from this one.
            run.frames(300);
        }
        trace.line("the fire bomb: a cast at 0.4 s (+0.08), one bomb flying 0.9 s onto its zone (2.7, 4 s, "
                   "4 damage); the hero 6 ahead");
        face(6.0f);
        Stage::playAtActor(zorva, "Zorva_FireBomb", hero);
        run.watchAttack("Zorva_FireBomb", 2.0f);
        // The bomb lands at about 0.4 + 0.9 = 1.3 s and its zone lasts 4 s, to 5.3 s; the 2 s
        // watch and these 5 s go beyond that.
        run.frames(250);
        trace.line("the flame wall: a cast at 0.6 s, one wall toward the hero 8 ahead laying a zone every 0.1 s; "
                   "2.1 s in all");
        face(8.0f);
        Stage::playAtActor(zorva, "Zorva_FlameWall", hero);
        run.watchAttack("Zorva_FlameWall", 2.2f);
        run.frames(300);
        trace.line("the kunai: the enraged fan throws 11 at 0.5 s, the hard-mode storm 25 slow ones at 0.8 s; "
                   "each lives 1.95 s at most; the hero 10 ahead");
        for (const char* kunai : {"Zorva_KunaiFan_Enraged", "Zorva_RadiantKunai_HardMode"}) {
            face(10.0f);
            Stage::playAtActor(zorva, kunai, hero);
            // The storm's kunai leave at 0.8 s and live 1.95 s at most, so the last are gone by
            // 2.75 s and the shot count can be seen to fall within the 2.8 s.
            run.watchAttack(kunai, 2.8f);
            run.frames(50);
        }
        trace.line("the dash: three dashes of 12 toward the hero 40 ahead at 1.0, 2.0 and 3.0 s, a rider shot each, "
                   "then the uppercut; 3.9 s in all");
        // The hero stands at z -34. Three dashes of 12 cover 36 of the 40, so she keeps closing in
        // through all of them without running past him.
        face(40.0f);
        Stage::playAtActor(zorva, "Zorva_Dash_Attack_Enraged", hero);
        run.watchAttack("Zorva_Dash_Attack_Enraged", 4.0f);
        run.frames(50);
        // The dashes have carried her far from her place, so both go back to where they stood at
        // the start before the spawn effect and the death.
        Stage::place(zorva, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(2);

        trace.line("the spawn effect: shown in smoke, hidden 0.2 s later, ended at 4.0 s");
        run.give(Z::kSpawnEffect);
        run.watchZorva(4.2f);
        trace.line("the death: held, intangible and without plaque until the teleport-out; removed 3.0 s after "
                   "the effect");
        Stage::play(zorva, "Boss_Zorva_Death", hero);
        // She is watched for 3 s without the teleport-out, to show that the death ability holds
        // her for as long as that buff is missing.
        run.watchZorva(3.0f);
        run.give("Buff_Boss_Narrative_TeleportOut");
        // A little more than the 3.0 s to her removal, so the change to "Zorva gone" falls inside
        // the watch.
        run.watchZorva(3.2f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
        // Cleared as the last act, because the trace belongs to the caller and the subscribed
        // handlers could still be called after this.
        gTrace = nullptr;
    });
}

void replayZorvaKit(ScenarioTrace& trace, const std::string& frames)
{
    // Options, seed, frame length and run-on frames are the host's own, so the client stage is
    // built and stepped as the recorded one was.
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
