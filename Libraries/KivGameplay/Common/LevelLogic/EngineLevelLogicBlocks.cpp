#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"

#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionStateChanged.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"

namespace Kiv::Gameplay {

namespace {

// A team byte as the team lookups take it: 255 is none (-1).
int32_t signedTeam(uint32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

} // namespace

// ---- LB_RunWithSelection -------------------------------------------------

LB_RunWithSelection::~LB_RunWithSelection()
{
    mParams.mBlocks.clear();
    mParams.mValue.setKind(kValueNone);
}

uint32_t LB_RunWithSelection::execute(LevelLogicRunContext& context)
{
    if (!mParams.mBlocks.mpFirst)
        return kBlockDone;
    ActorSelection scratch;
    const ActorSelection* chosen = selectionBySource(static_cast<uint8_t>(mParams.mSource), context, scratch);
    if (!chosen || chosen->count() == 0)
        return kBlockDone;
    ActorSelection saved;
    saved.copyFrom(context.mSelection);
    if (chosen != &context.mSelection)
        context.mSelection.copyFrom(*chosen);
    const uint32_t result = BlockList::run(mParams.mBlocks, context);
    context.mSelection.copyFrom(saved);
    return stopsList(result) ? result : kBlockDone;
}

// ---- LB_ChangeState ------------------------------------------------------

uint32_t LB_ChangeState::execute(LevelLogicRunContext& context)
{
    CLevelLogic* owner = context.mpOwner;
    uint32_t id = mParams.mStateId;
    if (id == 0 && owner) {
        Component* parent = owner->parent();
        id = componentAs<CSyncedState>(parent) ? getSlotTag(parent) : getSlotTag(owner);
    }
    WeakHandle delegate;
    if (owner && owner->getDelegate())
        delegate = owner->mDelegate;
    ActionStateChanged(ActorReference(delegate), static_cast<int32_t>(id), mParams.mStateValue).execute(false);
    return kBlockAbort;
}

// ---- LB_EndMatch ---------------------------------------------------------

LB_EndMatch::~LB_EndMatch() { mParams.mResult.setKind(kValueNone); }

uint32_t LB_EndMatch::execute(LevelLogicRunContext& context)
{
    const int32_t result = static_cast<uint8_t>(evaluateByte(mParams.mResult, context));
    const int32_t reason = mParams.mbReasonA ? 3 : (mParams.mbReasonB ? 4 : 0);
    if (!mParams.mbPerSelectedActor) {
        ActionMatchEnd(result, reason).execute(false);
        return kBlockDone;
    }
    // The actions may change the run's selection: they work on a copy.
    ActorSelection selection;
    selection.copyFrom(context.mSelection);
    for (uint32_t i = 0; i < selection.count(); ++i)
        ActionMatchEnd(ActorReference(selection.handleIndex(i)), result, reason).execute(false);
    return kBlockDone;
}

// ---- LB_CloseGame --------------------------------------------------------

uint32_t LB_CloseGame::execute(LevelLogicRunContext&)
{
    ActionCloseGame().post(false, false);
    return kBlockDone;
}

// ---- LB_SetContextTeam ---------------------------------------------------

LB_SetContextTeam::~LB_SetContextTeam() { mParams.mTeam.setKind(kValueNone); }

uint32_t LB_SetContextTeam::execute(LevelLogicRunContext& context)
{
    CTeam* team = CTeam::findByTeam(signedTeam(evaluateByte(mParams.mTeam, context)));
    context.mArgs.mActorC.set(team);
    return kBlockDone;
}

// ---- LB_SetActorFlag -----------------------------------------------------

uint32_t LB_SetActorFlag::execute(LevelLogicRunContext& context)
{
    const bool set = mParams.mbSet != 0;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        Component* actor = context.mSelection.actorAt(i);
        if (!actor)
            continue;
        changeWorldFlags(actor, mParams.mMask, set);
        sendToChildren(actor, kMsgInstanceFlagsChanged, mParams.mMask, mParams.mbSet);
    }
    return kBlockDone;
}

// ---- LB_SetTeam ----------------------------------------------------------

LB_SetTeam::~LB_SetTeam() { mParams.mTeam.setKind(kValueNone); }

uint32_t LB_SetTeam::execute(LevelLogicRunContext& context)
{
    const uint8_t team = static_cast<uint8_t>(evaluateByte(mParams.mTeam, context));
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* actor = componentAs<CActor>(context.mSelection.actorAt(i));
        if (actor && actor->mTeam != team)
            ActionSetTeam(actor, team).execute(false);
    }
    return kBlockDone;
}

// ---- LB_Callback ---------------------------------------------------------

void CallbackParams::setCallback(ContextFn function)
{
    mpCallback = reinterpret_cast<void (*)()>(function);
    mMode = 0;
}

void CallbackParams::setCallback(ValueFn function, int32_t value)
{
    mpCallback = reinterpret_cast<void (*)()>(function);
    mMode = 1;
    mValue = value;
}

uint32_t LB_Callback::execute(LevelLogicRunContext& context)
{
    if (!mParams.mpCallback)
        return kBlockDone;
    if (mParams.mMode == 0)
        reinterpret_cast<CallbackParams::ContextFn>(mParams.mpCallback)(context);
    else if (mParams.mMode == 1)
        reinterpret_cast<CallbackParams::ValueFn>(mParams.mpCallback)(context, mParams.mValue);
    return kBlockDone;
}

// ---- LB_SwitchGameMode ---------------------------------------------------

uint32_t LB_SwitchGameMode::execute(LevelLogicRunContext& context)
{
    // The action keeps at most 63 characters of the name.
    char mode[64];
    mParams.mMode.evaluate(context, mode, sizeof(mode));
    ActionSwitchGameMode(mode).execute(false);
    return kBlockDone;
}

} // namespace Kiv::Gameplay
