// The lair's family scenes. Each visit of the lair in a story stage starts
// the scene rule set of that stage (the lair's game modes 1 to 8 name it):
// on a hero's arrival the rule set stages its scene when the player has not
// seen it yet (the narrative rule set, the standing heroes, the plaques
// hidden), else hands the visit over to the ordinary character rule set.
// When the scene's conversation (the welcome chain's third line) has ended
// the player's scene counter becomes the scene's number. Scene 8 gathers
// the whole family, the mentor stepping in by teleport after the first
// welcome line; its "first seen" rule set keeps the gathering going after
// scene 8's own rule set has ended itself.
#include "Common/Behaviors/LevelLogic/LevelLogic_LairFamilyScenes.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/Tutorial.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <array>
#include <span>

namespace Kiv::Solvane::LairFamilyScenes {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using namespace LairHelpers;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kEventStep1Done = LairRuleSet::LogicEvent_LairWelcomeStep1Done;
constexpr uint32_t kEventStep3Done = LairRuleSet::LogicEvent_LairWelcomeStep3Done;

template <int32_t Count>
bool counterAbove()
{
    return sceneCounterAbove(Count);
}

// The profile takes the scene as seen as well: the progression refresh that
// follows puts the profile's lifetime statistics onto the hero, which would
// otherwise undo the hero's new counter before any save took it.
template <int32_t Scene>
uint32_t profileSeen(G::LevelLogicRunContext&)
{
    PlayerProgression::setAttribute(kStatCinematicScene, static_cast<float>(Scene));
    return 1;
}

// The local player's hero records the scene as seen, and the player's
// progression is gathered again.
template <int32_t Scene>
G::BuildingBlockList recordSeen()
{
    StepList steps;
    steps << callback(&Tutorial::selectLocalPlayers)
          << setPlayerStat(kStatCinematicScene, 1, 0, static_cast<float>(Scene)) << clearSelection()
          << callback(&profileSeen<Scene>) << callback(&PlayerProgression::aggregate);
    return steps.take();
}

// The mentor's gaze is released.
void appendMentorReleased(StepList& steps)
{
    steps << TutorialSteps::selectTracked(kListMentor) << TutorialSteps::cancelBuff(kBuffLookAtMe) << clearSelection();
}

// Each absent hero's family-moment actor at its spot, joining the selection.
void appendFamilyHeroes(StepList& steps)
{
    for (const FamilyMoment& row : kFamilyHeroes) {
        StepList spawn;
        spawn << spawnCharacterAt(row.mpActor, row.mSpot);
        steps << ifThenElse(holdsTrue(row.mpPresent), G::BuildingBlockList{}, spawn.take());
    }
}

// ---- scenes 1 to 7 -------------------------------------------------------------------

template <int32_t Scene>
void buildScene(G::CLevelLogic* logic)
{
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic)) {
        // Seen already: an ordinary visit, unless a scene was staged in this
        // game.
        StepList handOver;
        handOver << instantiate(kActorSpawn) << destroyThis();
        StepList seen;
        seen << ifThenElse(compareLevelInt(kScriptVar_Lair_FamilySceneStaged, kCompareEqual, 1),
                           G::BuildingBlockList{}, handOver.take());
        StepList stage;
        stage << instantiate(kActorSpawnNarrative) << behaviorList(buildNarrativeStaging(kSceneNames[Scene - 1]));
        append(ready, ifThenElse(holdsTrue(&counterAbove<Scene - 1>), seen.take(), stage.take()));
    }
    StepList ended;
    ended << behaviorList(recordSeen<Scene>());
    onCustom(logic, kEventStep3Done, ended);
}

// ---- scene 8 -----------------------------------------------------------------------

// What the end of scene 8's conversation does, in both of its rule sets.
void appendScene8Ended(StepList& steps)
{
    steps << behaviorList(recordSeen<8>());
    appendMentorReleased(steps);
}

