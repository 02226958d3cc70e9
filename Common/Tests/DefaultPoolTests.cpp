/*
 * Runs the default-pool initializer and the hero list against a pool backend made of plain
 * functions, so no real definition data is needed. The fixture installs that function table,
 * creates one pool over its own buffer and publishes it. Load requests then end up in a recording
 * loader, while byte counts, lookups and resets go through the global gState. Tests set gState
 * first, call the code, then inspect what was recorded. Since gState, the function table and the
 * published pools are process-wide, setup and teardown both put them back to a known state.
 */
#include "Common/Helpers/GameRandom.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "Common/Models/HeroList.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// Pools whose byte counts, records and resets the test controls.
struct PoolState {
    uint32_t mUsed = 0;
    uint32_t mCapacity = 0;
    // A null-terminated array of hero pointers, or null for no list at all. It is borrowed: the
    // tests point it at arrays on their own stack, so it must not be used after the test body
    // returns.
    const void* const* mpHeroes = nullptr;
    std::vector<const Kiv::Gameplay::DefinitionPool*> mResets;
};
PoolState gState;

Kiv::Gameplay::DefinitionPool* poolCreate(void* memory, uint32_t)
{
    // The pool is just the address it was handed; no object is built there. That works because
    // none of these functions reads through the pool pointer.
    return static_cast<Kiv::Gameplay::DefinitionPool*>(memory);
}
void poolDestroy(Kiv::Gameplay::DefinitionPool*) {}
void* poolFind(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo**)
{
    // Only the hero list's symbol resolves, and the type output is left unwritten. The cast drops
    // the const of the array elements so the pointer can convert to void*.
    return hash == HeroList::kHeroListSymbol ? const_cast<const void**>(gState.mpHeroes) : nullptr;
}
void* poolFindByName(const Kiv::Gameplay::DefinitionPool*, const char*, const Kiv::RTTI::TypeInfo**) { return nullptr; }
void poolReset(Kiv::Gameplay::DefinitionPool* pool) { gState.mResets.push_back(pool); }
uint32_t poolUsed(const Kiv::Gameplay::DefinitionPool*) { return gState.mUsed; }
uint32_t poolCapacity(const Kiv::Gameplay::DefinitionPool*) { return gState.mCapacity; }

const Kiv::Gameplay::DefinitionPoolOps kPoolOps{poolCreate, poolDestroy, poolFind, poolFindByName,
                                                poolReset,  poolUsed,    poolCapacity};

class RecordingLoader : public Kiv::Gameplay::DefinitionPoolLoader {
public:
    bool load(const char* bundleName, const char* key, int32_t poolIndex) override
    {
        // Building a std::string from a null pointer is undefined, so a null argument is stored as
        // "(none)", which the tests can also compare against.
        mLoads.push_back({bundleName ? bundleName : "(none)", key ? key : "(none)", poolIndex});
        return true;
    }
    struct Load {
        std::string mBundle;
        std::string mKey;
        int32_t mPool;
    };
    std::vector<Load> mLoads;
};

class DefaultPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the function table goes in before the pools that work through it, and
        // the pools are published last, once they have a pool and a loader.
        gState = PoolState();
        Kiv::Gameplay::setDefinitionPoolOps(&kPoolOps);
        mPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory, sizeof(mMemory));
        // The first pool has to get index 0, because the load expectations and the reset test
        // refer to the default pool by that index.
        ASSERT_EQ(mPools->add(64), 0);
        mPools->setLoader(&mLoader);
        Kiv::Gameplay::setDefinitionPools(mPools.get());
    }
    void TearDown() override
    {
        // Undoes the setup in reverse. The global pointer is cleared before its target is
        // destroyed, and the function table stays until the pools are gone.
        Kiv::Gameplay::setDefinitionPools(nullptr);
        mPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(nullptr);
        gState = PoolState();
    }

    // Declared before mPools, so it is destroyed after the pools that use it as their memory.
    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mPools;
    RecordingLoader mLoader;
};

// A hero definition as the pool holds it: texts at 8 and 16, the flag at 40.
struct HeroRecord {
    uint64_t mHeader = 0;
    const char* mpName = nullptr;
    const char* mpId = nullptr;
    uint8_t mPad[16] = {};
    uint8_t mbPickable = 0;
};
// The hero list reads records by raw offset, so a layout that drifts from its constants must fail
// to compile instead of reading the wrong field.
static_assert(offsetof(HeroRecord, mpName) == HeroList::kNameOffset);
static_assert(offsetof(HeroRecord, mpId) == HeroList::kIdOffset);
static_assert(offsetof(HeroRecord, mbPickable) == HeroList::kPickableOffset);

std::vector<int> gDraws;
int scriptedDraw()
{
    // Draws come out front to back; once the script is used up, each further draw is 0.
    const int value = gDraws.empty() ? 0 : gDraws.front();
    if (!gDraws.empty())
        gDraws.erase(gDraws.begin());
    return value;
}

} // namespace

