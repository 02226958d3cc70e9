// The run reward boosts on a host with one remote peer, on the fake clock
// and the shipped data ("reward-boosts"): Praxton (this machine's) and
// Kettlejaw (the peer's) take boosts; the encounter ends reach the heroes'
// buffs as the chapter flow sends them. Traced after every event: each
// boost's rooms left and counted pizza-box level (and the run details
// screen's rows of this machine's hero), the move speed the speed boost holds, the heal boost's heal in a new room, and the boosts' cancel
// at 0 rooms. A second pick adds a full
// lifetime and stays one buff; the shelf-life and pizza-box events adjust
// the rooms; the opponents' end counts nothing down; in rooms of types 1, 2
// and 4 of a chapter plan the heal boost counts down in each, the others
// only outside types 2 and 4; the heal boost's heal is halved while the
// plundered pizza is active; a boost raises the voice event of its bearer's
// hero (traced by a level logic here), none under the just-spawned marker;
// the damage boosts raise only the hits of their
// masks (those that exclude the own-damage bit 0x800 not with it), the
// barrier boost only against a barrier above 0; the charge boosts give the
// special and the tools charges back with their HUD codes, half of it under
// the shimmering buffs. Every packet the peer
// gets is traced in hex; the replay feeds the frames into the peer's client,
// which ends with the host's buffs and sends nothing.
#include "Client/Models/RunDetailsRows.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Testing/Scenarios/ToolsStage.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Boosts = Kiv::Solvane::RewardBoosts;

constexpr float kDelta = 0.05f;
constexpr const char* kDamage = "Buff_Reward_Boost_002_BonusDamage";
constexpr const char* kHeal = "Buff_Reward_Boost_001_HealAtStartOfRoom";
constexpr const char* kSpeed = "Buff_Reward_Boost_006_BonusMovespeed";
constexpr const char* kShelfLife = "Buff_Ooze_008_ShelfLife";
constexpr const char* kPizzaBox = "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox";
constexpr const char* kShimmeringSpecials = "Buff_Shimmering_Activated_Specials";
constexpr const char* kShimmeringUtility = "Buff_Shimmering_Activated_Utility";
constexpr const char* kRefillEvent = "Buff_Vonnel_CooldownOnAttack_Instance_Triggered";

// Praxton carries an empty special and an empty tool of three charges each,
// so the charge boosts have something to refill.
TestActor chargedHero(const char* name)
{
    TestActor actor = bodilessActor(name);
    for (const auto& [ability, key] : {std::pair{"Ability_Common_000_Empty", "special"},
                                       std::pair{"Ability_Common_001_Shuriken", "tool"}}) {
        TestAbility slot(ability, key);
        slot.maxCharges = 3.0f;
        slot.startsEmpty = true;
        actor.abilities.push_back(slot);
    }
    return actor;
}

std::vector<TestBuff> boostDescriptors()
{
    std::vector<TestBuff> buffs;
    for (const char* name : Boosts::kBoostNames)
        buffs.push_back({name, 0, 3, true});
    buffs.push_back({kShelfLife, 0, 3, true});
    buffs.push_back({kPizzaBox, 0, 3, true});
    buffs.push_back({kShimmeringSpecials, 0, 3, true});
    buffs.push_back({kShimmeringUtility, 0, 3, true});
    return buffs;
}