void buildScene8(G::CLevelLogic* logic)
{
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic)) {
        StepList handOver;
        handOver << instantiate(kActorSpawn) << destroyThis();
        Tags tags{kScene8};
        StepList gather;
        gather << instantiate(kPlaqueHide) << setLevelInt(kScriptVar_LairWelcomePending, 1) << instantiate(kFirstSeen)
               << selectFiltered(&lairNpcs) << TutorialSteps::destroySelected() << clearSelection();
        appendFamilyHeroes(gather);
        StepList appear;
        appear << TutorialSteps::applyBuff(kNarrativeSpawnEffect, kNarrativeSpawnSeconds);
        gather << ifThen(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1), appear.take())
               << TutorialSteps::track(kListStagedHeroes) << TutorialSteps::applyBuff(kBuffLairNpc);
        for (const FamilyMoment& ally : kFamilyAllies)
            gather << spawnCharacterAt(ally.mpActor, ally.mSpot);
        gather << applyTagged("Buff_Intangibility", tags.take())
               << applyTagged("Buff_Invulnerability", hashFnv1a(kListStagedHeroes))
               << TutorialSteps::applyBuff("Buff_HidePlaque") << clearSelection();
        append(ready, ifThenElse(holdsTrue(&counterAbove<7>), handOver.take(), gather.take()));
    }
    // The mentor steps in by teleport once the first welcome line is over.
    Tags tags{"HomeLair_FamilyScene_RuleSet_ActorSpawn_8:mentor"};
    StepList mentor;
    appendMentorReleased(mentor);
    mentor << spawnCharacterAt(kMentor, kMentorFamilyMomentSpot) << applyTagged("Buff_Intangibility", tags.take())
           << applyTagged("Buff_Invulnerability", tags.take()) << TutorialSteps::applyBuff("Buff_HidePlaque")
           << TutorialSteps::applyBuff(kBuffLookAtMe) << TutorialSteps::applyBuff("Buff_Hero_Teleport_Effect")
           << TutorialSteps::track(kListMentor) << clearSelection() << destroyThis();
    onCustom(logic, kEventStep1Done, mentor);
    StepList ended;
    appendScene8Ended(ended);
    onCustom(logic, kEventStep3Done, ended);
}

void buildFirstSeen(G::CLevelLogic* logic)
{
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic)) {
        // A hero arriving after the welcome has begun: the family placed
        // again, so the newcomer is not doubled by his own family moment.
        Tags tags{kFirstSeen};
        StepList rebuild;
        rebuild << TutorialSteps::selectTracked(kListStagedHeroes) << TutorialSteps::destroySelected()
                << clearSelection();
        appendFamilyHeroes(rebuild);
        rebuild << TutorialSteps::track(kListStagedHeroes) << TutorialSteps::applyBuff(kBuffLairNpc)
                << applyTagged("Buff_Intangibility", tags.take())
                << applyTagged("Buff_Invulnerability", hashFnv1a("FamilyScene_RuleSet_ActorSpawn"))
                << TutorialSteps::applyBuff("Buff_HidePlaque") << clearSelection();
        append(ready, ifThenElse(compareLevelInt(kScriptVar_LairWelcomePending, kCompareEqual, 1),
                                 G::BuildingBlockList{}, rebuild.take()));
    }
    StepList ended;
    appendScene8Ended(ended);
    onCustom(logic, kEventStep3Done, ended);
    addArrivalNodes(logic, kZevrakinSpot, kPraxtonSpot, kJexamundeSpot, kYuskavarinSpot, kFifthHeroSpot,
                    kSixthHeroSpot);
}

// ---- the plaques ---------------------------------------------------------------------

void buildPlaqueHide(G::CLevelLogic* logic)
{
    StepList renew;
    renew << TutorialSteps::selectHeroes() << TutorialSteps::applyBuff("Buff_HidePlaque_Duration", kPlaqueSeconds)
          << clearSelection();
    if (auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kPlaqueRenewSeconds),
                                                                     0u, 0u, false))
        setList(timer, renew);
    StepList ended;
    ended << destroyThis();
    onCustom(logic, kEventStep3Done, ended);
}

std::array<G::DefinitionListNode, 10> gLinks{{
    {kSceneNames[0], &levelLogicThunk<&buildScene<1>>, nullptr},
    {kSceneNames[1], &levelLogicThunk<&buildScene<2>>, nullptr},
    {kSceneNames[2], &levelLogicThunk<&buildScene<3>>, nullptr},
    {kSceneNames[3], &levelLogicThunk<&buildScene<4>>, nullptr},
    {kSceneNames[4], &levelLogicThunk<&buildScene<5>>, nullptr},
    {kSceneNames[5], &levelLogicThunk<&buildScene<6>>, nullptr},
    {kSceneNames[6], &levelLogicThunk<&buildScene<7>>, nullptr},
    {kScene8, &levelLogicThunk<&buildScene8>, nullptr},
    {kFirstSeen, &levelLogicThunk<&buildFirstSeen>, nullptr},
    {kPlaqueHide, &levelLogicThunk<&buildPlaqueHide>, nullptr},
}};

struct UnitLinker {
    UnitLinker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::LairFamilyScenes
