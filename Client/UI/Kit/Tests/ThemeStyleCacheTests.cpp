// The theme's style cache: which ids release it, and the order its parts go
// in (seen through the records' objects and the nodes' focus engines, which
// their owners delete). Nothing in the game makes a cache, so the test makes
// one itself.
#include "Client/UI/Kit/ThemeStyleCache.h"

#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace T = Kiv::Solvane::ThemeStyleCache;
namespace C = Kiv::Composite;

std::vector<std::string> gGone;

class NotingObject : public T::CachedObject {
public:
    explicit NotingObject(std::string name) : mName(std::move(name)) {}
    ~NotingObject() override { gGone.push_back(mName); }

private:
    std::string mName;
};

class NotingEngine : public C::FocusEngine {
public:
    explicit NotingEngine(std::string name) : mName(std::move(name)) {}
    ~NotingEngine() override { gGone.push_back(mName); }

private:
    std::string mName;
};

// Two records, three ring entries in use with the newest at index 1 (the
// ring wrapped), a root over a pooled layout.
T::Cache* makeCache(int32_t id)
{
    auto* cache = new T::Cache;
    cache->mId = id;
    cache->mpRoot = new C::LayoutNode;
    cache->mpRoot->setLayout(C::LayoutStacked::create());
    cache->mRecordCount = 2;
    cache->mpRecords = T::allocateRecords(2);
    for (uint32_t r = 0; r < 2; ++r) {
        T::Record& record = cache->mpRecords[r];
        record.mpObject = std::make_unique<NotingObject>("object" + std::to_string(r));
        for (uint32_t n = 0; n < T::Record::kNodeCount; ++n)
            record.mNodes[n].setFocusEngine(new NotingEngine("node" + std::to_string(r) + std::to_string(n)));
    }
    cache->mRingCount = 3;
    cache->mRingHead = 1;
    for (uint32_t slot : {15u, 0u, 1u})
        for (auto& array : cache->mRing[slot].mArrays)
            for (uint32_t i = 0; i < 5; ++i)
                array.add(slot * 10 + i);
    return cache;
}

class ThemeStyleCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        gGone.clear();
    }
    void TearDown() override
    {
        T::destroy(T::kAll);
        C::LayoutPool::destroy();
    }
};

TEST_F(ThemeStyleCacheTest, OnlyAllOrTheCachesOwnIdReleasesIt)
{
    T::destroy(T::kAll); // none: nothing happens
    EXPECT_FALSE(T::exists());

    struct Case {
        int32_t mRelease;
        bool mbKept;
    };
    const Case cases[] = {{5, true}, {0, true}, {7, false}, {-1, false}, {-100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRelease);
        T::adopt(makeCache(7));
        ASSERT_TRUE(T::exists());
        T::destroy(c.mRelease);
        EXPECT_EQ(T::exists(), c.mbKept);
        T::destroy(T::kAll);
    }
}

TEST_F(ThemeStyleCacheTest, EachRecordLosesItsObjectBeforeItsNodesAndTheLayoutGoesBackToThePool)
{
    const uint32_t before = C::LayoutPool::getCount();
    T::adopt(makeCache(7));
    EXPECT_EQ(C::LayoutPool::getCount(), before + 1);
    T::destroy(7);
    EXPECT_FALSE(T::exists());
    const std::vector<std::string> expected = {"object0", "node02", "node01", "node00",
                                               "object1", "node12", "node11", "node10"};
    EXPECT_EQ(gGone, expected);
    EXPECT_EQ(C::LayoutPool::getCount(), before);
}

} // namespace
