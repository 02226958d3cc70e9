// A statistics lookup: AttributeSet::getValue over every attribute (354)
// under four context keys, against std::lower_bound over the same sorted
// entry and context key arrays, in the same run.
#include "Common/Models/AttributeSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Kiv::Solvane;

namespace {

constexpr uint32_t kContexts[] = {0, 0x8d326b6e, 0x2f1c0001, 0xfe000003};

AttributeSet& filledSet()
{
    static AttributeSet set = [] {
        AttributeSet built;
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            for (uint32_t context : kContexts)
                built.setValue(id, context, float(id) + float(context & 7));
        return built;
    }();
    return set;
}

void BM_AttributeSetGetValue(benchmark::State& state)
{
    const AttributeSet& set = filledSet();
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            for (uint32_t context : kContexts)
                sum += set.getValue(id, context);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttributeCount * 4);
}
BENCHMARK(BM_AttributeSetGetValue);

// The same lookups, each an attribute search and a context search, by
// binary search over the same arrays (the entry key of each id computed
// once, as getValue's table holds it).
void BM_AttributeSetLowerBound(benchmark::State& state)
{
    const AttributeSet& set = filledSet();
    std::vector<uint32_t> keys(kAttributeCount);
    for (uint32_t id = 0; id < kAttributeCount; ++id)
        keys[id] = attributeEntryKey(id);
    const uint32_t* entryBegin = set.mEntryKeys.data();
    const uint32_t* entryEnd = entryBegin + set.mEntryKeys.count();
    const auto lookUp = [&](uint32_t id, uint32_t context) {
        const uint32_t* entry = std::lower_bound(entryBegin, entryEnd, keys[id]);
        if (entry == entryEnd || *entry != keys[id])
            return 0.0f;
        const AttributeValues& values = set.mEntries[uint32_t(entry - entryBegin)];
        const uint32_t* contextBegin = values.mContextKeys.data();
        const uint32_t* contextEnd = contextBegin + values.mContextKeys.count();
        const uint32_t* at = std::lower_bound(contextBegin, contextEnd, context);
        return at != contextEnd && *at == context ? values.mValues[uint32_t(at - contextBegin)].mValue : 0.0f;
    };
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            for (uint32_t context : kContexts)
                sum += lookUp(id, context);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttributeCount * 4);
}
BENCHMARK(BM_AttributeSetLowerBound);

} // namespace
