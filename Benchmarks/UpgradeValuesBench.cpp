// A level-indexed upgrade value for an actor: UpgradeValues::valueByLevel
// (the row found in definition pool 0 among 512 others, the level buff's
// stacks from the actor's CBuffSet of 8 buffs, the entry read), against a
// hand-written reader making the same calls directly: DefinitionPools::find,
// the actor's CBuffSet and its getStacks, and the entry read in place
// (expected within 2x).
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivRTTI/Data/DefinitionPool.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// 24u << 20 is 25,165,824, handed to worldOptions as the size of the world's block.
constexpr uint32_t kWorldBlock = 24u << 20;
// The pool must have room for 513 rows of PowerStatsLayout::kSize bytes. If it runs out, addRow
// returns false and the benchmark is skipped.
constexpr uint32_t kPoolBytes = 1u << 20;
constexpr uint32_t kOtherRows = 512;
constexpr uint32_t kRowKey = 0x3f442994u;
// Level n reads entry 16 + n, so levels 0 to 3 use entries 16 to 19, the last four that addRow
// fills.
constexpr uint32_t kFirstEntry = 16;
// The same text names the buff and is hashed for the lookup, so both benchmarks find the buff by
// this one constant.
const char* const kLevelBuff = "Buff_PermaUpgrade_BroPower_Yuskavarin_001";

// A host world (engine pieces only: no session) whose definition pool holds
// the upgrade rows.
Kiv::Testing::RoleWorldOptions upgradeWorldOptions()
{
    Kiv::Testing::RoleWorldOptions options = Kiv::Bench::worldOptions(nullptr, kWorldBlock, false);
    options.mDefinitionBytes = kPoolBytes;
    return options;
}

class UpgradeWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, upgradeWorldOptions()};

public:
    UpgradeWorld()
    {
        Kiv::Solvane::registerStartupTypes();
        // The chain stops at the first failure, so addRows and addActor run only in a world that
        // came up, and ready() reports all three results at once.
        mbReady = mWorld.ready() && addRows() && addActor();
    }
    // Copying is barred because each descriptor holds a raw pointer into the characters of mNames.
    // A copy's descriptors would still point into the source object's strings.
    UpgradeWorld(const UpgradeWorld&) = delete;
    UpgradeWorld& operator=(const UpgradeWorld&) = delete;

    bool ready() const { return mbReady; }
    CActor* actor() const { return mpActor; }

private:
    // Fills one row so that entry e holds seed + e. The value read back therefore shows both which
    // row and which entry was used.
    static bool addRow(DefinitionPool* pool, uint32_t key, float seed)
    {
        auto* row = static_cast<uint8_t*>(pool->allocate(Kiv::Solvane::PowerStatsLayout::kSize, 8));
        if (!row)
            return false;
        for (uint32_t entry = 0; entry < 20; ++entry) {
            const float value = seed + float(entry);
            // The offsets come from entryOffset here, while the hand-written reader uses 4 *
            // index. The two have to agree for that reader to land on the same entry.
            std::memcpy(row + Kiv::Solvane::PowerStatsLayout::entryOffset(entry), &value, sizeof value);
        }
        return pool->registerSymbolHash(key, row, &Kiv::Solvane::DesignTypes::gPowerStats.value)
               != DefinitionPool::kNoIndex;
    }

    bool addRows()
    {
        DefinitionPools* pools = getDefinitionPools();
        DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
        if (!pool)
            return false;
        // These rows hold values from 0 to 511 + 19 = 530, so a lookup that lands on one of them
        // cannot produce the expected 1018.
        for (uint32_t i = 0; i < kOtherRows; ++i)
            if (!addRow(pool, Kiv::Base::hashFnv1a(("Row_" + std::to_string(i)).c_str()), float(i)))
                return false;
        return addRow(pool, kRowKey, 1000.0f);
    }

    bool addActor()
    {
        mpActor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        auto* set = mpActor ? static_cast<CBuffSet*>(createComponent(mpActor, CBuffSet::sTypeIndex)) : nullptr;
        if (!set)
            return false;
        // All names and descriptors are in place before the next loop takes a pointer to any of
        // them. Doing both in one loop would leave dangling pointers, as a growing vector moves
        // its strings and descriptors.
        for (uint32_t i = 0; i < 8; ++i) {
            // The level buff is the last of the eight, behind seven others with different names.
            mNames.push_back(i == 7 ? kLevelBuff : "Buff_Bench_" + std::to_string(i));
            mDescriptors.push_back(BuffDescriptor{nullptr, 0, 5, 0, 0, {}, 0});
        }
        for (uint32_t i = 0; i < 8; ++i) {
            mDescriptors[i].mpName = mNames[i].c_str();
            auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
            if (!buff)
                return false;
            buff->init(0, mNames[i].c_str(), &mDescriptors[i], 0, 2, -1.0f);
            set->appendBuff(buff);
            buff->start();
        }
        return true;
    }

    bool mbReady = false;
    CActor* mpActor = nullptr;
    std::vector<std::string> mNames;
    std::vector<BuffDescriptor> mDescriptors;
};

