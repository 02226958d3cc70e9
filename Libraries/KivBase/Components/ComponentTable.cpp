/*
 * Builds the component type table for a world and answers questions about the installed one.
 * Set-up calls layoutComponentTypes, which copies the registered types into the world block,
 * carves their pools and then the rows of the current world, so that world must be installed
 * first. The result is only returned: lookups see it after setComponentTypes stores it in gTypes.
 * Broadcasts ask subtreeMayHandle, whose answers are kept per message and worked out again once
 * gChildTypeGeneration has moved on.
 */
#include "KivBase/Components/ComponentTable.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldBlock.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

namespace {

// Only the pointer and count are held; the records live in the world block.
ComponentTypeTable gTypes{nullptr, 0};
// Renewed whenever the table or the child types of one of its types change:
// the answers of subtreeMayHandle hold while it stays.
uint64_t gChildTypeGeneration = 1;

// Gives each type with world tables a contiguous run of rows by summing capacities. With
// capacities 10, 5 and 20, where the second type has no tables, the bases become 0, -1 and 10 and
// the total is 30.
void buildWorldTables(GameplayWorld* world, ComponentType* types, uint32_t count, WorldBlock& block)
{
    world->mpBaseSlots = static_cast<int32_t*>(block.carve(uint64_t(count) * sizeof(int32_t), alignof(int32_t)));
    world->mpTypeSlotCounts = static_cast<uint32_t*>(block.carve(uint64_t(count) * sizeof(uint32_t), alignof(uint32_t)));
    // Both per-type arrays are needed to find a row, so when either is missing both are dropped
    // and no per-slot table is carved.
    if (!world->mpBaseSlots || !world->mpTypeSlotCounts) {
        KIV_LOG(Kiv::Base::kLogError, "World: the world tables do not fit in the world block");
        world->mpBaseSlots = nullptr;
        world->mpTypeSlotCounts = nullptr;
        return;
    }
    world->mBaseSlotCount = count;
    world->mTypeSlotCountCount = count;
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (types[i].hasWorldTables()) {
            world->mpBaseSlots[i] = int32_t(total);
            world->mpTypeSlotCounts[i] = types[i].capacity();
            total += types[i].capacity();
        } else {
            world->mpBaseSlots[i] = -1;
            world->mpTypeSlotCounts[i] = 0;
        }
    }
    // Zeroed memory matters most for the ids: 0 is not a live id, so a row never used yields no
    // instance.
    world->mpTags = static_cast<uint32_t*>(block.carveZeroed(uint64_t(total) * sizeof(uint32_t), alignof(uint32_t)));
    world->mpFlagMasks = static_cast<uint64_t*>(block.carveZeroed(uint64_t(total) * sizeof(uint64_t), alignof(uint64_t)));
    world->mpBytes = static_cast<uint8_t*>(block.carveZeroed(total, 1));
    world->mpIds = static_cast<uint64_t*>(block.carveZeroed(uint64_t(total) * sizeof(uint64_t), alignof(uint64_t)));
    world->mpParents = static_cast<Component**>(block.carveZeroed(uint64_t(total) * sizeof(Component*), alignof(Component*)));
    // One missing table makes hasTables false, and a slot count of 0 makes the bounds checks
    // refuse every row.
    if (!world->hasTables()) {
        KIV_LOG(Kiv::Base::kLogError, "World: the world tables (%u slots) do not fit in the world block", total);
        world->mSlotCount = 0;
        return;
    }
    world->mSlotCount = total;
}

} // namespace

ComponentTypeTable getComponentTypes() { return gTypes; }

ComponentType* getComponentType(uint32_t typeIndex)
{
    return typeIndex < gTypes.mCount ? &gTypes.mpTypes[typeIndex] : nullptr;
}

// The generation moves even for an equal table, because kept answers are indexed by type index and
// would otherwise be read against records they were not worked out from.
void setComponentTypes(ComponentTypeTable table)
{
    gTypes = table;
    ++gChildTypeGeneration;
}

// noteChildType has already filtered out repeats, so each call from there brings a new kind. The
// ninth kind is not stored: the count goes from 8 to 9, which is kAnyChildType, and noteChildType
// returns early from then on. The generation must move because a new link can turn a kept "no"
// into "yes", and a stale "no" would make a broadcast skip a handler.
void ComponentType::addChildType(uint32_t typeIndex)
{
    if (mChildTypeCount < kChildTypeSlots)
        mChildTypes[mChildTypeCount++] = typeIndex;
    else
        mChildTypeCount = kAnyChildType;
    ++gChildTypeGeneration;
}

