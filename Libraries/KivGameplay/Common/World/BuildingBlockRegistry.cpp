#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

namespace Kiv::Gameplay {

namespace {

// A link of a key's chain. The first node of each chain is a value of the
// table; the ones after it come from the engine heap.
struct FactoryNode {
    BuildingBlockFactory mpFactory;
    FactoryNode* mpNext;
};

// The table lives for the process; at exit it gives back the extra nodes too.
struct BlockTable {
    Kiv::Base::HashRegistry mRegistry{sizeof(FactoryNode)};

    ~BlockTable() { clear(); }

    void clear()
    {
        for (uint32_t i = 0; i < mRegistry.capacity(); ++i) {
            const Kiv::Base::HashPair& pair = mRegistry.pairs()[i];
            if (pair.index == Kiv::Base::HashRegistry::kNone)
                continue;
            auto* first = static_cast<FactoryNode*>(mRegistry.value(pair.index));
            if (!first)
                continue;
            FactoryNode* node = first->mpNext;
            first->mpNext = nullptr;
            while (node) {
                FactoryNode* next = node->mpNext;
                Kiv::Base::memFree(node);
                node = next;
            }
        }
        mRegistry.clear();
    }

    FactoryNode* find(uint32_t hash)
    {
        const uint32_t index = mRegistry.find(hash);
        if (index == Kiv::Base::HashRegistry::kNone)
            return nullptr;
        return static_cast<FactoryNode*>(mRegistry.value(index));
    }
};

BlockTable& blocks()
{
    static BlockTable table;
    return table;
}

} // namespace

void registerBuildingBlock(uint32_t hash, BuildingBlockFactory factory)
{
    if (FactoryNode* node = blocks().find(hash)) {
        while (node->mpNext)
            node = node->mpNext;
        if (node->mpFactory) {
            auto* added = static_cast<FactoryNode*>(Kiv::Base::memAlloc(sizeof(FactoryNode)));
            if (!added) {
                KIV_LOG(Kiv::Base::kLogError, "Building block 0x%08x: no memory for another factory", hash);
                return;
            }
            *added = FactoryNode{nullptr, nullptr};
            node->mpNext = added;
            node = added;
        }
        node->mpFactory = factory;
        return;
    }
    const FactoryNode first{factory, nullptr};
    const uint32_t index = blocks().mRegistry.append(&first);
    if (index == Kiv::Base::HashRegistry::kNone)
        return;
    Kiv::Base::HashPair* pair = blocks().mRegistry.insert(hash);
    if (!pair) {
        blocks().mRegistry.release(index);
        return;
    }
    pair->index = index;
}

namespace {

// The blocks of the node and the nodes after it, in chain order; the later
// nodes' factories run first.
BuildingBlockList buildFrom(FactoryNode* node, const void* params)
{
    if (!node)
        return {};
    BuildingBlockList later = buildFrom(node->mpNext, params);
    BuildingBlockList list;
    if (node->mpFactory)
        list.append(node->mpFactory(params));
    list.appendList(later);
    return list;
}

} // namespace

BuildingBlockList createBuildingBlocks(uint32_t hash, const void* params)
{
    return buildFrom(blocks().find(hash), params);
}

void clearBuildingBlockFactories() { blocks().clear(); }

} // namespace Kiv::Gameplay
