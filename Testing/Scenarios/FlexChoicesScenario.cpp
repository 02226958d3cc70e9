// The arena's flex run choices on a host with one remote peer, frame by
// frame on the fake clock (0.05 s frames) with seeded draws ("flex-choices").
// Two heroes, both players, stand before the landed enemy rows on the flat
// floor; the shipped flex and hex pool is loaded into the flex-hex manager
// and one choice actor stands at the shop. Each case puts a flex (with the
// hex that only marks its bearer) on the choice, the arena flow's stand-in
// opens the vote, both heroes vote for it as their devices would, and the
// flow's tick applies it to every player. Then the hits, abilities and
// events the flex answers, and at the end of the case the flex taken off
// again (its limits and attributes return). The trace shows each hit's
// record (flags before and after, bonus, power, amount), the limits and
// attributes, stats, the presentation log and every frame the peer gets in
// hex; the replay feeds those frames to the peer's client world, which
// ends in the host's state and sends nothing back.
#include "Common/Actions/FlexHexActions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ArenaFlowDriver.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using PowerStage::setHealth;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.05f;
// Used for the host's run, for the replay and for the shuffle sorter, so that random draws repeat
// from run to run.
constexpr uint32_t kSeed = 0x255c;
// The frames run after the shop has closed: 20 of 0.05 s make one second. The replay is given the
// same count.
constexpr uint32_t kRunOnFrames = 20;
// The hex each case's choice carries: it only marks its bearer.
constexpr const char* kQuietHex = "Buff_Hex_002";
// The hero upgrade whose level sets the partner strike's amount.
constexpr const char* kZevrakinUpgrade = "Buff_PermaUpgrade_BroPower_Zevrakin_001";

// Damage flag bits of the cases.
constexpr uint64_t kPrimary = 0x1;
constexpr uint64_t kSpecial = 0x4;
constexpr uint64_t kTool = 0x8;
constexpr uint64_t kChainEnd = 0x80;
constexpr uint64_t kNoPartnerStrike = 0x800;
constexpr uint64_t kPartnerPower = 0x1000;
constexpr uint64_t kFollowUp = 0x10000000;

// The heroes' abilities in the slots the flexes hear: each ends at once, so
// it may be played again straight away.
const AbilityDefinitionLink gSpecial("FlexCase_Special", &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);
// The four links share one build function and differ only in name. flexOptions(), traceLimits()
// and the Stage::play() calls reach the abilities by these names, so a rename has to be made in
// all of them.
const AbilityDefinitionLink gTool("FlexCase_Tool", &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);
const AbilityDefinitionLink gDash("FlexCase_Dash", &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);
const AbilityDefinitionLink gNinjaTool("FlexCase_NinjaTool", &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

// The level logic's callback receives nothing but its run context, so the trace reaches it through
// this pointer. It is set only while the ability flexes are tried; at other times it is null and
// the callback prints nothing.
ScenarioTrace* gpTrace = nullptr;

// A level logic that traces the ally event with the position the hero
// stored (the arena's logic answers it with the allies).
uint32_t traceAllyEvent(LevelLogicRunContext& context)
{
    const CActor* actor = componentAs<CActor>(context.mArgs.mActorA.resolve());
    if (gpTrace)
        gpTrace->line("  level event FlexAllySpawnEvent (%08x)%s", Kiv::Solvane::RunChoices::FlexAllySpawnEvent,
                      actor ? " from a hero" : " without an actor");
    return 1;
}
// Builds the listener: one custom callback on the ally event, holding one block that calls
// traceAllyEvent(). The scratch scope is opened on the logic's own arena before either is created
// and closed once the block has been appended.
void buildAllyListener(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    auto* custom = createCallback<LevelLogicCallback_Custom>(logic, Kiv::Solvane::RunChoices::FlexAllySpawnEvent);
    CallbackParams params;
    params.setCallback(&traceAllyEvent);
    custom->mBlocks.append(LevelLogicBlockRegistry::create(LB_Callback::kHash, "LB_Callback", &params));
    ScratchArena::close(&scope);
}
const LevelLogicDefinitionLink gAllyListener("Scenario_FlexAllyListener", &buildAllyListener);

// Starts the listener on the live level, or does nothing when there is none. The definitions are
// registered first because start() names the listener by its hash. Each call adds a further level
// logic to the level, so the scenario calls this once.
void listenForAllies()
{
    CLevel* level = CLevel::findLive();
    if (!level)
        return;
    LevelLogicDefinitionRegistry::registerAll();
    if (auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex)))
        logic->start(nullptr, hashFnv1a("Scenario_FlexAllyListener"));
}

