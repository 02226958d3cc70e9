// findType over the name hashes of every named design type of the game
// (records, pointer and list types), against a plain open-addressing probe
// over a table of the same hashes, and the list walk findType replaced.
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <benchmark/benchmark.h>

#include <vector>

using Kiv::RTTI::TypeInfo;

namespace {

// Registers the startup types, then follows the registration chain from its first record and keeps
// each name hash whose type is not an enum. All three benchmarks look up this same list in the
// same order.
std::vector<uint32_t> designNameHashes()
{
    Kiv::Solvane::registerStartupTypes();
    std::vector<uint32_t> hashes;
    const TypeInfo* t = &Kiv::Solvane::DesignTypes::gAOE.value;
    // The count ends the walk even if the chain goes on into other types, and the null test ends
    // it if the chain is shorter.
    for (uint32_t i = 0; t && i < Kiv::Solvane::DesignTypes::kRegistrationCount; ++i, t = t->next)
        if (t->kind() != Kiv::RTTI::kTypeEnum)
            hashes.push_back(t->nameHash);
    return hashes;
}

// The reference: linear probing over a power-of-two table, hash and record
// side by side.
class PlainTable {
public:
    // With 4096 slots the mask is 0xFFF: a hash ending in FFF starts at slot 4095, and a collision
    // there moves on to slot 0. There must be fewer distinct hashes than slots, because both probe
    // loops rely on meeting an empty one.
    explicit PlainTable(const std::vector<uint32_t>& hashes) : mSlots(4096)
    {
        for (uint32_t hash : hashes) {
            uint32_t slot = hash & (mSlots.size() - 1);
            // Stopping at an equal hash makes a repeated hash overwrite its own slot instead of
            // taking a second one.
            while (mSlots[slot].record && mSlots[slot].hash != hash)
                slot = (slot + 1) & (mSlots.size() - 1);
            mSlots[slot] = {hash, Kiv::RTTI::findType(hash)};
        }
    }

    const TypeInfo* find(uint32_t hash) const
    {
        for (uint32_t slot = hash & (mSlots.size() - 1);; slot = (slot + 1) & (mSlots.size() - 1)) {
            // A null record marks an empty slot. Nothing is ever removed from the table, so the
            // first gap proves that the hash is absent.
            if (!mSlots[slot].record)
                return nullptr;
            if (mSlots[slot].hash == hash)
                return mSlots[slot].record;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        const TypeInfo* record = nullptr;
    };
    std::vector<Slot> mSlots;
};

// Tests each registered type in turn until the hash matches, so the cost grows with the type's
// position in the list. An unknown hash walks the whole list and gives null.
const TypeInfo* walk(uint32_t hash)
{
    for (const TypeInfo* t = Kiv::RTTI::firstType(); t; t = t->next)
        if (t->nameHash == hash)
            return t;
    return nullptr;
}

void BM_FindTypeDesignNames(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = designNameHashes();
    for (auto _ : state)
        for (uint32_t hash : hashes)
            benchmark::DoNotOptimize(Kiv::RTTI::findType(hash));
    // One iteration looks up the whole list, so counting iterations times hashes makes the
    // reported rate one per lookup, comparable across the three benchmarks.
    state.SetItemsProcessed(state.iterations() * int64_t(hashes.size()));
}
BENCHMARK(BM_FindTypeDesignNames);

void BM_PlainProbeDesignNames(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = designNameHashes();
    // Built before the timed loop, so the findType calls that fill the table are not measured.
    const PlainTable table(hashes);
    for (auto _ : state)
        for (uint32_t hash : hashes)
            benchmark::DoNotOptimize(table.find(hash));
    state.SetItemsProcessed(state.iterations() * int64_t(hashes.size()));
}
BENCHMARK(BM_PlainProbeDesignNames);

void BM_ListWalkDesignNames(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = designNameHashes();
    for (auto _ : state)
        for (uint32_t hash : hashes)
            benchmark::DoNotOptimize(walk(hash));
    state.SetItemsProcessed(state.iterations() * int64_t(hashes.size()));
}
BENCHMARK(BM_ListWalkDesignNames);

} // namespace