namespace {

// The answers for one message over the whole table, one byte per type
// index: 1 where a handler may sit below.
struct SubtreeAnswers {
    uint32_t mHash = 0;
    // 0 marks a way never filled; the table's generation starts at 1.
    uint64_t mGeneration = 0;
    std::vector<uint8_t> mMay;
    std::vector<uint8_t> mHandles; // kept for the next working out
};

// Works out one message for every type by repeated passes. If type 0 has child 1, type 1 has child
// 2 and only type 2 handles the message, the first pass marks 1, the second marks 0 and the third
// changes nothing. Type 2 stays unmarked, since its own handler is not below it. Marks are only
// ever added, so types linked below each other in a ring still come to an end.
void answerFor(SubtreeAnswers& answers, uint32_t hash)
{
    const uint32_t count = gTypes.mCount;
    answers.mHandles.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i)
        answers.mHandles[i] = gTypes.mpTypes[i].findMessageHandler(hash) ? 1 : 0;
    answers.mMay.assign(count, 0);
    // Grown until nothing changes: a type may hold a handler below when one
    // of its child types handles it or may hold one below.
    for (bool changed = true; changed;) {
        changed = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (answers.mMay[i])
                continue;
            const ComponentType& type = gTypes.mpTypes[i];
            bool may = type.mChildTypeCount == ComponentType::kAnyChildType;
            for (uint32_t c = 0; !may && c < type.mChildTypeCount && c < ComponentType::kChildTypeSlots; ++c) {
                const uint32_t child = type.mChildTypes[c];
                // A child index outside the table counts as a possible handler, and testing it
                // first keeps the two array reads in range.
                may = child >= count || answers.mHandles[child] || answers.mMay[child];
            }
            if (may) {
                answers.mMay[i] = 1;
                changed = true;
            }
        }
    }
    // The stamp comes last, once the answers are complete for this hash and generation.
    answers.mHash = hash;
    answers.mGeneration = gChildTypeGeneration;
}

} // namespace

bool subtreeMayHandle(const ComponentType* type, uint32_t hash)
{
    // The answers per message, in one of the four ways of a set picked by
    // its hash: the many messages a frame broadcasts each keep theirs.
    static constexpr uint32_t kSets = 32;
    static constexpr uint32_t kWays = 4;
    static SubtreeAnswers kept[kSets][kWays];
    static uint8_t nextWay[kSets] = {};
    // Answers are indexed by type index, which means something only for records of the installed
    // table. A copy, such as the registry's own record, gets the cautious answer and its subtree
    // is visited.
    if (!type || type->mTypeIndex >= gTypes.mCount || type != &gTypes.mpTypes[type->mTypeIndex])
        return true;
    // The shift keeps the top 5 bits, 0 to 31, so it must change together with kSets. Hash 1 lands
    // in set 19, hash 2 in set 7.
    const uint32_t set = (hash * 0x9e3779b1u) >> 27;
    SubtreeAnswers* answers = nullptr;
    // The generation is not compared here: an outdated way is found and refilled in place, so a
    // hash never occupies two ways. The test against 0 keeps hash 0 from matching an empty way.
    for (SubtreeAnswers& way : kept[set])
        if (way.mHash == hash && way.mGeneration != 0)
            answers = &way;
    // Ways are replaced in turn, so a fifth hash in a set evicts the first. Clearing the
    // generation forces the refill below.
    if (!answers) {
        answers = &kept[set][nextWay[set]];
        nextWay[set] = uint8_t((nextWay[set] + 1) % kWays);
        answers->mGeneration = 0;
    }
    if (answers->mGeneration != gChildTypeGeneration || answers->mHash != hash)
        answerFor(*answers, hash);
    return type->mTypeIndex >= answers->mMay.size() || answers->mMay[type->mTypeIndex] != 0;
}

uint32_t getComponentTypeUsed(uint32_t typeIndex)
{
    const ComponentType* type = getComponentType(typeIndex);
    return type ? type->used() : 0;
}

uint32_t getComponentTypeCapacity(uint32_t typeIndex)
{
    const ComponentType* type = getComponentType(typeIndex);
    return type ? type->capacity() : 0;
}

ComponentTypeTable layoutComponentTypes(const ComponentRegistry& registry, WorldBlock& block)
{
    const uint32_t count = registry.typeCount();
    auto* types = static_cast<ComponentType*>(block.carve(uint64_t(count) * sizeof(ComponentType), 8));
    if (!types) {
        KIV_LOG(Kiv::Base::kLogError, "World: %u component types do not fit in the world block", count);
        return {nullptr, 0};
    }
    // An empty registry may hold a null array, which memcpy must not be given even for zero bytes.
    if (count)
        std::memcpy(static_cast<void*>(types), registry.types(), sizeof(ComponentType) * count);
    // Pools are laid out in the copies, as layoutPool writes its pointers into the record itself.
    // A type whose pool does not fit keeps its place, so later type indices stay valid.
    for (uint32_t i = 0; i < count; ++i) {
        types[i].layoutPool(block);
        if (!types[i].hasPool())
            KIV_LOG(Kiv::Base::kLogError, "World: the pool of component type %u does not fit in the world block", i);
    }
    if (GameplayWorld* world = getGameplayWorld())
        buildWorldTables(world, types, count, block);
    return {types, count};
}

// Needs two passes: components below a root can belong to another type's pool, so all roots are
// freed before any pool is reset. resetPool only rewrites lists and counters and runs no
// destructors.
void clearAllComponents()
{
    for (uint32_t i = 0; i < gTypes.mCount; ++i)
        freeRootComponents(&gTypes.mpTypes[i]);
    for (uint32_t i = 0; i < gTypes.mCount; ++i)
        gTypes.mpTypes[i].resetPool();
}

} // namespace Kiv::Gameplay
