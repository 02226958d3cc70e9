#pragma once
// The factories of building blocks, one template per kind of block: ability
// timeline elements, buff blocks, level-logic blocks ("LB_") and shot blocks
// ("SB_"). Each is instantiated with the block class and its parameter
// record and registered under the FNV-1a hash of the block's name.
//
// A factory builds the block in the current scratch arena (8-aligned), with
// its record's defaults, then moves the caller's record into the block's
// `mParams`: typed values hand over their kind and value and are left at
// kind 0 (so a value the caller left at kind 0 stays kind 0 whatever the
// record's default), texts and nested block lists are taken over and left
// empty, other fields are copied. The record is taken over although it is
// passed as a constant pointer: content passes a record of its own that it
// drops afterwards. A key whose chain has several building-block factories
// hands every factory but the last a copy instead (see keepCallersRecord), so
// each block of the chain gets the caller's values. Then the block's init hook runs (ability elements:
// init, buff blocks: onCreated, both with the record the block keeps). A null record keeps the
// defaults; a block without a record (Record = void) never reads it.
//
// Null, with one Error line from the scratch arena, when no build is open or
// the arena has no memory; builders leave a null block out of their lists.
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <new>
#include <type_traits>
#include <utility>

namespace Kiv::Gameplay {

class BuildingBlock;
class LevelLogicBlock;
class ShotBlock;
class TimelineElement;

namespace BlockFactoryDetail {

// True while a key's chain of building-block factories runs a factory before
// its last: that one copies the caller's record (when the record can be
// copied) so the factories after it get the same values, and the last takes
// it over. Frame thread only.
inline bool& keepCallersRecord()
{
    static bool sbKeep = false;
    return sbKeep;
}

template <class Block, class Record>
Block* build(const void* params)
{
    static_assert(alignof(Block) <= 8, "blocks are allocated 8-aligned");
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Block), 8);
    if (!memory)
        return nullptr;
    Block* block = new (memory) Block();
    if constexpr (!std::is_void_v<Record>) {
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(block->mParams)>, Record>,
                      "the block keeps its record in mParams");
        if (params) {
            auto* record = static_cast<Record*>(const_cast<void*>(params));
            if constexpr (std::is_copy_assignable_v<Record>) {
                if (keepCallersRecord()) {
                    block->mParams = *record;
                    return block;
                }
            }
            block->mParams = std::move(*record);
        }
    }
    return block;
}

// The record a built block keeps, as its init hook receives it: the block's
// own copy, or null when it keeps none.
template <class Block, class Record>
const void* keptRecord(Block* block)
{
    if constexpr (std::is_void_v<Record>)
        return nullptr;
    else
        return &block->mParams;
}

} // namespace BlockFactoryDetail

template <class Element, class Record = void>
TimelineElement* makeTimelineElement(const void* params)
{
    Element* element = BlockFactoryDetail::build<Element, Record>(params);
    if (element)
        element->init(BlockFactoryDetail::keptRecord<Element, Record>(element));
    return element;
}

template <class Block, class Record = void>
BuildingBlock* makeBuffBlock(const void* params)
{
    Block* block = BlockFactoryDetail::build<Block, Record>(params);
    if (block)
        block->onCreated(BlockFactoryDetail::keptRecord<Block, Record>(block));
    return block;
}

template <class Block, class Record = void>
LevelLogicBlock* makeLevelLogicBlock(const void* params)
{
    Block* block = BlockFactoryDetail::build<Block, Record>(params);
    if (block)
        block->init();
    return block;
}

template <class Block, class Record = void>
ShotBlock* makeShotBlock(const void* params)
{
    Block* block = BlockFactoryDetail::build<Block, Record>(params);
    if (block)
        block->init();
    return block;
}

} // namespace Kiv::Gameplay
