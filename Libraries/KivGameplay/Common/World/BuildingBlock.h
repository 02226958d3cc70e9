#pragma once
// The elements of a buff's or a level logic's behaviour list, and the list
// that holds them. Blocks are built by their factories in the scratch arena
// of the definition being built: they are destroyed, never freed.
#include <cstdint>

namespace Kiv::Gameplay {

class EvalContext;

class BuildingBlock {
public:
    BuildingBlock() = default;
    virtual ~BuildingBlock();
    BuildingBlock(const BuildingBlock&) = delete;
    BuildingBlock& operator=(const BuildingBlock&) = delete;

    // The block's one-shot effect. Level-logic and shot runners read the
    // answer (1 done, 0 suspended, 2 aborted); buff lists ignore it. The
    // base does nothing and answers 1.
    virtual int32_t execute(EvalContext& context);
    // Starts a lasting effect.
    virtual void apply(EvalContext& context);
    // Undoes what apply started.
    virtual void remove(EvalContext& context);
    // Renews a lasting effect when its trigger fires again.
    virtual void update(EvalContext& context);
    // Called once by the factory after construction, with the parameter
    // record the block now keeps (null when it keeps none).
    virtual void onCreated(const void* record);

    BuildingBlock* mpNext = nullptr;
};

// Moving a list takes its blocks over and leaves the source empty; a list is
// never copied (two lists would destroy the same blocks).
struct BuildingBlockList {
    BuildingBlockList() = default;
    BuildingBlockList(const BuildingBlockList&) = delete;
    BuildingBlockList& operator=(const BuildingBlockList&) = delete;
    BuildingBlockList(BuildingBlockList&& other) noexcept
        : mpFirst(other.mpFirst), mpLast(other.mpLast), mCount(other.mCount)
    {
        other.mpFirst = nullptr;
        other.mpLast = nullptr;
        other.mCount = 0;
    }
    // The blocks this list held are left alone (they live in their owner's
    // arena).
    BuildingBlockList& operator=(BuildingBlockList&& other) noexcept
    {
        if (this != &other) {
            mpFirst = other.mpFirst;
            mpLast = other.mpLast;
            mCount = other.mCount;
            other.mpFirst = nullptr;
            other.mpLast = nullptr;
            other.mCount = 0;
        }
        return *this;
    }

    BuildingBlock* mpFirst = nullptr;
    BuildingBlock* mpLast = nullptr;
    uint32_t mCount = 0;

    // Links the block behind the last one (its next link cleared). Null is
    // ignored.
    void append(BuildingBlock* block);
    // Moves every block of the other list behind the last one; the other
    // list is left empty.
    void appendList(BuildingBlockList& other);
    // Unlinks the blocks one by one from the front and destroys each.
    void clear();

    // Each calls the operation on every block from first to last.
    void executeAll(EvalContext& context);
    void applyAll(EvalContext& context);
    void removeAll(EvalContext& context);
    void updateAll(EvalContext& context);
};

} // namespace Kiv::Gameplay