struct BoostRoom {
    BoostRoom(ScenarioTrace& trace, bool host)
        : log(), world({chargedHero("*Praxton*"), bodilessActor("*Kettlejaw_Hero*")},
                       {kShelfLife, kPizzaBox, "Buff_IJustSpawnedNoNarrative", kShimmeringSpecials, kShimmeringUtility},
                       host, boostDescriptors()),
          cast(trace)
    {
        Boosts::linkDefinitions();
        if (!world.ready() || !loadShippedDefinitions(0))
            return;
        const CastSpot layout[] = {
            {"*Praxton*", "Praxton", {0, 0, 0}, 1},
            {"*Kettlejaw_Hero*", "Kettlejaw", {0, 0, 4}, 1},
        };
        const auto dress = [](CActor* actor, const CastSpot&) {
            CAttributeSet* set = equipFighter(actor);
            if (set) {
                set->setBase(1, 500.0f);
                set->setBase(0, 100.0f);
            }
            return set != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        ready = true;
    }
    ~BoostRoom() { unmountShippedData(); }
    BoostRoom(const BoostRoom&) = delete;
    BoostRoom& operator=(const BoostRoom&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    static std::string variable(CBuff* buff, uint32_t key)
    {
        const void* stored = buff->mVariables.find(key, false);
        if (!stored)
            return "unset";
        int32_t value = 0;
        std::memcpy(&value, stored, sizeof value);
        return std::to_string(value);
    }

    // Each hero's boosts with their rooms left and counted box level, and
    // its move speed.
    void boosts(ScenarioTrace& trace)
    {
        for (const char* hero : {"Praxton", "Kettlejaw"}) {
            CActor* actor = cast.find(hero);
            const CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
            std::string text;
            for (CBuff* buff : set ? set->listBuffs() : std::vector<CBuff*>{}) {
                const char* name = buff->getName();
                if (!name || std::strncmp(name, "Buff_Reward_Boost_", 18) != 0 || !buff->isActive())
                    continue;
                text += std::string(" ") + (name + 18) + " rooms " + variable(buff, Boosts::kBuffVar_RoomsLeft) +
                        " box " + variable(buff, Boosts::kBuffVar_PizzaBoxLevel);
            }
            const auto* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
            trace.line("  %s:%s; move speed %.3f, health %.1f", hero, text.empty() ? " no boost" : text.c_str(),
                       double(attributes ? attributes->getValue(2) : -1.0f),
                       double(attributes ? attributes->getValue(0) : -1.0f));
        }
        // The run details screen's boost rows for this machine's hero.
        std::string rows;
        CActor* local = cast.find("Praxton");
        for (const Kiv::Solvane::RunDetails::Boost& boost : Kiv::Solvane::RunDetails::gather(local, local).mBoosts)
            rows += " " + boostName(boost.mBuff) + " (" + std::to_string(boost.mRoomsLeft) + " rooms)";
        trace.line("  run details of Praxton:%s", rows.empty() ? " no boost" : rows.c_str());
    }

    static std::string boostName(uint32_t hash)
    {
        for (const char* name : Boosts::kBoostNames)
            if (hashFnv1a(name) == hash)
                return name + 18;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", hash);
        return text;
    }

    // The buff event on every buff of the hero, as the chapter flow's
    // "LB_CustomBuffEvent" raises it.
    void raise(ScenarioTrace& trace, const char* hero, uint32_t event, const char* label)
    {
        trace.line("  -- %s on %s", label, hero);
        CActor* actor = cast.find(hero);
        if (CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr)
            set->raiseOnAll(event, 0);
    }
    void raiseNamed(ScenarioTrace& trace, const char* hero, const char* event)
    {
        raise(trace, hero, hashFnv1a(event), event);
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    LogCapture log;
    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

void give(ScenarioTrace& trace, BoostRoom& room, const char* hero, const char* buff)
{
    trace.line("  -- %s gains %s", hero, buff);
    CActor* target = room.cast.find(hero);
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void cancel(BoostRoom& room, const char* hero, const char* buff)
{
    ActionCancelBuff(ActorReference{room.cast.find(hero)}, uint32_t(hashFnv1a(buff))).execute(false);
}

ScenarioTrace* gpTrace = nullptr;

// A level logic that traces the six boost voice events (the chapter set-up
// answers them with the hero's line) and the hero each names.
uint32_t traceVoiceEvent(LevelLogicRunContext& context, int32_t index)
{
    const CActor* actor = componentAs<CActor>(context.mArgs.mActorA.resolve());
    if (gpTrace)
        gpTrace->line("  level event %08x (the voice line of hero %d of the table)%s",
                      Boosts::kBoostVoiceEvents[index], int(index), actor ? " with an actor" : "");
    return 1;
}
void buildVoiceListener(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < 6; ++i) {
        auto* custom = createCallback<LevelLogicCallback_Custom>(logic, Boosts::kBoostVoiceEvents[i]);
        CallbackParams params;
        params.setCallback(&traceVoiceEvent, i);
        custom->mBlocks.append(LevelLogicBlockRegistry::create(LB_Callback::kHash, "LB_Callback", &params));
    }
    ScratchArena::close(&scope);
}
const LevelLogicDefinitionLink gVoiceListener("Scenario_BoostVoiceListener", &buildVoiceListener);

void runVoiceSteps(ScenarioTrace& trace, BoostRoom& room)
{
    trace.line("the voice event: one for the bearer's own hero, none under Buff_IJustSpawnedNoNarrative");
    CLevel* level = CLevel::findLive();
    if (!level) {
        trace.line("  no level");
        return;
    }
    LevelLogicDefinitionRegistry::registerAll();
    if (auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex)))
        logic->start(nullptr, hashFnv1a("Scenario_BoostVoiceListener"));
    gpTrace = &trace;
    give(trace, room, "Praxton", "Buff_Reward_Boost_003_BonusCritChance");
    room.frames(trace, 1);
    give(trace, room, "Kettlejaw", "Buff_Reward_Boost_004_BonusCritDamage");
    room.frames(trace, 1);
    give(trace, room, "Kettlejaw", "Buff_IJustSpawnedNoNarrative");
    give(trace, room, "Kettlejaw", "Buff_Reward_Boost_008_BonusSpecialDamage");
    room.frames(trace, 1);
    for (const auto& [hero, buff] : {std::pair{"Praxton", "Buff_Reward_Boost_003_BonusCritChance"},
                                     std::pair{"Kettlejaw", "Buff_Reward_Boost_004_BonusCritDamage"},
                                     std::pair{"Kettlejaw", "Buff_Reward_Boost_008_BonusSpecialDamage"},
                                     std::pair{"Kettlejaw", "Buff_IJustSpawnedNoNarrative"}})
        cancel(room, hero, buff);
    room.frames(trace, 1);
    gpTrace = nullptr;
}

void hit(ScenarioTrace& trace, BoostRoom& room, uint64_t flags, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = room.cast.find("Praxton");
    blow.mpVictim = room.cast.find("Kettlejaw");
    blow.mValue = amount;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  Praxton hits Kettlejaw with flags %llx for %.1f: dealt %.2f", static_cast<unsigned long long>(flags),
               double(amount), double(outcome.mRecord.amount()));
}

// Each damage boost alone on Praxton: a hit with its bits, one adding the
// own-damage bit 0x800 and one without its bits; the barrier boost against
// a target without and with a barrier.
void runDamageBoostSteps(ScenarioTrace& trace, BoostRoom& room)
{
    trace.line("the damage boosts on their masks (slot 16 of each record on the hit)");
    cancel(room, "Praxton", kHeal);
    cancel(room, "Praxton", kDamage);
    room.frames(trace, 1);
    room.boosts(trace);
    for (const char* hero : {"Praxton", "Kettlejaw"})
        Kiv::Solvane::Testing::ToolsStage::makeTargetable(room.cast.find(hero), 1000.0f);
    struct Row {
        const char* mpBoost;
        uint64_t mFlags;
    };
    const Row rows[] = {
        {"Buff_Reward_Boost_002_BonusDamage", 0x0},         {"Buff_Reward_Boost_005_BonusElementalDamage", 0x40000},
        {"Buff_Reward_Boost_008_BonusSpecialDamage", 0x4},  {"Buff_Reward_Boost_009_BonusToolDamage", 0x8},
        {"Buff_Reward_Boost_010_BonusAttackDamage", 0x1},   {"Buff_Reward_Boost_011_BonusDashAttackDamage", 0x2},
    };
    hit(trace, room, 0x1, 10.0f);
    for (const Row& row : rows) {
        give(trace, room, "Praxton", row.mpBoost);
        room.frames(trace, 1);
        hit(trace, room, row.mFlags, 10.0f);
        hit(trace, room, row.mFlags | 0x800, 10.0f);
        hit(trace, room, row.mFlags == 0 ? 0x800 : 0x10, 10.0f);
        cancel(room, "Praxton", row.mpBoost);
        room.frames(trace, 1);
    }
    trace.line("the barrier boost: only against a barrier above 0");
    give(trace, room, "Praxton", "Buff_Reward_Boost_007_BonusDamageToBarrier");
    room.frames(trace, 1);
    hit(trace, room, 0x1, 10.0f);
    if (auto* set = findChild<CAttributeSet>(room.cast.find("Kettlejaw")))
        set->setBase(Kiv::Solvane::kAttributeBarrier, 50.0f);
    trace.line("  -- Kettlejaw's barrier is 50");
    hit(trace, room, 0x1, 10.0f);
    cancel(room, "Praxton", "Buff_Reward_Boost_007_BonusDamageToBarrier");
    room.frames(trace, 1);
}

// The charge-gained HUD code the bearer's refill publishes.
class ChargeGainedEvents {
public:
    explicit ChargeGainedEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, ActionModifyAbilityCharge::kEventOnAnimateChargeGained, &onGained);
    }
    ~ChargeGainedEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ChargeGainedEvents(const ChargeGainedEvents&) = delete;
    ChargeGainedEvents& operator=(const ChargeGainedEvents&) = delete;