TEST_F(DefaultPoolTest, LoadsTheGroupsInOrderAndLogsTheMemoryUse)
{
    gState.mUsed = 3;
    gState.mCapacity = 8;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    DefaultPoolInitializer::initialize();

    ASSERT_EQ(mLoader.mLoads.size(), 32u);
    EXPECT_EQ(mLoader.mLoads.front().mKey, "#ability");
    EXPECT_EQ(mLoader.mLoads[13].mKey, "#actorScalingProfile");
    EXPECT_EQ(mLoader.mLoads[30].mKey, "#arena");
    EXPECT_EQ(mLoader.mLoads.back().mKey, "#anim");
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(mLoader.mLoads[i].mKey, DefaultPoolInitializer::groups()[i]);
        EXPECT_EQ(mLoader.mLoads[i].mBundle, "(none)");
        EXPECT_EQ(mLoader.mLoads[i].mPool, 0);
    }
    // 3 of 8 is 37.5 percent, and the fraction is cut off, giving 37.
    EXPECT_EQ(log.countExact(Kiv::Base::kLogDebug,
                             "[DefaultPoolInitializer] Definition memory: 3 bytes used out of 8 [37 percent used]"),
              1u);
    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().file.find("Common/Models/DefaultPoolInitializer"), std::string::npos);
}

TEST_F(DefaultPoolTest, NoCapacityReportsZeroPercent)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    DefaultPoolInitializer::initialize();
    EXPECT_TRUE(log.contains("0 bytes used out of 0 [0 percent used]"));
    // Zero capacity yields 0 instead of a division by zero. At the other end, UINT_MAX out of 1 is
    // far more percent than an int holds, so the result stops at INT_MAX.
    EXPECT_EQ(DefaultPoolInitializer::percentUsed(5, 0), 0);
    EXPECT_EQ(DefaultPoolInitializer::percentUsed(8, 8), 100);
    EXPECT_EQ(DefaultPoolInitializer::percentUsed(UINT_MAX, 1), INT_MAX);
}

TEST_F(DefaultPoolTest, ResetEmptiesTheDefaultPool)
{
    DefaultPoolInitializer::reset();
    ASSERT_EQ(gState.mResets.size(), 1u);
    EXPECT_EQ(gState.mResets[0], mPools->pool(0));
}

TEST_F(DefaultPoolTest, HeroLookups)
{
    uint32_t symbol = Kiv::Base::hashFnv1a("hero_unknown");
    EXPECT_EQ(HeroList::findBySymbol(&symbol), nullptr); // no list at all
    EXPECT_EQ(HeroList::pickRandom(), nullptr);
    EXPECT_EQ(HeroList::findByName("Ash"), nullptr);

    HeroRecord ash, bram, cole, noId;
    ash.mpName = "Ash";
    ash.mpId = "hero_ash";
    ash.mbPickable = 1;
    bram.mpName = "Bram";
    bram.mpId = "hero_bram";
    cole.mpName = "Cole";
    cole.mpId = "hero_cole";
    cole.mbPickable = 1;
    noId.mpName = "Nobody";
    const void* empty[] = {nullptr};
    gState.mpHeroes = empty;
    EXPECT_EQ(HeroList::pickRandom(), nullptr);
    EXPECT_EQ(HeroList::findByName("Ash"), nullptr);

    // The record without an id comes first, so each search that gets further has stepped over a
    // null id text.
    const void* heroes[] = {&noId, &ash, &bram, &cole, nullptr};
    gState.mpHeroes = heroes;
    EXPECT_EQ(HeroList::findBySymbol(&symbol), nullptr);
    symbol = Kiv::Base::hashFnv1a("hero_bram");
    EXPECT_EQ(HeroList::findBySymbol(&symbol), &bram);
    symbol = 0; // no id text hashes to 0
    EXPECT_EQ(HeroList::findBySymbol(&symbol), &noId);
    EXPECT_EQ(HeroList::findByName("Cole"), &cole);
    EXPECT_EQ(HeroList::findByName("cole"), nullptr); // bytes, not letters
    EXPECT_EQ(HeroList::findByName("Col"), nullptr);

    // Only flagged heroes, the draw modulo their number.
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource(&scriptedDraw);
    // Ash and Cole are flagged, which makes two candidates: 4 % 2 = 0 picks Ash and 7 % 2 = 1
    // picks Cole. Bram sits between them in the list but takes no index.
    gDraws = {4, 7};
    EXPECT_EQ(HeroList::pickRandom(), &ash);
    EXPECT_EQ(HeroList::pickRandom(), &cole);
    // The random source is process-wide, so it is put back before other tests draw from it.
    Kiv::Base::setRandomSource(previous);

    // A list with heroes but no flagged one leaves zero candidates, which must give null and not a
    // modulo by zero.
    const void* unflagged[] = {&bram, nullptr};
    gState.mpHeroes = unflagged;
    EXPECT_EQ(HeroList::pickRandom(), nullptr);
}