void BM_UpgradeValueByLevel(benchmark::State& state)
{
    UpgradeWorld world;
    if (!world.ready()) {
        state.SkipWithError("world set-up failed");
        return;
    }
    // Hashed once outside the loop, so the timing covers the lookup by hash and not the hashing of
    // the name.
    const uint32_t levelBuff = Kiv::Base::hashFnv1a(kLevelBuff);
    CActor* actor = world.actor();
    // The row's seed is 1000 and the level buff counts two stacks, so the entry is 16 + 2 = 18 and
    // the value 1000 + 18 = 1018. The floats are whole numbers this small, so exact comparison
    // works.
    if (Kiv::Solvane::UpgradeValues::valueByLevel(actor, 0, kRowKey, levelBuff, kFirstEntry) != 1018.0f) {
        state.SkipWithError("wrong value");
        return;
    }
    for (auto _ : state) {
        // Makes the compiler treat the pointer as possibly changed, so it cannot compute the
        // result once and reuse it in every iteration.
        benchmark::DoNotOptimize(actor);
        benchmark::DoNotOptimize(Kiv::Solvane::UpgradeValues::valueByLevel(actor, 0, kRowKey, levelBuff, kFirstEntry));
    }
}
BENCHMARK(BM_UpgradeValueByLevel);

// The reference: the same lookups called directly, without the type check
// and the bounded reads.
void BM_DirectFindAndStacks(benchmark::State& state)
{
    UpgradeWorld world;
    if (!world.ready()) {
        state.SkipWithError("world set-up failed");
        return;
    }
    const uint32_t levelBuff = Kiv::Base::hashFnv1a(kLevelBuff);
    CActor* actor = world.actor();
    const DefinitionPools* pools = getDefinitionPools();
    for (auto _ : state) {
        benchmark::DoNotOptimize(actor);
        const Kiv::RTTI::TypeInfo* type = nullptr;
        // The result is used without a null check, because ready() has already established that
        // the row and the actor's buff set exist. The type is received but not compared.
        const auto* row = static_cast<const uint8_t*>(pools->find(0, kRowKey, &type));
        const uint32_t stacks = findChild<CBuffSet>(actor)->getStacks(levelBuff);
        // Only 1 to 3 stacks select a level and any other count falls back to level 0: 2 stacks
        // give level 2, while 0 or 5 give level 0.
        const uint32_t level = stacks >= 1 && stacks <= 3 ? stacks : 0;
        float value;
        // With level 2 the byte offset is 4 * (16 + 2) = 72. The copy avoids reading a float
        // through a byte pointer.
        std::memcpy(&value, row + 4 * (kFirstEntry + level), sizeof value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectFindAndStacks);

} // namespace