private:
    static void onGained(void* self, int32_t code)
    {
        static_cast<ChargeGainedEvents*>(self)->mTrace.line("  event onAnimateChargeGained code %d", code);
    }
    ScenarioTrace& mTrace;
};

void traceCharges(ScenarioTrace& trace, BoostRoom& room)
{
    CActor* hero = room.cast.find("Praxton");
    CAbilitySet* set = LifeCycleWorld::abilitiesOf(hero);
    const CAbility* special = set ? set->findAbility(hashFnv1a("special")) : nullptr;
    const CAbility* tool = set ? set->findAbility(hashFnv1a("tool")) : nullptr;
    trace.line("  Praxton's charges: special %.2f, tool %.2f", double(special ? special->getCharges() : -1.0f),
               double(tool ? tool->getCharges() : -1.0f));
}

// The charge boosts on Praxton (this machine's hero, whose special and tool
// start empty): each refill event gives the special (012) or the tools (013)
// the record's amount, with the HUD codes 3 and 5; under the matching
// shimmering buff half of it.
void runChargeBoostSteps(ScenarioTrace& trace, BoostRoom& room)
{
    trace.line("the charge boosts: 012 refills the special (HUD code 3), 013 the tools (code 5), halved under "
               "the shimmering buffs");
    ChargeGainedEvents events(trace);
    const struct {
        const char* mpBoost;
        const char* mpSlot;
        const char* mpShimmering;
    } rows[] = {
        {"Buff_Reward_Boost_012_BonusSpecialCharge", "special", kShimmeringSpecials},
        {"Buff_Reward_Boost_013_BonusToolCharge", "tool", kShimmeringUtility},
    };
    for (const auto& row : rows) {
        give(trace, room, "Praxton", row.mpBoost);
        room.frames(trace, 1);
        for (bool shimmering : {false, true}) {
            if (shimmering) {
                give(trace, room, "Praxton", row.mpShimmering);
                room.frames(trace, 1);
            }
            traceCharges(trace, room);
            room.raiseNamed(trace, "Praxton", kRefillEvent);
            room.frames(trace, 1);
            traceCharges(trace, room);
            if (shimmering)
                cancel(room, "Praxton", row.mpShimmering);
        }
        cancel(room, "Praxton", row.mpBoost);
        room.frames(trace, 1);
    }
}