// The time left of the buff on the actor, when it bears it.
void traceLeft(ScenarioTrace& trace, CActor* actor, const char* name)
{
    const CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    // Without an actor or a buff set the loop runs over an empty list, so nothing is printed. The
    // name is tested for null before a std::string is built from it, which would be undefined for
    // a null pointer.
    for (CBuff* buff : set ? set->listBuffs() : std::vector<CBuff*>{})
        if (buff->isActive() && buff->getName() && std::string(buff->getName()) == name)
            trace.line("  %s x%d, %.2f s left", name, int(buff->getStackCount()), double(buff->getRemaining()));
}

std::string flexName(int number)
{
    // The number is padded to three digits: 7 gives Buff_Flex_007. Even the longest int fits, with
    // 10 characters of prefix, 11 of number and the terminator making 22 of the 24 bytes.
    char name[24];
    std::snprintf(name, sizeof name, "Buff_Flex_%03d", number);
    return name;
}

// Describes the stage for both the host's run and the replay. Keeping it in one place gives the
// two worlds the same heroes, abilities, buffs and documents.
StageOptions flexOptions()
{
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mHeroAbilities = {{"FlexCase_Special", "special"},
                              {"FlexCase_Tool", "tool"},
                              {"FlexCase_Dash", "dash"},
                              {"FlexCase_NinjaTool", "tool_ninja_2"}};
    // Covers Buff_Flex_001 to Buff_Flex_025, the range from which the cases pick their numbers.
    for (int i = 1; i <= 25; ++i)
        options.mBuffs.push_back(flexName(i));
    // The buffs beside the numbered flexes. Among them are those the cases name directly: the
    // quiet hex that vote() puts on the choice, the two ninja powers and the partner upgrade.
    for (const char* other :
         {"Buff_Flex_022_Payload", "Buff_Flex_025_Period", kQuietHex, "Buff_Currency_Gained_FromMisc",
          "Buff_Ability_Common_003_Invulnerability_Payload", "Buff_Metal_003_Overdrive_Active",
          "Buff_Flame_002_FlameStrike", "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload",
          "Buff_Metal_020_PhotonLance_Payload", "Buff_Metal_020_PhotonLance_PayloadStrike", "Buff_ScrapGrant", "Buff_Ninja_005_QuickFeet",
          "Buff_Ninja_006_FirstStrike", kZevrakinUpgrade})
        options.mBuffs.push_back(other);
    options.mShippedDocuments = {"build://Definitions/FlexesHexes.def", "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/Ninja.def", "build://Definitions/Abilities/Tools.def",
                                 "build://Definitions/Powers/PowerRewards.def", "build://Definitions/Actors/Props.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Advances the stage and counts on in the caller's frame number. The number is raised before use,
// so the first frame is 1, and it runs on through all the cases, which lets a time be worked out
// from it later.
void run(Stage& stage, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i)
        watch.runFrame(stage.scene, ++frame, kDelta);
}

// One hit through the game's damage path, with bonuses; its record as
// dispatched.
void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, uint64_t flags, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    const auto& record = outcome.mRecord;
    // The flags are cast because uint64_t need not be unsigned long long, the type that %llx
    // expects. Printing them before and after the hit shows which marks the flexes added on the
    // way.
    trace.line("  hit %llx for %.2f: flags after %llx, bonus %.3f, power %.3f, dealt %.2f",
               static_cast<unsigned long long>(flags), double(amount),
               static_cast<unsigned long long>(record.mFlags), double(record.mBonus), double(record.mPower),
               double(record.amount()));
}

