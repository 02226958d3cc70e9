/*
 * Seven small behaviours for a list of building blocks, each a private class reached only through
 * its create function. A create function takes memory from the current scratch arena, constructs
 * the block there, copies the caller's record into it if the block has one, and calls onCreated.
 * Later execute receives an EvalContext, asks it for the owner buff, the bearer or the event
 * argument, and acts on what it finds. Where the buff, bearer or event record it needs is missing,
 * the block does nothing, and execute answers 1 either way.
 */
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

class CallbackBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        // Null is the default when no record was given; the block then does nothing.
        if (mParams.mpfnCallback)
            mParams.mpfnCallback(context);
        return 1;
    }

    CallbackBlockParams mParams;
};

// Event argument: the buff's re-application record. Only where this process
// may change the world. A new duration that is not negative must be longer
// than the time the buff has left (not negative: an unlimited buff stays
// unlimited); a negative one always passes.
// A process that is only a client applies the new time and sends nothing:
// the server re-applies the same buff (its own apply, or the one the client
// sent) and sends the time it decides to every peer, so a client sending its
// own copy would echo a stale time back over the server's.
class ExpandDurationBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        if (!context.mayChangeWorld())
            return 1;
        CBuff* buff = context.getOwnerBuff();
        const auto* record = static_cast<const BuffReapplyRecord*>(context.mpEventArgument);
        if (!buff || !record)
            return 1;
        const float duration = record->mNewDuration;
        if (duration >= 0.0f) {
            // With 4 left, a new 6 passes, while 3 and an equal 4 leave the buff alone. An
            // unlimited buff gets the value -1 here, which the test below refuses whatever the new
            // duration is.
            const float current = buff->getDuration() < 0.0f ? -1.0f : buff->getRemaining();
            if (!(current >= 0.0f && duration > current))
                return 1;
        }
        ActionModifyBuffDuration action(buff->getBearer(), getWorldId(buff), duration);
        action.mSourceActorGuid = context.getAuthorityActorId();
        action.execute(isClient() && !isServer());
        return 1;
    }
};

// Overwrites the buff's own parameters with those of the re-application. Unlike
// ExpandDurationBlock it does not ask mayChangeWorld, so it writes in whichever process executes
// it. The record's mNewDuration and mStackChange are not stored here.
class SaveReapplyVariablesBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        CBuff* buff = context.getOwnerBuff();
        const auto* record = static_cast<const BuffReapplyRecord*>(context.mpEventArgument);
        if (!buff || !record)
            return 1;
        buff->setFloatParam1(record->mFloat1);
        buff->setFloatParam2(record->mFloat2);
        buff->setFloatParam3(record->mFloat3);
        // The words are unsigned in the record and signed in the buff, so 0xFFFFFFFF arrives as
        // -1. The record declares words 3 and 4 ahead of 1 and 2, so the copy must go by name.
        buff->setIntParam1(static_cast<int32_t>(record->mWord1));
        buff->setIntParam2(static_cast<int32_t>(record->mWord2));
        buff->setIntParam3(static_cast<int32_t>(record->mWord3));
        buff->setIntParam4(static_cast<int32_t>(record->mWord4));
        return 1;
    }
};

// Compares nothing with the time the buff has left, so it can shorten it as well as lengthen it.
// Built without a record it sets 0.
class SetDurationBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        if (CBuff* buff = context.getOwnerBuff())
            buff->setRemaining(mParams.mDuration);
        return 1;
    }

    SetDurationBlockParams mParams;
};

// execute follows mbLock, whereas apply and remove ignore it: the first locks, the second unlocks.
// Both use the block's one copy of mbMovementOnly, so the unlock covers the same parts as the
// lock.
class LockMovementBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        lock(context, mParams.mbLock != 0);
        return 1;
    }
    void apply(EvalContext& context) override { lock(context, true); }
    void remove(EvalContext& context) override { lock(context, false); }

    LockMovementBlockParams mParams;

private:
    void lock(EvalContext& context, bool on) const
    {
        if (!context.mayChangeWorld())
            return;
        CActor* bearer = context.getBearer();
        if (!bearer)
            return;
        // The flag is inverted on the way: the default mbMovementOnly of 1 passes false, and 0
        // passes true to lock the facing too.
        ActionLockNavigation action(bearer, on, mParams.mbMovementOnly == 0, 1);
        action.mSourceActorGuid = context.getAuthorityActorId();
        action.execute(false);
    }
};

// Overrides execute alone, so unlocking takes another block whose mbLock is 0. A bearer without an
// ability set is left as it is.
class LockAbilitiesBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        CActor* bearer = context.getBearer();
        CAbilitySet* set = bearer ? findChild<CAbilitySet>(bearer) : nullptr;
        if (!set)
            return 1;
        if (mParams.mbLock)
            set->addBlock();
        else
            set->removeBlock();
        return 1;
    }

    LockAbilitiesBlockParams mParams;
};

class CancelAbilitiesBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        CActor* bearer = context.getBearer();
        if (!bearer)
            return 1;
        if (CAbilitySet* set = findChild<CAbilitySet>(bearer))
            set->cancelAll(nullptr, mParams.mbIncludeProtected != 0);
        // Queued abilities are child components of the bearer, so this part runs even when the
        // bearer has no ability set.
        if (!mParams.mbCancelQueued)
            return 1;
        for (Component* child = bearer->firstChild(); child; child = child->nextSibling()) {
            if (isOfType(child, CQueuedAbility::sTypeIndex))
                child->destroy(0);
        }
        return 1;
    }

    CancelAbilitiesBlockParams mParams;
};

// Builds the block in the current scratch arena: next link cleared, the
// parameter record copied (kept at its defaults for null), onCreated called.
template <class Block>
Block* makeBlock()
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Block), alignof(Block));
    if (!memory)
        return nullptr;
    Block* block = new (memory) Block();
    block->mpNext = nullptr;
    return block;
}

// The record arrives as an untyped pointer and is read as Block's own parameter type, so the
// caller must pass exactly that struct; nothing here can check it.
template <class Block>
BuildingBlock* createWithParams(const void* params)
{
    Block* block = makeBlock<Block>();
    if (!block)
        return nullptr;
    if (params)
        block->mParams = *static_cast<const decltype(Block::mParams)*>(params);
    // onCreated gets the block's copy, not the caller's record, so changes it makes there are the
    // ones execute sees later.
    block->onCreated(&block->mParams);
    return block;
}

// For blocks without a parameter record; onCreated is told so with null.
template <class Block>
BuildingBlock* createPlain()
{
    Block* block = makeBlock<Block>();
    if (block)
        block->onCreated(nullptr);
    return block;
}

} // namespace

BuildingBlock* createCallbackBlock(const void* params) { return createWithParams<CallbackBlock>(params); }

// The parameter is there only to fit the factory signature. This block reads its values from the
// event argument when it executes.
BuildingBlock* createExpandDurationBlock(const void*) { return createPlain<ExpandDurationBlock>(); }

BuildingBlock* createSaveReapplyVariablesBlock(const void*) { return createPlain<SaveReapplyVariablesBlock>(); }

BuildingBlock* createSetDurationBlock(const void* params) { return createWithParams<SetDurationBlock>(params); }

BuildingBlock* createLockMovementBlock(const void* params) { return createWithParams<LockMovementBlock>(params); }

BuildingBlock* createLockAbilitiesBlock(const void* params) { return createWithParams<LockAbilitiesBlock>(params); }

BuildingBlock* createCancelAbilitiesBlock(const void* params)
{
    return createWithParams<CancelAbilitiesBlock>(params);
}

} // namespace Kiv::Gameplay
