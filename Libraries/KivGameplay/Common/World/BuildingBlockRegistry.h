#pragma once
// The factory registry of "BB_" building blocks. A key (by convention the
// FNV-1a hash of the block's name) owns a chain of factories: registering the
// key again appends a factory, and creating the key builds one block per
// factory, in registration order.
//
// Filled by the game's registration on the frame thread before content is
// built, read afterwards on that thread; no lock.
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Builds one block from the caller's parameter record, normally in the
// scratch arena the caller has opened. Must answer a block.
using BuildingBlockFactory = BuildingBlock* (*)(const void* params);

void registerBuildingBlock(uint32_t hash, BuildingBlockFactory factory);
// One block per factory of the key, linked in registration order; the empty
// list for a key never registered. The factories run newest first: a factory
// takes the caller's record over (see BlockFactories.h), so the key's first
// factory, the one that owns the name, gets the record last and every factory
// registered after it (an extension or an observer) still sees it whole.
BuildingBlockList createBuildingBlocks(uint32_t hash, const void* params);
// Forgets the key's chain (its extra nodes are freed); registering the key
// again starts a new chain. Nothing for a key never registered.
void unregisterBuildingBlock(uint32_t hash);
// Forgets every key and frees the chains' extra nodes.
void clearBuildingBlockFactories();

} // namespace Kiv::Gameplay
