/*
 * Places heroes and non-player characters in the lair. Builders assemble step lists that run
 * later, when a hero becomes ready or a custom event arrives, so presence tests are answered at
 * run time while layouts are drawn from the manifest at build time. A spawned actor joins the
 * selection, the following steps act on that selection, and a clear ends each group. The two rule
 * sets share the arrival nodes, and a pending flag in the level's variables decides who starts the
 * welcome and whether standing heroes are placed again.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <array>
#include <cstdio>
#include <span>

namespace Kiv::Solvane::LairHelpers {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Applies a buff with its defaults plus a tag in the fourth integer parameter. The tag is an
// unsigned hash stored in a signed value; the cast keeps its 32 bits, so large hashes appear
// negative there.
G::LevelLogicBlock* tagged(const char* buff, uint32_t tag)
{
    G::ApplyBuffParams params = applyDefaults(hashFnv1a(buff));
    params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
    return create("LB_ApplyBuff", &params);
}

// The protection pair and the NPC marker on the selection.
void appendProtection(StepList& steps, Tags& tags, uint32_t invulnerableTag = 0)
{
    // Without a fixed tag this takes two consecutive numbers from the counter, the first for
    // intangibility. With a fixed tag it takes one. Zero stands for "no fixed tag", so it cannot
    // be passed as a tag itself.
    steps << tagged("Buff_Intangibility", tags.take())
          << tagged("Buff_Invulnerability", invulnerableTag ? invulnerableTag : tags.take())
          << TutorialSteps::applyBuff(kBuffLairNpc);
}

G::LevelLogicBlock* selectTarget()
{
    G::ActorOfInterestParams params;
    return create("LB_SelectActorOfInterest", &params);
}

// "LB_SpawnActor" of the NPC archetype, the new actor joining the selection.
G::LevelLogicBlock* spawnNpc(const char* definition, const G::TypedValue32& locator, uint32_t name)
{
    // The locator is a typed value, so callers can pass a fixed spot or one that a callback
    // supplies. A name of 0 leaves the hashed name unset. Because the actor joins the selection,
    // the caller must clear it before spawning someone who should not share the next steps.
    G::LevelSpawnActorParams params;
    params.setActor(kNpcArchetype, definition);
    params.spawnAtLocator(locator);
    if (name)
        params.setHashedName(G::makeIntValue(static_cast<int32_t>(name)));
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

// A plain condition of the game's state.
class Holds : public G::BlockCondition {
public:
    explicit Holds(bool (*test)()) : mpTest(test) {}
    // The test runs when the block is evaluated, not when the list is built, so a hero who joins
    // later is still taken into account. A null test counts as false.
    bool evaluate(G::LevelLogicRunContext&) override { return mpTest && mpTest(); }
    using G::BlockCondition::evaluate;
    bool (*mpTest)();
};
G::BlockCondition* holds(bool (*test)()) { return inScratch<Holds>(test); }

bool isSecondDragonStepDue() { return isSecondDragonDue(); }
bool isDreamerStepDue() { return isFirstDreamerDue(); }
bool isArtifactStepDue() { return Tutorial::needsArtifactTutorial(); }
bool allScenesSeen() { return sceneCounterAbove(7); }

// ---- arrival ------------------------------------------------------------------------

// A hero by its two symbols (and the game's hero table, which names the
// fifth and sixth heroes by symbols of its own).
struct SpotRow {
    uint32_t mSymbol;
    uint32_t mAltSymbol;
    HeroPredicates::Hero mHero;
    uint32_t mSpot;
};

// Tests whether the first selected actor is the row's hero; further selected actors are ignored.
// Either symbol or the hero table is enough for a match, and an empty selection or an entry that
// is not an actor gives false. The arriving hero must therefore be selected before this condition
// is evaluated.
class SelectedIsHero : public G::BlockCondition {
public:
    explicit SelectedIsHero(const SpotRow& row) : mRow(row) {}
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        G::CActor* first =
            context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0)) : nullptr;
        if (!first)
            return false;
        return first->mDefinitionId == mRow.mSymbol || first->mDefinitionId == mRow.mAltSymbol ||
               HeroPredicates::actorIsHero(first, mRow.mHero);
    }
    using G::BlockCondition::evaluate;
    // Kept as a copy: the rows are a local array of addArrivalNodes and are gone by the time the
    // condition is evaluated.
    SpotRow mRow;
};

// "LB_RespawnActor" at the spot: a hero who is defeated or not yet in play
// comes into play there.
G::LevelLogicBlock* respawnAtSpot(uint32_t spot)
{
    G::RespawnParams params;
    params.atLevelLocator(G::makeIntValue(static_cast<int32_t>(spot)));
    params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

G::LevelLogicBlock* welcome()
{
    G::ResponseTriggerParams params(kWelcomeConcept);
    params.mPreQueryCallback.mpfn = &ResponseFacts::collect;
    params.mCompletionCallback.mpfn = &onWelcomeDialogue1Finished;
    // The completion callback carries the chain on after a line that plays, and this event does so
    // when the response fails. Without it a failed response would leave the later welcome steps
    // waiting.
    params.setFailEvent(G::makeIntValue(static_cast<int32_t>(LogicEvent_LairWelcomeStep1Done)));
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}


// Adds the node that runs when the welcome is done and picks an extra tutorial. The lists are
// built from the innermost branch outwards because take() hands a list's steps to the branch that
// encloses it. If both the dragon and the dreamer are due, the dragon test comes first and the
// dreamer is not even asked.
void addExtraTutorialNode(G::CLevelLogic* logic)
{
    StepList dragon;
    // This branch and the dreamer branch make no selection of their own: their buffs go to the
    // heroes selected at the start of the node. The level variable is raised before the one second
    // pause, so it already reads 1 while the buff is still to come.
    dragon << silentTrace("[EXTRA TUTORIAL] Engage with Second Dragon!")
           << setLevelInt(kScriptVar_ExtraTutorial_SecondDragonActive, 1) << delay(1.0f)
           << TutorialSteps::applyBuff("Buff_ExtraTutorial_SecondDragon");
    StepList dreamer;
    dreamer << silentTrace("[EXTRA TUTORIAL] Engage with First Dreamer!")
            << setLevelInt(kScriptVar_ExtraTutorial_DreamerActive, 1) << delay(1.0f)
            << TutorialSteps::applyBuff("Buff_ExtraTutorial_Dreamer");
    StepList artifact;
    artifact << TutorialSteps::selectHeroes()
             << silentTrace("[EXTRA TUTORIAL] Engage with First Artifact via rogue enter !")
             << setLevelInt(kScriptVar_ExtraTutorial_ArtifactActive, 1) << delay(1.0f)
             << TutorialSteps::applyBuff("Buff_ExtraTutorial_Artifact") << clearSelection();
    // At most one step starts per welcome chain: the dragon step, else the
    // dreamer step, else the artifact step.
    StepList artifactBranch;
    artifactBranch << ifThen(holds(&isArtifactStepDue), artifact.take());
    StepList notDragon;
    notDragon << ifThenElse(holds(&isDreamerStepDue), dreamer.take(), artifactBranch.take());
    StepList steps;
    steps << silentTrace("[EXTRA TUTORIAL] NEW PLACE FOR THE CHECK") << TutorialSteps::selectHeroes()
          << TutorialSteps::cancelBuff("Buff_HideHeroIndicator")
          << ifThenElse(holds(&isSecondDragonStepDue), dragon.take(), notDragon.take());
    onCustom(logic, LogicEvent_OnLairWelcomeDone, steps);
}

} // namespace

// Hashes the owner's text, a colon and the running number, then moves the number on: with owner
// "A" and the number at 3, the tag is the hash of "A:3" and the next one uses 4. The same owner
// and the same order of calls give the same tags again, so inserting a call shifts the later ones.
// The number comes last and the text is cut at 159 characters, so owner names must stay well below
// that.
uint32_t Tags::take()
{
    char text[160];
    std::snprintf(text, sizeof text, "%s:%u", mpOwner ? mpOwner : "", static_cast<unsigned>(mNext++));
    return hashFnv1a(text);
}

G::LevelLogicBlock* applyTagged(const char* buff, uint32_t tag) { return tagged(buff, tag); }

// Spawns without a hashed name and without the protection buffs. The new actor stays selected, and
// the caller decides what to apply to it and when to clear.
G::LevelLogicBlock* spawnCharacterAt(const char* definition, uint32_t spot)
{
    return spawnNpc(definition, G::makeIntValue(static_cast<int32_t>(spot)), 0);
}

G::BlockCondition* holdsTrue(bool (*test)()) { return holds(test); }

// Runs the given swap, then raises the same hero counter that the arrival node raises, and
// respawns the local players where they stand. The players are selected only after the swap, so
// the respawn acts on the actors they have by then. The swap list is moved from and must not be
// used again by the caller.
void appendCountedSwap(StepList& steps, G::BuildingBlockList&& swap)
{
    G::RespawnParams inPlace;
    inPlace.setReviveFlag();
    steps << behaviorList(static_cast<G::BuildingBlockList&&>(swap)) << addLevelInt(kScriptVar_HeroesPresent, 1)
          << callback(&PlayerProgression::applyToLocalHero) << callback(&Tutorial::selectLocalPlayers)
          << create("LB_RespawnActor", &inPlace) << clearSelection();
}

// Adds the node that receives an arriving hero, and the extra tutorial node. The spots are six
// plain integers, so swapped arguments compile without complaint: Jexamunde's spot comes before
// Yuskavarin's here, while the rows below list them the other way round.
void addArrivalNodes(G::CLevelLogic* logic, uint32_t zevrakinSpot, uint32_t praxtonSpot, uint32_t jexamundeSpot,
                     uint32_t yuskavarinSpot, uint32_t fifthSpot, uint32_t sixthSpot)
{
    using HeroPredicates::Hero;
    const SpotRow rows[] = {
        {hashFnv1a("*Zevrakin*"), kZevrakinAltSymbol, Hero::kZevrakin, zevrakinSpot},
        {hashFnv1a("*Praxton*"), kPraxtonAltSymbol, Hero::kPraxton, praxtonSpot},
        {hashFnv1a("*Yuskavarin*"), kYuskavarinAltSymbol, Hero::kYuskavarin, yuskavarinSpot},
        {hashFnv1a("*Jexamunde*"), kJexamundeAltSymbol, Hero::kJexamunde, jexamundeSpot},
        {kFifthHeroSymbol, kFifthHeroAltSymbol, Hero::kUlveyDorsk, fifthSpot},
        {kSixthHeroSymbol, kSixthHeroAltSymbol, Hero::kKettlejaw, sixthSpot},
    };
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    if (ready) {
        append(ready, addLevelInt(kScriptVar_HeroesPresent, 1));
        // The progression callback, the hero tests and the respawn that follow work on this
        // selection, so it has to come before them.
        append(ready, selectTarget());
        append(ready, callback(&PlayerProgression::applyToHero));
        // Each row becomes a separate test rather than an else chain. A hero who matches no row is
        // not moved, and one who matched two rows would be respawned twice, so the symbols of
        // different rows must stay distinct.
        for (const SpotRow& row : rows) {
            StepList place;
            place << respawnAtSpot(row.mSpot);
            append(ready, ifThen(inScratch<SelectedIsHero>(row), place.take()));
        }
        // The run's coin counters start at zero in the lair.
        append(ready, setPlayerStat(0, 0, 0, 0.0f));
        append(ready, setPlayerStat(1, 0, 0, 0.0f));
        // Our lair lets every hero use the stations at level 1: the artifact
        // cabinet (which the artifact step of the extra tutorial sends a
        // fresh player to) opens from that level; a break room's cabinet
        // asks for 2, which the lair does not give.
        append(ready, setPlayerValue(3, PlayerInfo::kStationLevelKey, 1.0f));
        append(ready, delay(0.1f));
        append(ready, clearSelection());
        // From here the selection is the heroes rather than the arriving actor, for the appearance
        // effect and the aggregate. It is cleared and set back to the arriving actor before the
        // fade.
        append(ready, TutorialSteps::selectHeroes());
        StepList appear;
        appear << TutorialSteps::applyBuff(kNarrativeSpawnEffect, kNarrativeSpawnSeconds);
        // This test has to stay ahead of the greeting, which lowers the flag at the end of the
        // node. In the opposite order the first arrival would start the welcome without the
        // appearance effect.
        append(ready, ifThen(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1), appear.take()));
        append(ready, callback(&PlayerProgression::aggregate));
        append(ready, clearSelection());
        append(ready, selectTarget());
        append(ready, TutorialSteps::applyBuff("Buff_Transition_Fade"));
        // Only the first hero of a visit starts the welcome chain; a line
        // that cannot play raises its done event at once.
        StepList greet;
        greet << welcome() << setLevelInt(kScriptVar_LairWelcomePending, 0);
        append(ready, ifThen(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1), greet.take()));
    }
    // Outside the check above, so the tutorial node is added even if the arrival node could not be
    // created.
    addExtraTutorialNode(logic);
}


// ---- the NPC manifest ----------------------------------------------------------------

namespace {

DesignRecord findManifest()
{
    const Kiv::Gameplay::DefinitionPools* pools = G::getDefinitionPools();
    if (!pools)
        return {};
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(0, hashFnv1a(kManifest), &type);
    return DesignRecord::ofType(data, type, DesignTypes::gLairNpcManifest.value);
}

// The manifest's entry of the key; empty without the manifest or the entry.
DesignRecord findEntry(uint32_t key)
{
    const DesignRecord manifest = findManifest();
    // A missing manifest gives an empty record with a count of 0, so the loop is skipped and the
    // empty result below covers that case too. If two entries share a key, the first one wins.
    const uint32_t count = manifest.listCount(LairNpcManifestLayout::kEntries);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord entry(manifest.listAt(LairNpcManifestLayout::kEntries, i), LairNpcDefLayout::kSize);
        if (entry.isValid() && entry.readU32(LairNpcDefLayout::kKey) == key)
            return entry;
    }
    return {};
}

// The entry's layout, or an empty record with one Warning naming the key
// when the entry or its layouts are missing.
DesignRecord layoutOf(uint32_t key, bool drawn)
{
    const DesignRecord entry = findEntry(key);
    const uint32_t count = entry.listCount(LairNpcDefLayout::kLayouts);
    // A count of 0 covers a missing manifest, a missing entry and an entry without layouts.
    // Returning here also keeps the modulo below from dividing by zero.
    if (count == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "LairNpcManifest: no layouts for the character 0x%08x; nobody placed",
                static_cast<unsigned>(key));
        return {};
    }
    // The draw is made unsigned before the modulo, so the index stays between 0 and count - 1: a
    // draw of 7 over 3 layouts gives index 1. Without a draw the first layout is used and no
    // random number is consumed.
    const uint32_t index = drawn ? static_cast<uint32_t>(Kiv::Base::drawRandom()) % count : 0u;
    return DesignRecord(entry.listAt(LairNpcDefLayout::kLayouts, index), LairNpcCharacterLayoutLayout::kSize);
}

// Calls `each` with every character of the layout (actor symbol, locator
// name), skipping those without an actor.
template <class Each>
void forEachCharacter(const DesignRecord& layout, Each each)
{
    const uint32_t count = layout.listCount(LairNpcCharacterLayoutLayout::kCharacters);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord character(layout.listAt(LairNpcCharacterLayoutLayout::kCharacters, i),
                                     LairNpcCharacterRecordLayout::kSize);
        const char* actor = character.readText(LairNpcCharacterRecordLayout::kActor);
        if (!actor || !*actor)
            continue;
        const char* locator = character.readText(LairNpcCharacterRecordLayout::kLocator);
        // A missing locator is passed on as empty text, so the callback can use both pointers
        // without a null check.
        each(actor, locator ? locator : "");
    }
}

G::LevelLogicBlock* queueAbility(const char* name)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = hashFnv1a(name);
    return create("LB_QueueAbility", &params);
}

} // namespace

// Builds the steps that place one character group from the manifest. The layout is drawn here,
// while building, so running the same list again places the same layout. Each actor of the group
// gets the key as its hashed name. With no layout the result is an empty list.
G::BuildingBlockList buildNpcLayout(uint32_t key, const char* owner)
{
    StepList steps;
    Tags tags{owner};
    forEachCharacter(layoutOf(key, true), [&](const char* actor, const char* locator) {
        // Spawning selects the actor, protection and the interaction branch apply to it, and the
        // clear ends its turn. Without that clear the next character's buffs would also land on
        // this one.
        steps << spawnNpc(actor, G::makeIntValue(static_cast<int32_t>(hashFnv1a(locator))), key);
        appendProtection(steps, tags);
        steps << behaviorList(Interactables::buildNpcOrShopBranch(0)) << clearSelection();
    });
    return steps.take();
}

// Differs from buildNpcLayout in three ways: the first layout is used rather than a drawn one, the
// locators in the manifest are ignored, and an idle ability is queued before the interaction
// branch.
G::BuildingBlockList buildFifthHeroLayout(const char* owner)
{
    StepList steps;
    Tags tags{owner};
    G::TypedValue32 spot;
    // The spot comes from a callback instead of a fixed name, so it can follow the stage. The
    // characters of the layout share this one value and therefore the same spot.
    spot.setCallback(&fifthHeroSpotForStage);
    const uint32_t key = hashFnv1a(kFifthHeroKey);
    forEachCharacter(layoutOf(key, false), [&](const char* actor, const char*) {
        steps << spawnNpc(actor, spot, key);
        appendProtection(steps, tags);
        steps << queueAbility(kFifthHeroIdle) << behaviorList(Interactables::buildNpcOrShopBranch(0))
              << clearSelection();
    });
    return steps.take();
}

namespace {

// The standing heroes of a narrative visit: who, as what, where.
struct StandingRow {
    bool (*mpPresent)();
    const char* mpActor;
    uint32_t mSpot;
};
// Ilvra and Kettlejaw are left out on purpose of this shared table: buildNarrativeStaging spawns
// them itself, and the later rebuild for a newcomer uses just these rows.
constexpr StandingRow kStanding[] = {
    {&isYuskavarinPresent, "*Yuskavarin_HomelairStanding*", kYuskavarinSpot},
    {&isZevrakinPresent, "*Zevrakin_HomelairStanding*", kZevrakinSpot},
    {&isPraxtonPresent, "*Praxton_HomelairStanding*", kPraxtonSpot},
    {&isJexamundePresent, "*Jexamunde_HomelairStanding*", kJexamundeSpot},
    {&isFifthHeroPresent, "*UlveyDorsk_HomelairStanding*", kFifthHeroSpot},
};

// Each absent standing hero spawned at its spot, joining the selection.
void appendStandingHeroes(StepList& steps)
{
    // The empty first branch means that nothing is spawned for a hero a player already has. No
    // clear follows, so the spawned actors pile up in the selection and the caller can track and
    // buff them together.
    for (const StandingRow& row : kStanding) {
        StepList spawn;
        spawn << spawnNpc(row.mpActor, G::makeIntValue(static_cast<int32_t>(row.mSpot)), 0);
        steps << ifThenElse(holds(row.mpPresent), G::BuildingBlockList{}, spawn.take());
    }
}

} // namespace

// Clears the lair of its characters and stages the narrative scene. The selection is emptied after
// the old characters are destroyed and then kept through the spawns, so the protection near the
// end reaches the whole group at once.
G::BuildingBlockList buildNarrativeStaging(const char* owner)
{
    Tags tags{owner};
    StepList steps;
    steps << instantiate(kPlaqueHide) << selectFiltered(&lairNpcs) << TutorialSteps::destroySelected()
          << clearSelection();
    appendStandingHeroes(steps);
    StepList appear;
    appear << TutorialSteps::applyBuff(kNarrativeSpawnEffect, kNarrativeSpawnSeconds);
    // Tracking happens before Ilvra and Kettlejaw are spawned, so the tracked list holds the
    // standing heroes without those two. When a newcomer triggers the rebuild, the tracked actors
    // are destroyed and placed again while Ilvra and Kettlejaw stay. Moving the tracking further
    // down would remove them with no step to bring them back.
    steps << ifThen(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1), appear.take())
          << TutorialSteps::track(kListStagedHeroes) << TutorialSteps::applyBuff(kBuffLairNpc);
    StepList ilvra;
    ilvra << spawnNpc("*Ilvra*", G::makeIntValue(static_cast<int32_t>(kIlvraSpot)), 0);
    steps << ifThenElse(holds(&isIlvraPresent), G::BuildingBlockList{}, ilvra.take());
    StepList kettlejaw;
    kettlejaw << spawnNpc("*Kettlejaw*", G::makeIntValue(static_cast<int32_t>(kKettlejawSpot)), 0);
    // The intangibility tag is numbered from the owner, while the invulnerability tag is a fixed
    // hash that does not depend on it. The staged variable is raised last, after the steps that
    // place and protect the group.
    steps << ifThenElse(holds(&isKettlejawPresent), G::BuildingBlockList{}, kettlejaw.take())
          << tagged("Buff_Intangibility", tags.take())
          << tagged("Buff_Invulnerability", hashFnv1a("ActorSpawn_NarrativeScene"))
          << TutorialSteps::applyBuff("Buff_HidePlaque") << clearSelection()
          << setLevelInt(kScriptVar_Lair_FamilySceneStaged, 1);
    return steps.take();
}

namespace {

// ---- the character rule sets ------------------------------------------------------

struct LayoutRow {
    bool (*mpPresent)();
    const char* mpSymbol; // null: the fifth hero's own layout
};
// The symbol is also the manifest key once hashed. The row with the null symbol goes to
// buildFifthHeroLayout, which has its own key.
constexpr LayoutRow kLayouts[] = {
    {&isYuskavarinPresent, "*Yuskavarin*"}, {&isZevrakinPresent, "*Zevrakin*"},
    {&isPraxtonPresent, "*Praxton*"},       {&isJexamundePresent, "*Jexamunde*"},
    {&isIlvraPresent, "*Ilvra*"},           {&isKettlejawPresent, "*Kettlejaw*"},
    {&isFifthHeroPresent, nullptr},
};

void addSpots(G::CLevelLogic* logic)
{
    // The order follows the parameters of addArrivalNodes, with Jexamunde before Yuskavarin, not
    // the order of the tables in this unit.
    addArrivalNodes(logic, kZevrakinSpot, kPraxtonSpot, kJexamundeSpot, kYuskavarinSpot, kFifthHeroSpot,
                    kSixthHeroSpot);
}

// Each hero who becomes ready has the lair's characters destroyed and placed again, so a character
// that has just been taken by a player disappears from the lair. The arrival nodes added at the
// end put a second hero-ready node on the same logic.
void buildActorSpawn(G::CLevelLogic* logic)
{
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic)) {
        append(ready, selectFiltered(&lairNpcs));
        append(ready, TutorialSteps::destroySelected());
        append(ready, clearSelection());
        append(ready, delay(0.01f));
        // A character a player is playing is not placed again as an NPC.
        for (const LayoutRow& row : kLayouts) {
            // The layout is built for each row, even when its hero is being played; the presence
            // test picks the branch later. A character missing from the manifest therefore logs
            // its warning at build time and leaves an empty branch here.
            G::BuildingBlockList layout =
                row.mpSymbol ? buildNpcLayout(hashFnv1a(row.mpSymbol), kActorSpawn) : buildFifthHeroLayout(kActorSpawn);
            append(ready, ifThenElse(holds(row.mpPresent), G::BuildingBlockList{}, std::move(layout)));
        }
        // A separate owner text gives the mentor a numbering of its own, apart from the tags of
        // the layouts above.
        Tags tags{"HomeLair_RuleSet_ActorSpawn:mentor"};
        StepList mentor;
        mentor << spawnNpc(kMentorFamilyMoment, G::makeIntValue(static_cast<int32_t>(kMentorFamilyMomentSpot)), 0);
        appendProtection(mentor, tags);
        mentor << TutorialSteps::applyBuff("Buff_HidePlaque") << behaviorList(Interactables::buildNpcOrShopBranch(0))
               << clearSelection();
        append(ready, ifThen(holds(&allScenesSeen), mentor.take()));
    }
    addSpots(logic);
}

void buildActorSpawnNarrative(G::CLevelLogic* logic)
{
    // Raises the flag before any greeting can lower it. The first arrival finds 1 and starts the
    // welcome; later arrivals find 0 and get the rebuild below.
    if (auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic))
        append(start, setLevelInt(kScriptVar_LairWelcomePending, 1));
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic)) {
        // A hero arriving after the welcome has begun: the standing heroes
        // are placed again, so the newcomer is not doubled by its own.
        StepList rebuild;
        // Removes the tracked standing heroes and nothing else. The group spawned next is tracked
        // under the same list again, so a further newcomer can replace it in turn.
        rebuild << TutorialSteps::selectTracked(kListStagedHeroes) << TutorialSteps::destroySelected()
                << clearSelection();
        appendStandingHeroes(rebuild);
        Tags tags{kActorSpawnNarrative};
        rebuild << TutorialSteps::track(kListStagedHeroes) << TutorialSteps::applyBuff(kBuffLairNpc)
                << tagged("Buff_Intangibility", tags.take())
                << tagged("Buff_Invulnerability", hashFnv1a("HomeLair LC_HeroReady"))
                << TutorialSteps::applyBuff("Buff_HidePlaque") << clearSelection();
        // For the first hero the flag still reads 1 and nothing is rebuilt, since the staged group
        // is already right. The arrival node lowers the flag only after its own 0.1 s pause, so
        // this test sees the value from before the greeting.
        append(ready, ifThenElse(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1),
                                 G::BuildingBlockList{}, rebuild.take()));
    }
    addSpots(logic);
}

// The narrative appearance: hidden, plaque-less and frozen while it lasts,
// then out of a portal with the spawn sound.
void buildNarrativeSpawnEffect(G::CBuff* buff)
{
    // The buff's length is not set here: the steps that apply it pass kNarrativeSpawnSeconds.
    // Either script can come back null, and then just that half of the effect is left out.
    if (!buff)
        return;
    G::WhileActiveTrigger held;
    held.setRestartOnChange();
    if (G::BuffScript* active = Steps::operation(buff, held)) {
        for (const char* name : {"Buff_HideMesh", "Buff_HidePlaque", "Buff_LockMovement",
                                 "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableSpecial",
                                 "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool"}) {
            const G::ApplyBuffParams record = Steps::bearerApply(hashFnv1a(name));
            Steps::block(active, hashFnv1a("BB_ApplyBuff"), &record);
        }
    }
    // The sound and the portal hang on the end of the buff rather than on a timer, so they follow
    // the hidden phase whatever length the applier gave it.
    if (G::BuffScript* ended = Steps::operation(buff, G::OnEndTrigger())) {
        G::SoundParams sound;
        sound.setFMODEventPath(kSpawnSound);
        Steps::block(ended, hashFnv1a("BB_Sound2D"), &sound);
        const G::ApplyBuffParams portal = Steps::bearerApply(hashFnv1a("Buff_VonnelPortal_Out_FX"), kPortalOutSeconds);
        Steps::block(ended, hashFnv1a("BB_ApplyBuff"), &portal);
    }
}

std::array<G::DefinitionListNode, 2> gLinks{{
    {kActorSpawn, &levelLogicThunk<&buildActorSpawn>, nullptr},
    {kActorSpawnNarrative, &levelLogicThunk<&buildActorSpawnNarrative>, nullptr},
}};

std::array<G::BuffDefinitionRecord, 1> gBuffs{{
    {kNarrativeSpawnEffect, &buffThunk<&buildNarrativeSpawnEffect>, nullptr},
}};

// Links the two rule sets and the buff in separate calls because their records differ in type. The
// arrays are passed as spans, which own nothing, so they have static lifetime and are declared
// above the linker that uses them.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::LairHelpers
