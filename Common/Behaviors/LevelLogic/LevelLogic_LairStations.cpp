/*
 * Fills two level logics and two buffs with steps and makes them known by name. While the
 * program's globals are constructed, the linker object at the bottom hands both tables to the
 * definition lists, whose thunks lead to the builders here. A builder only attaches steps; the
 * tests on the hero run later, when a volume or buff event arrives. Heroes are told apart by the
 * stacks of their lifetime buffs, and the spoken lines come from the order tables in the header.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_LairStations.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CSolvaneResponderDelegate.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace Kiv::Solvane::LairStations {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// The actor in the volume (the event's actor) as the selection.
G::LevelLogicBlock* selectInside()
{
    G::ActorOfInterestParams params;
    params.mWhich = 0;
    return create("LB_SelectActorOfInterest", &params);
}

// ---- the hero-swap station ----------------------------------------------------------

void buildSwapStation(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Renewed on every overlap while a single hero is present.
    if (auto* overlap = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic)) {
        // The button is not withdrawn when a second hero appears: the test against 1 then fails,
        // the renewal stops and the last buff runs out after its 0.2 seconds.
        StepList offer;
        offer << selectInside() << TutorialSteps::applyBuff(kSwapButton, kSwapButtonSeconds) << clearSelection();
        append(overlap, ifThen(compareLevelInt(LairHelpers::kScriptVar_HeroesPresent, kCompareEqual, 1), offer.take()));
    }
    // Always withdrawn on leaving (a hero without it loses nothing).
    if (auto* exit = G::createCallback<G::LevelLogicCallback_VolumeExit>(logic)) {
        // The selection has to be filled before the cancel, which acts on it, and emptied
        // afterwards so that later steps do not inherit the leaving hero.
        append(exit, selectInside());
        append(exit, TutorialSteps::cancelBuff(kSwapButton));
        append(exit, clearSelection());
    }
}

// ---- the dojo ----------------------------------------------------------------------

template <size_t Index>
bool enteringHeroIs(G::LevelLogicRunContext& context)
{
    // The actor is resolved when the event arrives; if it is gone the answer is false and no line
    // is said.
    auto* actor = G::componentAs<G::CActor>(context.mArgs.mActorA.resolve());
    return actor && G::getBuffStacks(actor, hashFnv1a(kDojoOrder[Index]->mpLifetimeBuff)) > 0;
}

// The condition takes a plain function without data, so the index is a template argument and each
// hero gets a test of his own. The fold keeps the order of kDojoOrder. The tests are separate
// steps and not an else chain, so a match does not stop the later ones.
template <size_t... I>
void appendDojoLines(G::LevelLogicCallback* enter, std::index_sequence<I...>)
{
    (
        [enter] {
            G::ResponseTriggerParams line(kDojoOrder[I]->mDojo);
            line.mPreQueryCallback.mpfn = &ResponseFacts::collect;
            line.mTarget = 0;
            StepList say;
            say << create("LB_ResponseTrigger", &line);
            append(enter, ifThen(FunctionCondition::create(&enteringHeroIs<I>), say.take()));
        }(),
        ...);
}

void buildDojo(G::CLevelLogic* logic)
{
    if (auto* enter = logic ? G::createCallback<G::LevelLogicCallback_VolumeEnter>(logic) : nullptr)
        appendDojoLines(enter, std::make_index_sequence<std::size(kDojoOrder)>{});
}

// ---- the coin-upgrade comments -----------------------------------------------------

template <size_t Index>
bool bearerIs(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    return bearer && G::getBuffStacks(bearer, hashFnv1a(kPurchaseOrder[Index]->mpLifetimeBuff)) > 0;
}

// Concept picks the column of HeroLines at compile time, so one body serves both coins: index 1
// with mDragonCoin is Jexamunde's 0xACA3828F.
template <uint32_t HeroLines::*Concept, size_t... I>
void appendPurchaseLines(G::BuildingBlockList& list, std::index_sequence<I...>)
{
    (
        [&list] {
            G::ResponseTriggerParams line(kPurchaseOrder[I]->*Concept);
            line.mPreQueryCallback.mpfn = &ResponseFacts::collect;
            G::BuildingBlockList say;
            Steps::block(say, hashFnv1a("BB_ResponseTrigger"), &line);
            // The condition block takes two branches; the empty one means that a hero who does not
            // match says nothing.
            G::BuildingBlockList none;
            Steps::ifBlock(list, FunctionCondition::create(&bearerIs<I>), say, none);
        }(),
        ...);
}

template <uint32_t HeroLines::*Concept>
void buildPurchaseNarrative(G::CBuff* buff)
{
    if (!buff)
        return;
    // The whole list is ready before the apply operation is requested, and is moved into it only
    // if the buff yields one.
    G::BuildingBlockList lines;
    appendPurchaseLines<Concept>(lines, std::make_index_sequence<std::size(kPurchaseOrder)>{});
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(lines));
}

std::array<G::DefinitionListNode, 2> gLogics{{
    {kSwapStation, &levelLogicThunk<&buildSwapStation>, nullptr},
    {kDojo, &levelLogicThunk<&buildDojo>, nullptr},
}};

std::array<G::BuffDefinitionRecord, 2> gBuffs{{
    {kDreamerNarrative, &buffThunk<&buildPurchaseNarrative<&HeroLines::mDreamerCoin>>, nullptr},
    {kDragonNarrative, &buffThunk<&buildPurchaseNarrative<&HeroLines::mDragonCoin>>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

// Must stay below both tables: globals of one source file are initialised in the order of their
// definition, and the constructor reads the tables.
UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::LairStations
