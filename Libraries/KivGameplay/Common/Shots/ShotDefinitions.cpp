/*
 * Collects shot builders in a linked list, folds the list into a table keyed by name hash, and
 * runs the builder found for an id. Linking only touches the list, so buildShot finds a definition
 * only after foldShotDefinitions has run.
 */
#include "KivGameplay/Common/Shots/ShotDefinitions.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Log/Log.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::HashRegistry;

// Function-local static: usable from any start-up code, released at exit.
HashRegistry& shotTable()
{
    static HashRegistry table(sizeof(ShotBuilder));
    return table;
}

// Constant-initialised: linked into before any dynamic initialiser runs.
ShotDefinitionRecord* gpShotList = nullptr;

} // namespace

void linkShotDefinition(ShotDefinitionRecord* record)
{
    if (!record)
        return;
    // The record itself becomes the list node, so it must outlive the list and be linked once;
    // linking the head again would make it point to itself.
    record->mpNext = gpShotList;
    gpShotList = record;
}

const ShotDefinitionRecord* getShotDefinitionList() { return gpShotList; }

void foldShotDefinitions()
{
    HashRegistry& table = shotTable();
    for (const ShotDefinitionRecord* record = gpShotList; record; record = record->mpNext) {
        const ShotBuilder builder = record->mpBuilder;
        const uint32_t index = table.append(&builder);
        if (index == HashRegistry::kNone)
            continue; // logged by the registry
        Kiv::Base::HashPair* pair = table.insert(Kiv::Base::hashFnv1a(record->mpName));
        if (!pair) {
            // The value was stored before its key, so it is given back when the key cannot be
            // added.
            table.release(index);
            continue;
        }
        pair->index = index;
    }
}

void buildShot(uint32_t definitionId, CShot* shot, void* presentation)
{
    if (!shot) {
        KIV_LOG(Kiv::Base::kLogError, "buildShot: no shot for definition 0x%08x", definitionId);
        return;
    }
    const HashRegistry& table = shotTable();
    const uint32_t index = table.find(definitionId);
    if (index == HashRegistry::kNone)
        return;
    const void* slot = table.value(index);
    if (!slot)
        return;
    ShotBuilder builder;
    // The table holds the pointer as raw bytes, so it is copied out. Folding does not reject a
    // null builder, hence the test that follows.
    std::memcpy(&builder, slot, sizeof(builder));
    if (builder)
        builder(shot, presentation);
}

// The linked list stays as it is, so another fold can refill the table.
void clearShotDefinitions() { shotTable().clear(); }

} // namespace Kiv::Gameplay
