/*
 * Gives blocks their do-nothing defaults and chains them in a singly linked list. The link sits in
 * the block itself, so a block belongs to one list at a time and linking allocates nothing. The
 * list-wide calls read a block's link after its call returns, so that call must leave the block
 * alive and linked.
 */
#include "KivGameplay/Common/World/BuildingBlock.h"

namespace Kiv::Gameplay {

BuildingBlock::~BuildingBlock() = default;

int32_t BuildingBlock::execute(EvalContext&) { return 1; }

void BuildingBlock::apply(EvalContext&) {}

void BuildingBlock::remove(EvalContext&) {}

void BuildingBlock::update(EvalContext&) {}

void BuildingBlock::onCreated(const void*) {}

void BuildingBlockList::append(BuildingBlock* block)
{
    if (!block)
        return;
    block->mpNext = nullptr;
    if (mpLast)
        mpLast->mpNext = block;
    else
        mpFirst = block;
    mpLast = block;
    ++mCount;
}

void BuildingBlockList::appendList(BuildingBlockList& other)
{
    // Joining a list to itself would link its last block to its first and then empty it.
    if (&other == this || !other.mpFirst)
        return;
    if (mpLast)
        mpLast->mpNext = other.mpFirst;
    else
        mpFirst = other.mpFirst;
    mpLast = other.mpLast;
    mCount += other.mCount;
    other = BuildingBlockList{};
}

void BuildingBlockList::clear()
{
    while (BuildingBlock* block = mpFirst) {
        // The head moves on before the destructor runs, because the link cannot be read from a
        // destroyed block.
        mpFirst = block->mpNext;
        if (!mpFirst)
            mpLast = nullptr;
        if (mCount)
            --mCount;
        block->~BuildingBlock();
    }
    mpLast = nullptr;
    mCount = 0;
}

void BuildingBlockList::executeAll(EvalContext& context)
{
    for (BuildingBlock* block = mpFirst; block; block = block->mpNext)
        block->execute(context);
}

void BuildingBlockList::applyAll(EvalContext& context)
{
    for (BuildingBlock* block = mpFirst; block; block = block->mpNext)
        block->apply(context);
}

void BuildingBlockList::removeAll(EvalContext& context)
{
    for (BuildingBlock* block = mpFirst; block; block = block->mpNext)
        block->remove(context);
}

void BuildingBlockList::updateAll(EvalContext& context)
{
    for (BuildingBlock* block = mpFirst; block; block = block->mpNext)
        block->update(context);
}

} // namespace Kiv::Gameplay
