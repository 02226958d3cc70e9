// The interact button's trigger-volume logic and the interactables' buffs.
#include "Common/Behaviors/LevelLogic/Interactables.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/HudButtonBuffs.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentPredicates.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace InteractionBlocks {

// A null node returns before any block is created, so the condition's lists are then still the
// caller's.
G::LevelLogicBlock* appendSelectIfClear(G::LevelLogicCallback* node, const G::ActorOfInterestParams& select,
                                        G::IfParams& condition, const void* clear)
{
    if (!node)
        return nullptr;
    // The order counts when the blocks run: the condition reads the selection and the blocks in
    // its lists may target it, so selecting comes first and clearing last.
    G::LevelLogicBlock* made[3] = {
        G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SelectActorOfInterest"), "LB_SelectActorOfInterest", &select),
        G::LevelLogicBlockRegistry::create(hashFnv1a("LB_If"), "LB_If", &condition),
        G::LevelLogicBlockRegistry::create(hashFnv1a("LB_ClearSelection"), "LB_ClearSelection", clear),
    };
    G::LevelLogicBlock* last = nullptr;
    // A block that the registry did not create is skipped and the others still go in. If just the
    // clear block is missing, the if block is what the caller gets back.
    for (G::LevelLogicBlock* block : made)
        if (block) {
            node->mBlocks.append(block);
            last = block;
        }
    return last;
}

G::BuffScript* addEndSources(G::BuffScript* operation)
{
    // Handing the operation back lets a caller wrap this call directly in add(), as
    // buildButtonBuff does for its hide block.
    if (operation) {
        operation->addTrigger(G::OnEndTrigger());
        operation->addTrigger(G::OnTimeOutTrigger());
    }
    return operation;
}

} // namespace InteractionBlocks

namespace InteractablePrompt {

namespace {

// The selection is the hero of a player on this device.
class LocalPlayerSelected : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override { return SessionHelpers::selectedIsOwnPlayer(context); }
};

// The volume's owner (the run's second actor) carries dialogue.
class OwnerHasDialogue : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        // If no actor comes out of this, the answer is false; otherwise a single stack of the buff
        // is enough.
        auto* owner = G::componentAs<G::CActor>(context.mArgs.mActorB.resolve());
        return owner && G::getBuffStacks(owner, hashFnv1a("Buff_HasDialog")) > 0;
    }
};

G::LevelLogicBlock* levelBlock(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// While a hero is inside the volume, this selects it, tests that it is a local player's, then that
// the owner has dialogue, and only then applies the button buff to the selection. Neither test has
// an else branch, so a failed one simply stops renewing the buff.
void buildOverlap(G::CLevelLogic* logic)
{
    G::ApplyBuffParams apply(kShowButtonBuff);
    // Each overlap grants just 0.2 s and a reapplication keeps the longer time, so the button goes
    // by itself soon after the renewals stop, for instance when the owner loses its dialogue while
    // the hero stays inside.
    apply.mDuration = G::makeFloatValue(kOverlapSeconds);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = G::kLevelTargetSelection;

    // The blocks are made from the inside out: creating an if block moves the lists out of its
    // record, so the dialogue record must be filled before it becomes a block inside the local
    // one.
    G::IfParams dialogue;
    dialogue.mpCondition = HeroCore::Build::make<OwnerHasDialogue>();
    dialogue.mThen.append(levelBlock("LB_ApplyBuff", &apply));

    G::IfParams local;
    local.mpCondition = HeroCore::Build::make<LocalPlayerSelected>();
    local.mThen.append(levelBlock("LB_If", &dialogue));

    G::ActorOfInterestParams inside;
    inside.mWhich = 0;
    InteractionBlocks::appendSelectIfClear(G::createCallback<G::LevelLogicCallback_VolumeInside>(logic), inside,
                                           local, nullptr);
}

// Cancels the button at once on leaving instead of letting the last 0.2 s run out. Dialogue is not
// tested here, so the buff is also removed when the owner lost its dialogue in the meantime.
void buildExit(G::CLevelLogic* logic)
{
    G::CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(kShowButtonBuff);
    cancel.mMode = 1;

    G::IfParams local;
    local.mpCondition = HeroCore::Build::make<LocalPlayerSelected>();
    local.mThen.append(levelBlock("LB_CancelBuff", &cancel));

    G::ActorOfInterestParams left;
    left.mWhich = 0;
    InteractionBlocks::appendSelectIfClear(G::createCallback<G::LevelLogicCallback_VolumeExit>(logic), left, local,
                                           nullptr);
}

std::array<G::DefinitionListNode, 1> gLogics{{
    {kLogicName, &levelLogicThunk<&buildTriggerVolume>, nullptr},
}};

std::array<G::BuffDefinitionRecord, 2> gBuffs{{
    {kShowButtonBuff, &buffThunk<&buildShowButton>, nullptr},
    {kNpcBuff, &buffThunk<&buildNpc>, nullptr},
}};

// Initialised as a constant, so it already reads false if another file's static constructor calls
// linkDefinitions before this file's own linker runs.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Must follow both tables and the flag, since its constructor uses all three while the program
// starts.
const Linker gLinker;

} // namespace

void buildTriggerVolume(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    buildOverlap(logic);
    buildExit(logic);
}

void buildShowButton(G::CBuff* buff) { HudButtonBuffs::buildButtonBuff(buff, kInteractElement, false); }

void buildNpc(G::CBuff* buff)
{
    // The animation is chosen while the buff is being built, from the bearer's slot tag, and not
    // when the trigger fires. A null buff gives a null bearer and so animation 0, which means the
    // return below also keeps a null buff from reaching handler().
    G::CActor* bearer = buff ? G::findActor(buff) : nullptr;
    const uint32_t animation = bearer ? interactionAnimation(G::getSlotTag(bearer)) : 0;
    if (animation == 0)
        return;
    G::PlayAnimationParams play;
    play.init(animation);
    HeroCore::Build::add(HeroCore::Build::handler(buff, G::OnApplyTrigger()), "BB_PlayAnimation", &play);
}

uint32_t interactionAnimation(uint32_t actorKind) { return Interactables::dialogueRecordValue(actorKind); }

void linkDefinitions()
{
    if (gbLinked)
        return;
    // The linker above normally gets here first, which turns later explicit calls into no-ops.
    gbLinked = true;
    // The full qualification is needed: plain linkDefinitions would find this namespace's function
    // without parameters and hide the outer one that takes a span.
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace InteractablePrompt

} // namespace Kiv::Solvane
