/*
 * Builds the whole Ruzz encounter as event-driven nodes on one level logic: start, intro, variant
 * choice, health bar, defeat, outro and adds. Each node ends by raising the event, or starting the
 * spoken line, that leads to the next one, so the order of play lies in the events and not in the
 * order of the build calls. The nodes share the tracked set kSetRuzz, the run's current selection
 * and the level variables that record which variant was played. Progress statistics close the
 * circle: the defeat writes them, and the variant tests and the intro's length read them in later
 * encounters.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <cmath>

namespace Kiv::Solvane::RuzzEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using PlayerProgression::isUnlocked;
using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::setList;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

namespace {

// Takes whatever is tracked under kSetRuzz. That is Ruzz alone at first, but the profiles spawned
// for variants B and C join the same set, so later selections can hold more than one actor.
G::LevelLogicBlock* selectRuzz() { return EncounterSteps::selectTracked(kSetRuzz); }

G::LevelLogicBlock* selectPlayers() { return RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes); }

// One more on every selected hero's lifetime statistic, which the progress
// checks of the next encounters read.
G::LevelLogicBlock* countStat(uint32_t statistic) { return Flow::incPlayerStatIn(statistic, 1); }

// The value is fixed when the node is built; a change of the underlying progress or setting
// afterwards does not reach the condition.
G::BlockCondition* frozen(bool value) { return EncounterHelpers::constantCondition(value); }

G::BlockCondition* levelIsSet(uint32_t key) { return RogueSteps::compareLevelInt(key, RogueSteps::kCompareEqual, 1); }

// A disabled variant returns before the draw and so uses up no random number.
bool rollPasses(const VariantTuning& variant)
{
    if (!variant.mbEnabled)
        return false;
    // In double precision every draw has its own roll, the minimum's too.
    const double roll = 1.0 - double(GameRandom::draw()) * 0x1p-31;
    // A draw of 0 gives 1.0 and a draw of 1073741824 (half of 2^31) gives 0.5. A higher minimum
    // makes the variant rarer: with 0.75, only draws up to 536870912 pass, the lowest quarter of
    // the range below 2^31.
    return roll >= double(variant.mMinimumRoll);
}

// The run's selection holds a member that is not dead.
bool selectionHasLiving(G::LevelLogicRunContext& run)
{
    for (uint32_t i = 0; i < run.mSelection.count(); ++i) {
        G::Component* actor = run.mSelection.actorAt(i);
        if (actor && (G::getWorldFlags(actor) & G::kActorFlagDead) == 0)
            return true;
    }
    // An empty selection, or one whose actors no longer resolve, counts as nobody living.
    return false;
}

// The three tests form a staircase: A asks for one defeat of Ruzz, B for two and a win over A, C
// for three and wins over both. The roll stands first, so an enabled variant uses up a draw even
// when the progress then refuses it.
bool variantA() { return rollVariantA() && isUnlocked(kStatDefeats, 1.0f); }
// Two defeats are not enough by themselves: if neither was won against variant A, kStatWonA is
// still 0 and B stays closed.
bool variantB() { return rollVariantB() && isUnlocked(kStatDefeats, 2.0f) && isUnlocked(kStatWonA, 1.0f); }
bool variantC()
{
    return rollVariantC() && isUnlocked(kStatDefeats, 3.0f) && isUnlocked(kStatWonA, 1.0f) &&
           isUnlocked(kStatWonB, 1.0f);
}

// Gives a test without parameters the signature that run conditions need. The test is a template
// argument because the condition carries no data of its own.
template <bool (*Test)()>
bool asRunTest(G::LevelLogicRunContext&)
{
    return Test();
}

bool longIntro(G::LevelLogicRunContext&) { return introIsLong(); }

// One spawn around the tracked players: count, the ring's nearest and
// farthest distance, its arc and the delay.
struct Spawn {
    const char* mpProfile;
    int32_t mCount;
    float mNear;
    float mFar;
    float mArc;
    float mDelay;
};

constexpr const char* kMiniMine = "*Profile_Nibbots_MiniMine_Punk*";
constexpr const char* kScout = "*Profile_Nibbots_Scout_Punk*";
constexpr const char* kRiotGuard = "*Profile_Nibbots_RiotGuard_Punk*";
constexpr const char* kMegaMine = "*Profile_Nibbots_MegaMine_Punk*";
constexpr const char* kHeavySupport = "*Profile_Nibbots_HeavySupport_Punk*";
constexpr const char* kLightSupport = "*Profile_Nibbots_LightSupport_Punk*";
constexpr const char* kPulser = "*Profile_Nibbots_Pulser_Punk*";
constexpr const char* kSlicer = "*Profile_Nibbots_Slicer_Punk*";
constexpr const char* kPolearm = "*Profile_GrimVelks_Polearm*";
constexpr const char* kMace = "*Profile_GrimVelks_Mace*";
constexpr const char* kAxe = "*Profile_GrimVelks_Axe*";
constexpr const char* kCrossbow = "*Profile_GrimVelks_Crossbow*";
constexpr const char* kVanguard = "*Profile_SuperSoldier_Vanguard_Punk*";
constexpr const char* kEnforcer = "*Profile_SuperSoldier_Enforcer_Punk*";
constexpr const char* kMark2 = "*Profile_SuperSoldier_Mark2_Punk*";
constexpr const char* kRatCarrier = "*Profile_Rats_Carrier*";
constexpr const char* kRatFeral = "*Profile_Rats_Feral*";

// Handed out by addProfiles(). Nothing ties this list to the spawns in buildAdds, so a profile
// newly used there has to be entered here as well to appear in it.
constexpr const char* kProfiles[] = {kMiniMine, kScout,    kRiotGuard, kMegaMine, kHeavySupport, kLightSupport,
                                     kPulser,   kSlicer,   kPolearm,   kMace,     kAxe,          kCrossbow,
                                     kVanguard, kEnforcer, kMark2,     kRatCarrier, kRatFeral};
constexpr uint32_t kProfileKeys[] = {kBossProfile, kVariantBProfile, kVariantCProfile};

// The Nibbots' and rats' ring: 4 (or `near`) to 10 all around.
Spawn nibbot(const char* profile, int32_t count, float near = 4.0f, float delay = 0.0f)
{
    // Callers give only what differs: nibbot(kRiotGuard, 1, 8.0f, 4.0f) is one guard at a distance
    // of 8 to 10 with a delay of 4, while nibbot(kMegaMine, 3) is three mines at 4 to 10 with no
    // delay.
    return {profile, count, near, 10.0f, 360.0f, delay};
}
// The fighters' and soldiers' arc: 120 degrees.
Spawn fighter(const char* profile) { return {profile, 1, 9.0f, 11.0f, 120.0f, 0.0f}; }
Spawn soldier(const char* profile) { return {profile, 1, 7.0f, 8.0f, 120.0f, 0.0f}; }

// The helper returns building blocks, while the flow is made of level-logic steps; behaviorList
// wraps the former so that a spawn can stand between other steps.
G::LevelLogicBlock* spawn(const Spawn& s)
{
    return RogueSteps::behaviorList(EncounterHelpers::spawnProfileNearTrackedPlayers(
        s.mpProfile, s.mCount, 0, s.mNear, s.mFar, s.mArc, s.mDelay, 0.0f));
}

G::BuildingBlockList spawns(std::initializer_list<Spawn> entries)
{
    StepList steps;
    for (const Spawn& s : entries)
        steps << spawn(s);
    return steps.take();
}

// An even chance, drawn each time the block runs.
G::BuildingBlockList either(G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    // Nesting shapes the odds: either(a, either(b, c)) gives a one half and b and c one quarter
    // each, since the inner coin is tossed only when the outer one falls that way.
    auto* coin = RogueSteps::inScratch<RandomChanceCondition>(G::makeFloatValue(0.5f));
    return only(RogueSteps::ifThenElse(coin, std::move(then), std::move(otherwise)));
}

// A staggered group: the mega mine has no delay, the scout and the riot guard have 2 and the mini
// mine 3. A new list is built on each call because the caller moves it away, and two requests use
// it.
G::BuildingBlockList fourNibbots()
{
    return spawns({nibbot(kMiniMine, 1, 4.0f, 3.0f), nibbot(kScout, 1, 4.0f, 2.0f), nibbot(kRiotGuard, 1, 4.0f, 2.0f),
                   nibbot(kMegaMine, 1)});
}

// Hangs the list on the node for the event `request`, so it runs whenever that event is raised on
// this logic and not when it is built.
void answer(G::CLevelLogic* logic, uint32_t request, G::BuildingBlockList&& list)
{
    RogueSteps::append(customNode(logic, request), RogueSteps::behaviorList(std::move(list)));
}

void answerAfterTrace(G::CLevelLogic* logic, uint32_t request, const char* text, G::BuildingBlockList&& list)
{
    G::LevelLogicCallback* node = customNode(logic, request);
    RogueSteps::append(node, RogueSteps::silentTrace(text));
    RogueSteps::append(node, RogueSteps::behaviorList(std::move(list)));
}

G::BuildingBlockList delayed(float seconds, G::BuildingBlockList&& list)
{
    StepList steps;
    steps << RogueSteps::delay(seconds) << RogueSteps::behaviorList(std::move(list));
    return steps.take();
}

// ---------------------------------------------------------------- the flow

// 1. The start: Ruzz, the met flag, the runs statistic, the hard room's
// adds and allies, the heroes' encounter start and camera, the intro.
void buildStart(G::CLevelLogic* logic, int32_t runsStarted)
{
    // The adds helper is called twice on purpose of the count: each call supplies a list of its
    // own, so a hard room gets two such groups besides the allies.
    StepList hard;
    hard << RogueSteps::behaviorList(EncounterHelpers::spawnBossAddsA(0, 0, -1.0f))
         << RogueSteps::behaviorList(EncounterHelpers::spawnBossAddsA(0, 0, -1.0f))
         << RogueSteps::instantiate(EncounterSteps::kMinibossAlliesName);
    // The short intro does not wait for its line: it raises kIntroDone straight after the intro
    // buff. The long one reaches the same event only through the line's callback.
    StepList shortIntro;
    shortIntro << Flow::dialogue(kLineIntroShort) << selectRuzz() << EncounterSteps::applyNamed("Buff_Boss_Ruzz_PlayIntro")
               << RogueSteps::clearSelection() << RogueSteps::raise(kIntroDone, false);
    // The boss is spawned first because later steps find him through the tracked set. The intro's
    // length is decided last, when the step runs, from the defeats counted at that moment, whereas
    // runsStarted was fixed when the logic was built.
    StepList steps;
    steps << RogueSteps::silentTrace("RuzzTheChopper instantiated")
          << RogueSteps::behaviorList(EncounterHelpers::spawnMinibossAtA(kSetRuzz, kBossProfile, true, 0))
          << Flow::setNarrativeFlag(kFlagMet)
          << RogueSteps::setPlayerStat(kStatRunsAtEncounter, 0, 0, float(runsStarted))
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), hard.take())
          << RogueSteps::selectFiltered(&ActorFilters::roomEncounterFilter)
          << RogueSteps::buffEvent(EncounterIds::LevelLogic_RoomEncounter_Start) << EncounterSteps::applyNamed("Buff_Boss_Camera_Mid")
          << RogueSteps::clearSelection()
          << TutorialSteps::ifRun<&longIntro>(only(RogueSteps::raise(kIntroLong, false)), shortIntro.take());
    setList(customNode(logic, EncounterIds::LevelLogic_OnInstantiated), steps);
}

// 2 and 3. The long intro and the intro's end.
void buildIntro(G::CLevelLogic* logic)
{
    // Ruzz is selected again after the pause because the selection was emptied before it. The node
    // raises nothing itself at its end: the flow goes on when the line reports that it is over and
    // raiseIntroDone raises kIntroDone.
    StepList intro;
    intro << selectRuzz() << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe") << RogueSteps::clearSelection()
          << RogueSteps::raise(kNarrativePauseOn, true) << RogueSteps::delay(1.0f) << selectRuzz()
          << EncounterSteps::applyNamed("Buff_Boss_Ruzz_PlayIntro") << RogueSteps::clearSelection()
          << Flow::say(kLineIntroLong, &raiseIntroDone, kIntroDone);
    setList(customNode(logic, kIntroLong), intro);

    // Both intros end here. The picker is raised last, after the intro buff and the look-at buff
    // are cancelled and the selection is empty, so the variant starts from a clean state.
    StepList done;
    done << selectRuzz() << TutorialSteps::cancelBuff("Buff_Boss_Ruzz_PlayIntro") << RogueSteps::clearSelection()
         << RogueSteps::raise(kNarrativePauseOff, true) << selectRuzz()
         << TutorialSteps::cancelBuff("Buff_EveryoneLookAtMe") << RogueSteps::clearSelection()
         << RogueSteps::raise(kPickVariant, false);
    setList(customNode(logic, kIntroDone), done);
}

// Leaves Ruzz selected. It is built anew for each use because the list is moved into its branch,
// and the picker needs it twice: as the setting's direct choice and as the end of the variant
// chain.
G::BuildingBlockList defaultVariant()
{
    StepList steps;
    steps << EncounterSteps::response(hashFnv1a("Miniboss_Ruzz")) << selectRuzz()
          << EncounterSteps::applyNamed("Buff_Boss_Ruzz_Variant_Default");
    return steps.take();
}

struct Variant {
    // Counted for the heroes as soon as the variant is chosen, so it also grows in fights that are
    // lost.
    uint32_t mStarted;
    const char* mpResponse;
    const char* mpBuff;
    // The level variable that carries the choice to buildDefeat, which credits the matching win
    // when it finds 1 there.
    uint32_t mPlayed;
    // Whether the list ends with Ruzz selected, as the default variant does, or with an empty
    // selection.
    bool mbReselect;
};
// Addressed by position in buildPicker: 0 is A, 1 is B and 2 is C. The rows have to keep this
// order to stay matched with their tests.
constexpr Variant kVariants[] = {
    {kStatStartedA, "Miniboss_Ruzz_VariantA", "Buff_Boss_Ruzz_Variant_A", kVariantAPlayed, true},
    {kStatStartedB, "Miniboss_Ruzz_VariantB", "Buff_Boss_Ruzz_Variant_B", kVariantBPlayed, false},
    {kStatStartedC, "Miniboss_Ruzz_VariantC", "Buff_Boss_Ruzz_Variant_C", kVariantCPlayed, true},
};

G::BuildingBlockList variantList(const Variant& v)
{
    StepList steps;
    // The heroes leave the selection before Ruzz joins it: the variant's
    // buff is his alone.
    steps << selectPlayers() << countStat(v.mStarted) << EncounterSteps::response(hashFnv1a(v.mpResponse))
          << RogueSteps::clearSelection() << selectRuzz() << EncounterSteps::applyNamed(v.mpBuff)
          << RogueSteps::setLevelInt(v.mPlayed, 1) << RogueSteps::clearSelection();
    if (v.mbReselect)
        steps << RogueSteps::clearSelection() << selectRuzz();
    return steps.take();
}

// Progress read once in build() and passed by value, so the boosts are settled before the
// encounter begins.
struct EarlierBosses {
    bool mZorva;
    bool mTwins;
    bool mMorthane;
};

// 4. The variant picker. The post-boss boosts go on the boss here, the
// first point at which he surely exists, before his variant or hard mode.
void buildPicker(G::CLevelLogic* logic, const EarlierBosses& earlier)
{
    // The chain is put together from the inside out, because each list becomes the else branch of
    // the one before it. At run time A is tested first, B only if A refuses, then C, and the
    // default remains. With minimum rolls of 0.75 for A and 0.5 for B, even draws and all progress
    // met, A comes up in 1/4 of the fights and B in 3/4 times 1/2, or 3/8.
    StepList chainC;
    chainC << TutorialSteps::ifRun<&asRunTest<&variantC>>(variantList(kVariants[2]), defaultVariant());
    StepList chainB;
    chainB << TutorialSteps::ifRun<&asRunTest<&variantB>>(variantList(kVariants[1]), chainC.take());
    StepList chain;
    chain << TutorialSteps::ifRun<&asRunTest<&variantA>>(variantList(kVariants[0]), chainB.take());
    StepList plain;
    // mbDefaultVariant is read while building, but the rolls read tuning() each time they are
    // made. A changed roll therefore counts at the next pick, and a changed default only in a
    // logic built afterwards.
    plain << RogueSteps::ifThenElse(frozen(tuning().mbDefaultVariant), defaultVariant(), chain.take());
    // Hard mode replaces the variants altogether: no played variable is set, so a win there is
    // credited to kStatWonHard and to none of A, B or C.
    StepList hard;
    hard << selectRuzz() << EncounterSteps::applyNamed(Ruzz::kHardMode) << EncounterSteps::response(hashFnv1a("Miniboss_Ruzz_Hard"));

    // The played variables go to 0 before the choice, so that the defeat credits only the variant
    // picked in this pass.
    StepList steps;
    steps << RogueSteps::setLevelInt(kVariantAPlayed, 0) << RogueSteps::setLevelInt(kVariantBPlayed, 0)
          << RogueSteps::setLevelInt(kVariantCPlayed, 0) << selectRuzz()
          << RogueSteps::ifThen(frozen(earlier.mZorva), only(EncounterSteps::applyNamed("Buff_Boss_Ruzz_PostZorva")))
          << RogueSteps::ifThen(frozen(earlier.mTwins), only(EncounterSteps::applyNamed("Buff_Boss_Ruzz_PostTW")))
          << RogueSteps::ifThen(frozen(earlier.mMorthane), only(EncounterSteps::applyNamed("Buff_Boss_Ruzz_PostMorthane")))
          << RogueSteps::clearSelection()
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), plain.take());
    setList(customNode(logic, kPickVariant), steps);
}

// 5 and 6. A hero ready late gets the bar while Ruzz lives; the bar's close.
void buildHealthBar(G::CLevelLogic* logic)
{
    // The living test works on the selection, so Ruzz has to be selected first. Once everyone in
    // the set is dead, a hero who becomes ready gets no bar.
    StepList ready;
    ready << selectRuzz() << TutorialSteps::ifRun<&selectionHasLiving>(only(EncounterSteps::setupBossHealth()));
    setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), ready);

    // Lets the bar be closed by event from elsewhere; the defeat raises this event too.
    StepList close;
    close << selectRuzz() << EncounterSteps::closeBossHealth() << RogueSteps::clearSelection();
    setList(customNode(logic, kCloseHealthBar), close);
}

// 7. The defeat.
void buildDefeat(G::CLevelLogic* logic)
{
    // The statistics act on the selected heroes, so all of them, the conditional ones included,
    // stand between selectPlayers and the next clearSelection. Beating variant B in a normal room
    // adds 1 to kStatMinibossDefeats, kStatDefeats and kStatWonB. The node ends with the outro
    // line, whose callback raises kOutroDone; the boss is not let go before that.
    StepList steps;
    steps << RogueSteps::raise(kDefeated, true) << Flow::dialogue(kLineDefeat) << selectPlayers()
          << countStat(kStatMinibossDefeats) << countStat(kStatDefeats)
          << Flow::setNarrativeFlag(kFlagBeaten)
          << RogueSteps::ifThen(levelIsSet(kVariantAPlayed), only(countStat(kStatWonA)))
          << RogueSteps::ifThen(levelIsSet(kVariantBPlayed), only(countStat(kStatWonB)))
          << RogueSteps::ifThen(levelIsSet(kVariantCPlayed), only(countStat(kStatWonC)))
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(countStat(kStatWonHard)))
          << RogueSteps::clearSelection() << RogueSteps::behaviorList(SloMo::bossVictoryBlocks())
          << RogueSteps::clearSelection() << selectRuzz() << EncounterSteps::closeBossHealth()
          << RogueSteps::clearSelection() << RogueSteps::raise(kCloseHealthBar, false)
          << Flow::say(kLineOutro, &raiseOutroDone, kOutroDone);
    setList(G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, kSetRuzz), steps);
}

// 8. The outro's end: the mini-boss end, the boss let go (his death
// sequence waits for the marker before he sinks and is removed), the
// encounter's end.
void buildOutro(G::CLevelLogic* logic)
{
    // kDefeated goes out a second time here, after the one at the defeat, so its listeners must
    // bear a repeat. destroyThis stands last because it ends the logic that owns these nodes.
    StepList steps;
    steps << EncounterSteps::selectActorOfInterest() << RogueSteps::raise(kDefeated, true)
          << RogueSteps::raise(kNarrativePauseOff, true)
          << RogueSteps::behaviorList(EncounterHelpers::endOnMinibossesDefeated(kSetRuzz))
          << RogueSteps::clearSelection() << selectRuzz() << EncounterSteps::applyNamed("Buff_Boss_Narrative_TeleportOut")
          << RogueSteps::clearSelection() << RogueSteps::raise(kEncounterEnded, true) << RogueSteps::destroyThis();
    setList(customNode(logic, kOutroDone), steps);
}

// 9. The adds.
void buildAdds(G::CLevelLogic* logic)
{
    // The variant's extra actors are spawned into Ruzz's own tracked set and not as ordinary adds:
    // the defeat node waits for the whole set, so the fight goes on until they are dead as well.
    answer(logic, Ruzz::kVariantBStarted, EncounterHelpers::spawnMinibossAtA(kSetRuzz, kVariantBProfile, true, 0));
    answer(logic, Ruzz::kVariantCStarted, EncounterHelpers::spawnMinibossAtA(kSetRuzz, kVariantCProfile, true, 0));
    // Two levels of coins give each of the four packs one quarter; the mega mines come in threes,
    // the others in pairs.
    answer(logic, Ruzz::kAddsNibbotPack,
           either(either(spawns({nibbot(kMiniMine, 2)}), spawns({nibbot(kScout, 2)})),
                  either(spawns({nibbot(kRiotGuard, 2)}), spawns({nibbot(kMegaMine, 3)}))));
    answer(logic, Ruzz::kAddsMiniMineScout, either(spawns({nibbot(kMiniMine, 1)}), spawns({nibbot(kScout, 1)})));
    answerAfterTrace(logic, Ruzz::kAddsRiotGuard, "RuzzAdds_RiotGuard",
                     delayed(0.25f, spawns({nibbot(kRiotGuard, 1, 8.0f, 4.0f)})));
    answerAfterTrace(logic, Ruzz::kAddsMegaMines, "RuzzAdds_MegaMines", spawns({nibbot(kMegaMine, 3)}));
    {
        // The two waits add up: the riot guard's step starts after 0.25 seconds and the heavy
        // support's no earlier than 0.5, and each spawn then has its own delay of 2 or 4.
        StepList support;
        support << RogueSteps::delay(0.25f) << spawn(nibbot(kRiotGuard, 1, 4.0f, 2.0f)) << RogueSteps::delay(0.25f)
                << spawn(nibbot(kHeavySupport, 1, 8.0f, 4.0f));
        answerAfterTrace(logic, Ruzz::kAddsRiotGuardSupport, "RuzzAdds_RiotGuardSupport", support.take());
    }
    // The polearm comes up half of the time, the mace and the axe a quarter each. The super
    // soldiers below are weighted the same way, with the vanguard as the frequent one.
    answer(logic, Ruzz::kAddsGrimVelkMelee,
           either(spawns({fighter(kPolearm)}), either(spawns({fighter(kMace)}), spawns({fighter(kAxe)}))));
    answer(logic, Ruzz::kAddsGrimVelkCrossbow, spawns({fighter(kCrossbow)}));
    answer(logic, Ruzz::kAddsSuperSoldier,
           either(spawns({soldier(kVanguard)}), either(spawns({soldier(kEnforcer)}), spawns({soldier(kMark2)}))));

    // The requests nothing raises.
    {
        // The largest wave, 5 + 3 + 3 + 5 = 16 Nibbots, spread out by growing delays of 3, 8, 12
        // and 20.
        StepList wave;
        // The spawn count starts from 0; each spawn writes its own.
        wave << RogueSteps::setLevelInt(EncounterHelperIds::kScriptVar_EncounterBuilder_SpawnCount, 0)
             << RogueSteps::behaviorList(spawns({nibbot(kMiniMine, 5, 4.0f, 3.0f), nibbot(kScout, 3, 4.0f, 8.0f),
                                                 nibbot(kPulser, 3, 8.0f, 12.0f), nibbot(kSlicer, 5, 8.0f, 20.0f)}));
        answer(logic, kUnraisedRequests[0], wave.take());
    }
    answerAfterTrace(logic, kUnraisedRequests[1], "RuzzAdds_LightSupport",
                     delayed(0.35f, spawns({nibbot(kLightSupport, 1, 8.0f, 4.0f)})));
    answer(logic, kUnraisedRequests[2], either(spawns({nibbot(kMiniMine, 1)}), spawns({nibbot(kMiniMine, 1)})));
    answer(logic, kUnraisedRequests[3], fourNibbots());
    {
        // The four Nibbots of the request before plus one rat of each kind, six spawns in all.
        StepList rats;
        rats << RogueSteps::behaviorList(fourNibbots())
             << RogueSteps::behaviorList(spawns({nibbot(kRatCarrier, 1), nibbot(kRatFeral, 1)}));
        answer(logic, kUnraisedRequests[4], rats.take());
    }
}

// 10. A finished croak may be followed by a line.
void buildCroakLine(G::CLevelLogic* logic)
{
    StepList steps;
    steps << Flow::dialogue(kLineCroak);
    setList(customNode(logic, Ruzz::kCroakFinished), steps);
}

// A report that the line is not over raises nothing, so the flow stays where it is until a call
// with true arrives.
void raiseIfOver(bool lineOver, uint32_t event)
{
    if (lineOver)
        ComponentTriggers::raiseOnAll(event, nullptr);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // C++ does not fix the order in which globals of different source files are initialised,
        // so the game's statics are set up explicitly before the definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
UnitLinker gLinker;

} // namespace

Tuning& tuning()
{
    // A copy of kTuning made on the first call and kept for the rest of the program. It is
    // returned by reference, so a caller's change is seen by later rolls while the constant keeps
    // its defaults.
    static Tuning live = kTuning;
    return live;
}

// Each call makes a new draw when the variant is enabled, so two calls in a row can disagree; a
// decision has to ask once and keep the answer.
bool rollVariantA() { return rollPasses(tuning().mVariants[0]); }
bool rollVariantB() { return rollPasses(tuning().mVariants[1]); }
bool rollVariantC() { return rollPasses(tuning().mVariants[2]); }

// The limit itself still counts as long: if it were 2, the intro would be long at 2 defeats and
// short from 3 on.
bool introIsLong() { return PlayerProgression::attribute(kStatDefeats) <= kLongIntroDefeats; }

// The first parameter is there only for the callback's signature.
void raiseIntroDone(void*, bool lineOver) { raiseIfOver(lineOver, kIntroDone); }
void raiseOutroDone(void*, bool lineOver) { raiseIfOver(lineOver, kOutroDone); }

// Both spans refer to constant tables with static lifetime, so callers may keep them.
std::span<const char* const> addProfiles() { return kProfiles; }
std::span<const uint32_t> profileKeys() { return kProfileKeys; }

std::span<const G::DefinitionListNode> links() { return gLinks; }

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Read once per build, before the nodes are made; the picker turns these answers into constant
    // conditions.
    const EarlierBosses earlier{isUnlocked(kStatPostZorva, 1.0f), isUnlocked(kStatPostTW, 1.0f),
                                isUnlocked(kStatPostMorthane, 1.0f)};
    // The attribute is a float and is cut to a whole number, 12.9 to 12, before buildStart stores
    // it in the statistic as 12.0.
    buildStart(logic, truncateToInt(PlayerProgression::attribute(kAttributeRunsStarted)));
    buildIntro(logic);
    buildPicker(logic, earlier);
    buildHealthBar(logic);
    buildDefeat(logic);
    buildOutro(logic);
    buildAdds(logic);
    buildCroakLine(logic);
}

} // namespace Kiv::Solvane::RuzzEncounter