void encounterEnd(ScenarioTrace& trace, BoostRoom& room)
{
    for (const char* hero : {"Praxton", "Kettlejaw"})
        room.raise(trace, hero, Kiv::Solvane::EncounterIds::LevelLogic_RoomEncounter_End,
                   "LevelLogic_RoomEncounter_End");
    room.frames(trace, 1);
    room.boosts(trace);
}

void runBoostSteps(ScenarioTrace& trace, BoostRoom& room)
{
    trace.line("boosts gained: slot 20 rooms (4) and no bonus rooms yet");
    give(trace, room, "Praxton", kDamage);
    give(trace, room, "Praxton", kHeal);
    give(trace, room, "Kettlejaw", kSpeed);
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("an encounter ends: one room less; the opponents' end counts nothing");
    encounterEnd(trace, room);
    room.raise(trace, "Praxton", Kiv::Solvane::EncounterIds::SpawnedEnemyCleanup,
               "the opponents' encounter end");
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("a new room: the heal boost heals slot 16 (10)");
    room.raiseNamed(trace, "Praxton", "HeroCustomEvent_NewRoomEntered");
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("a second pick adds a full lifetime and stays one buff");
    give(trace, room, "Praxton", kDamage);
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("shelf life: none to level 1 adds slot 21, level 1 to 2 adds slot 22 - slot 21");
    give(trace, room, "Praxton", kShelfLife);
    room.raiseNamed(trace, "Praxton", "HeroCustomEvent_ShelfLifeObtained");
    room.frames(trace, 1);
    room.boosts(trace);
    give(trace, room, "Praxton", kShelfLife);
    room.raiseNamed(trace, "Praxton", "HeroCustomEvent_ShelfLifeObtained");
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("the pizza box: obtained adds trunc(baseValue), levelled up adds 2, lost removes by the counted level");
    // The box tells its bearer it was obtained as it is given.
    give(trace, room, "Kettlejaw", kPizzaBox);
    room.frames(trace, 1);
    room.boosts(trace);
    room.raiseNamed(trace, "Kettlejaw", "HeroCustomEvent_InsulatedPizzaBoxLeveledUp");
    room.frames(trace, 1);
    room.boosts(trace);
    room.raiseNamed(trace, "Kettlejaw", "HeroCustomEvent_InsulatedPizzaBoxLost");
    room.frames(trace, 1);
    room.boosts(trace);

    trace.line("the encounters end until every boost has run out");
    for (int room_ = 0; room_ < 10; ++room_)
        encounterEnd(trace, room);

    trace.line("rooms of types 1, 2 and 4: the heal boost counts down in each, the damage boost only in type 1");
    if (!Kiv::Solvane::Testing::ToolsStage::prepareWorld())
        trace.line("  no level");
    Kiv::Solvane::ChapterPlan& plan = Kiv::Solvane::GameStatics::chapterPlan();
    const std::vector<Kiv::Solvane::PlannedRoom> kept = plan.mRooms;
    plan.mRooms.assign(3, Kiv::Solvane::PlannedRoom{});
    plan.mRooms[0].mRoomType = 1;
    plan.mRooms[1].mRoomType = 2;
    plan.mRooms[2].mRoomType = 4;
    give(trace, room, "Praxton", kHeal);
    give(trace, room, "Praxton", kDamage);
    room.frames(trace, 1);
    room.boosts(trace);
    for (int32_t index = 0; index < 3; ++index) {
        if (CLevel* level = CLevel::findLive())
            ScriptVariables::applyToTable(&level->mVariables, 1, Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex,
                                          index);
        trace.line("  -- a room of type %d", plan.mRooms[size_t(index)].mRoomType);
        encounterEnd(trace, room);
    }
    plan.mRooms = kept;

    trace.line("the heal boost's heal at a new room, halved while the plundered pizza is active");
    room.raiseNamed(trace, "Praxton", "HeroCustomEvent_NewRoomEntered");
    room.frames(trace, 1);
    room.boosts(trace);
    if (CLevel* level = CLevel::findLive())
        ScriptVariables::applyToTable(&level->mVariables, 1,
                                      Kiv::Solvane::kRogueVar_HasActivated_Shimmering_PlunderedPizza, int32_t(1));
    trace.line("  -- kRogueVar_HasActivated_Shimmering_PlunderedPizza is 1");
    room.raiseNamed(trace, "Praxton", "HeroCustomEvent_NewRoomEntered");
    room.frames(trace, 1);
    room.boosts(trace);
    if (CLevel* level = CLevel::findLive())
        ScriptVariables::applyToTable(&level->mVariables, 1,
                                      Kiv::Solvane::kRogueVar_HasActivated_Shimmering_PlunderedPizza, int32_t(0));
    runVoiceSteps(trace, room);
    runDamageBoostSteps(trace, room);
    runChargeBoostSteps(trace, room);
    Kiv::Solvane::Testing::ToolsStage::clearStage();
}

} // namespace

void runRewardBoosts(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    BoostRoom room(trace, true);
    runRoomForPeer(trace, room, "reward-boosts", [&] { runBoostSteps(trace, room); });
}

void replayRewardBoosts(ScenarioTrace& trace, const std::string& recorded)
{
    {
        BoostRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
        room.boosts(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