// Applies a buff with the same actor in both reference places. The cases express a level as a
// stack count, so a partner upgrade at level 3 is given here as three stacks.
void give(CActor* actor, const char* buff, int32_t stacks)
{
    ActionApplyBuff(ActorReference(actor), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// The event is executed before its line is traced, so whatever is traced while it runs stands
// above that line.
void signal(ScenarioTrace& trace, CActor* hero, const char* event)
{
    ActionSignalBuffEvent(ActorReference(hero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
    trace.line("  event %s on the hero", event);
}

// The hero's limits and attributes the flexes change.
void traceLimits(ScenarioTrace& trace, CActor* hero)
{
    std::string line = "  limits:";
    for (const char* name : {"FlexCase_Special", "FlexCase_Tool", "FlexCase_Dash", "FlexCase_NinjaTool"}) {
        const CAbility* ability = Stage::ability(hero, name);
        char part[64];
        // Adding 9 to the name skips the prefix FlexCase_, so FlexCase_Special prints as Special.
        // Every name in this list needs that prefix. An ability the hero lacks shows as -1.0.
        std::snprintf(part, sizeof part, " %s %.1f", name + 9, ability ? double(ability->getMaxCharges()) : -1.0);
        line += part;
    }
    trace.line("%s", line.c_str());
    const auto* set = findChild<CAttributeSet>(hero);
    line = "  attributes:";
    for (uint8_t attribute : {uint8_t(36), uint8_t(38), uint8_t(39), uint8_t(40), uint8_t(41), uint8_t(42),
                              uint8_t(43)}) {
        char part[32];
        // The id is widened to unsigned so that it prints as a number. A hero without an attribute
        // set shows -1.000 for every id, as in 36=-1.000.
        std::snprintf(part, sizeof part, " %u=%.3f", unsigned(attribute),
                      set ? double(set->getValue(attribute)) : -1.0);
        line += part;
    }
    trace.line("%s", line.c_str());
}

// Prints the wanted stat with stat 0, the coins, beside it. Both read -1 when the hero has no
// player info.
void traceStat(ScenarioTrace& trace, CActor* hero, uint32_t stat)
{
    const auto* info = findChild<Kiv::Solvane::CPlayerInfo>(hero);
    trace.line("  stat %u: %g, coins %g", stat, info ? double(info->mRunStats.getValue(stat, 0)) : -1.0,
               info ? double(info->mRunStats.getValue(0, 0)) : -1.0);
}

// The arena's shop with its one choice actor, and the vote that applies a
// case's flex to every player.
struct Shop {
    explicit Shop(ScenarioTrace& trace) : mTrace(trace), mFlow(30.0f)
    {
        // The arena stage: the level's arena manager, which the vote's end
        // asks for the shop's way out.
        if (CLevel* level = CLevel::findLive())
            createComponent(level, Kiv::Solvane::CArenaManager::sTypeIndex);
        // The manager is created before the choice actor, and ready() later asks for both. If the
        // actor cannot be spawned, mpChoice stays null and the scenario stops before its first
        // vote.
        Kiv::Solvane::CFlexHexManager::create();
        mpChoice = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (mpChoice)
            createComponent(mpChoice, Kiv::Solvane::CFlexHexChoice::sTypeIndex);
        mFlow.setUpSideHub();
    }
    // Takes down only the manager. The choice actor is removed by close(), which the scenario
    // calls while frames are still to run.
    ~Shop() { Kiv::Solvane::CFlexHexManager::destroy(); }
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    bool ready() const { return mpChoice && Kiv::Solvane::FlexHex::manager(); }
    // Clears the pointer, so a second call does nothing. From then on ready() is false, and vote()
    // must not be called because it needs the choice actor.
    void close()
    {
        if (mpChoice)
            mpChoice->destroy(0);
        mpChoice = nullptr;
    }

    // Puts one flex on every player within the call. The single choice actor is reused, so its ids
    // are overwritten before the voting opens. The first hero votes through the selection action
    // and the second is reported straight to onVoteUpdate(). With both votes in, one tick of the
    // flow applies the choice, and the flush runs the actions still queued, so the caller need not
    // run a frame for that.
    void vote(const Stage& stage, const std::string& flex)
    {
        auto* choice = findChild<Kiv::Solvane::CFlexHexChoice>(mpChoice);
        choice->mFlexId = hashFnv1a(flex.c_str());
        choice->mHexId = hashFnv1a(kQuietHex);
        mTrace.line("the choice offers %s with %s; both heroes vote for it", flex.c_str(), kQuietHex);
        mFlow.openVoting();
        const uint64_t choiceId = getWorldId(mpChoice);
        Kiv::Solvane::ActionSelectFlexHexChoice(getWorldId(stage.hero(0)), choiceId).execute(false);
        Kiv::Solvane::FlexHex::onVoteUpdate(getWorldId(stage.hero(1)), choiceId);
        mFlow.tick(kDelta);
        ActionQueue::flush();
    }

    ScenarioTrace& mTrace;
    ArenaFlowDriver mFlow;
    CActor* mpChoice = nullptr;
};

// Cancels a flex and the hex that came with it on both heroes. Each vote brought the same hex, so
// when several flexes are taken off in a row the hex is named again each time. No frame runs here;
// callers that want one run it themselves.
void takeOff(ScenarioTrace& trace, const Stage& stage, const std::string& flex)
{
    trace.line("%s ends on both heroes", flex.c_str());
    for (CActor* hero : stage.heroes())
        for (const char* buff : {flex.c_str(), kQuietHex})
            ActionCancelBuff(ActorReference(hero), hashFnv1a(buff)).execute(false);
}

} // namespace

// Runs the cases one after another on the same two heroes and mostly the same target. Flexes stay
// on until takeOff() is called, so a case that forgot one would change the hits and limits of
// those after it. The order of steps matters as well, since earlier damage, stats and random draws
// carry over into later lines of the trace.
void runFlexChoices(ScenarioTrace& trace)
{
    runOnHost(trace, flexOptions(), kSeed, "flex-choices", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        // The storm's random targets come from the seed too.
        ShuffleSorter::seedThisThread(kSeed);
        CActor* hero = stage.hero(0);
        CActor* target = stage.enemy(kPlain);
        // The pools are large against hits of 10, so the common target lasts through all the
        // cases. An enemy meant to die has its health lowered first.
        for (CActor* actor : stage.heroes())
            setHealth(actor, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 10000.0f);
        Shop shop(trace);
        // Leaving here still destroys the manager, through the destructor of shop.
        if (!shop.ready()) {
            trace.line("no flex-hex manager");
            return;
        }
        run(stage, watch, frame, 1);
        traceState(trace, stage);

        trace.line("damage marks and bonuses");
        // A bonus choice reads the hit as it reaches it; the marks of a
        // choice taken later are already on the record then.
        shop.vote(stage, flexName(7));
        run(stage, watch, frame, 1);
        hit(trace, hero, target, kPrimary, 10.0f);
        // The two bits combine to 0x81, so the trace prints this hit as 81.
        hit(trace, hero, target, kPrimary | kChainEnd, 10.0f);
        shop.vote(stage, flexName(1));
        run(stage, watch, frame, 1);
        hit(trace, hero, target, kPrimary, 10.0f);
        hit(trace, hero, target, kSpecial, 10.0f);
        for (int flex : {7, 1})
            takeOff(trace, stage, flexName(flex));
        // These four are held together, and the order is chosen rather than numeric, because it
        // decides which marks are already on the record when a bonus reads it.
        for (int flex : {10, 5, 6, 8})
            shop.vote(stage, flexName(flex));
        run(stage, watch, frame, 1);
        hit(trace, hero, target, kPrimary, 10.0f);
        hit(trace, hero, target, kSpecial, 10.0f);
        for (int flex : {10, 5, 6, 8})
            takeOff(trace, stage, flexName(flex));
        shop.vote(stage, flexName(9));
        run(stage, watch, frame, 1);
        // One bit per hit, so the lines for 1, 4 and 8 show separately how the flex treats each
        // kind.
        for (uint64_t kind : {kPrimary, kSpecial, kTool})
            hit(trace, hero, target, kind, 10.0f);
        takeOff(trace, stage, flexName(9));
        run(stage, watch, frame, 1);

        trace.line("limits and attributes, taken back at the end");
        // The starting values. The line traced after all six flexes have ended is meant to be
        // compared with this one.
        traceLimits(trace, hero);
        // The flexes pile up, since none is taken off inside the loop. Each pair of lines
        // therefore differs from the pair before by the effect of one flex.
        for (int flex : {3, 19, 4, 11, 12, 18}) {
            shop.vote(stage, flexName(flex));
            run(stage, watch, frame, 1);
            traceLimits(trace, hero);
        }
        for (int flex : {3, 19, 4, 11, 12, 18})
            takeOff(trace, stage, flexName(flex));
        run(stage, watch, frame, 1);
        traceLimits(trace, hero);

        trace.line("powers and grants");
        trace.line("  the first hero holds two powers at level 1 (of 3); the second holds none");
        // Only the first hero gets the powers, so the next flex meets one hero who holds some and
        // one who holds none.
        for (const char* power : {"Buff_Ninja_005_QuickFeet", "Buff_Ninja_006_FirstStrike"})
            give(hero, power, 1);
        run(stage, watch, frame, 1);
        shop.vote(stage, flexName(2));
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        shop.vote(stage, flexName(13));
        run(stage, watch, frame, 1);
        signal(trace, hero, "RogueEvent_OnShopEntered");
        run(stage, watch, frame, 2);
        traceState(trace, stage);
        // Traced before flexes 14 and 15 are voted in and again after them, so their effect on the
        // stat and the coins can be read from the two lines.
        traceStat(trace, hero, 29);
        for (int flex : {14, 15})
            shop.vote(stage, flexName(flex));
        run(stage, watch, frame, 1);
        traceStat(trace, hero, 29);
        traceState(trace, stage);
        shop.vote(stage, flexName(16));
        run(stage, watch, frame, 1);
        signal(trace, hero, "BuffEvent_OnRoomEnter");
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        // Everything this section voted in was still on until now, so its later steps ran with the
        // earlier flexes in force.
        for (int flex : {2, 13, 14, 15, 16})
            takeOff(trace, stage, flexName(flex));
        run(stage, watch, frame, 1);

        trace.line("partner strikes");
        shop.vote(stage, flexName(17));
        run(stage, watch, frame, 1);
        // The hero does not bear the partner upgrade yet, which makes this the strike to compare
        // the three levels with.
        hit(trace, hero, target, kTool, 10.0f);
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        for (int level = 1; level <= 3; ++level) {
            trace.line("  the hero's partner upgrade at level %d", level);
            // The previous level is cancelled before the next is given, so that stacks do not add
            // up: for level 2 the one stack goes and two are put on. In the first pass there is
            // none to remove.
            ActionCancelBuff(ActorReference(hero), hashFnv1a(kZevrakinUpgrade)).execute(false);
            give(hero, kZevrakinUpgrade, level);
            run(stage, watch, frame, 1);
            hit(trace, hero, target, kTool, 10.0f);
            run(stage, watch, frame, 1);
            traceState(trace, stage);
        }
        ActionCancelBuff(ActorReference(hero), hashFnv1a(kZevrakinUpgrade)).execute(false);
        // The same tool hit with the 0x800 bit added, so its flags are 0x808. The upgrade has just
        // been cancelled, and flex 17 is still on.
        hit(trace, hero, target, kTool | kNoPartnerStrike, 10.0f);
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        takeOff(trace, stage, flexName(17));
        shop.vote(stage, flexName(21));
        run(stage, watch, frame, 1);
        hit(trace, hero, target, kPartnerPower, 10.0f);
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        // Repeats the partner hit with the follow-up bit, 0x10001000 in all, so the two states
        // show what that bit changes.
        hit(trace, hero, target, kPartnerPower | kFollowUp, 10.0f);
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        takeOff(trace, stage, flexName(21));
        run(stage, watch, frame, 1);

        trace.line("finishers, deaths and abilities");
        shop.vote(stage, flexName(20));
        run(stage, watch, frame, 1);
        hit(trace, hero, target, kPrimary | kChainEnd, 10.0f);
        // The queue is flushed and the state traced before any frame runs, which shows what the
        // finisher does at once. The second trace, one frame later, shows what needed time.
        ActionQueue::flush();
        traceState(trace, stage);
        run(stage, watch, frame, 1);
        traceState(trace, stage);
        takeOff(trace, stage, flexName(20));
        shop.vote(stage, flexName(22));
        run(stage, watch, frame, 1);
        // A different enemy is used, with 5 health against a hit of 10, so that the death does not
        // cost the later cases their target.
        CActor* doomed = stage.enemy(kNonElite);
        setHealth(doomed, 5.0f);
        hit(trace, hero, doomed, kPrimary, 10.0f);
        run(stage, watch, frame, 2);
        traceState(trace, stage);
        takeOff(trace, stage, flexName(22));
        for (int flex : {23, 24, 25})
            shop.vote(stage, flexName(flex));
        run(stage, watch, frame, 1);
        // Set before the listener starts, so that an ally event is traced from the first one on.
        gpTrace = &trace;
        listenForAllies();
        trace.line("  the hero plays its special");
        Stage::play(hero, "FlexCase_Special", target);
        run(stage, watch, frame, 4);
        traceState(trace, stage);
        traceLeft(trace, hero, "Buff_Flex_025_Period");
        trace.line("  the hero plays its tool");
        Stage::play(hero, "FlexCase_Tool", target);
        run(stage, watch, frame, 1);
        trace.line("  the hero plays its dash");
        Stage::play(hero, "FlexCase_Dash", target);
        run(stage, watch, frame, 2);
        traceState(trace, stage);
        traceLeft(trace, hero, "Buff_Flex_025_Period");
        trace.line("  a second special within the pulses");
        // The buff's remaining time was traced just before this and is traced again a frame later,
        // so the two lines show what a repeated special does to a period already running.
        Stage::play(hero, "FlexCase_Special", target);
        run(stage, watch, frame, 1);
        traceLeft(trace, hero, "Buff_Flex_025_Period");
        // Six steps of five frames follow the pulses for 30 frames, or 1.5 s, with a state every
        // 0.25 s.
        for (int step = 0; step < 6; ++step) {
            run(stage, watch, frame, 5);
            // The time comes from the frame count and not from the world's clock: frame 40 prints
            // as 2.00 s.
            trace.line("at %.2f s", double(float(frame) * kDelta));
            traceState(trace, stage);
            traceLeft(trace, hero, "Buff_Flex_025_Period");
        }
        // The level logic stays on the level after this, so the pointer is cleared here and later
        // events pass without a line.
        gpTrace = nullptr;
        for (int flex : {23, 24, 25})
            takeOff(trace, stage, flexName(flex));
        traceLimits(trace, hero);
        trace.line("the shop closes: its choice actor goes");
        // The actor goes before the last frames, so its removal has a second to play out before
        // the final state is traced.
        shop.close();
        run(stage, watch, frame, kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

// Plays the recorded frames into the peer's world. Options, seed, frame length and closing frames
// have to equal those of runFlexChoices(), or the two end states could not be compared.
void replayFlexChoices(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, flexOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
