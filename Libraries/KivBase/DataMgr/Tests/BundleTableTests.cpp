/*
 * Checks the bundle table's counting and ids through the real scheduler and bundle store, with
 * bundle files written by the tests. A table open goes through the loader to the scheduler, which
 * runs the counting store, so its URL list shows how many reads took place. Each open in a test is
 * paired with a release, and the bundle count shows whether the last one removed the bundle.
 */
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/BundleStore.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/BundleWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::DataMgr;

namespace {

// The real bundle store, counting the files it is asked for.
class CountingBundleStore : public BundleStore {
public:
    explicit CountingBundleStore(BundleTable* table) : BundleStore(table) {}
    int64_t load(Job& job) override
    {
        // Noted before the read, so a file that does not exist counts as well.
        mUrls.push_back(job.mUrl);
        return BundleStore::load(job);
    }
    std::vector<std::string> mUrls;
};

class BundleTableTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        mpStore = new CountingBundleStore(&mTable);
        // The scheduler owns the store from here; mpStore is only for looking at it and must not
        // be deleted.
        mScheduler.addStore(mpStore);
    }

    // Writes a bundle with a single document whose key is `key`, under the hashed form of the URL
    // the table will ask for.
    void addBundle(const std::string& name, const std::string& key)
    {
        Kiv::Testing::BundleWriter writer;
        ASSERT_TRUE(writer.addDocument(key, "build://" + key + ".def"));
        addHashed("build://" + name + ".bundle", writer.bytes());
    }

    // The order of these members matters: the loader points to the scheduler and the table to the
    // loader, so each is built after, and destroyed before, what it uses.
    Scheduler mScheduler;
    BundleLoader mLoader{&mScheduler};
    BundleTable mTable{&mLoader};
    CountingBundleStore* mpStore = nullptr;
};

TEST_F(BundleTableTest, OpeningTwiceReadsOnce)
{
    addBundle("ROOT", "Engine");
    const uint32_t id = mTable.open("ROOT");
    EXPECT_EQ(mTable.open("ROOT"), id);
    // One URL after two opens proves the second was served from the table.
    EXPECT_EQ(mpStore->mUrls, (std::vector<std::string>{"build://ROOT.bundle"}));
    Bundle* bundle = mTable.find(id);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->useCount(), 2u);
    EXPECT_EQ(bundle->nameHash(), Kiv::Base::hashFnv1a("ROOT"));
    EntrySelection selection{};
    EXPECT_TRUE(bundle->findByKey(2, Kiv::Base::hashFnv1a("Engine"), selection));

    // Two opens made a use count of 2, so the first release leaves the bundle in place and the
    // second removes it.
    mTable.release(id);
    EXPECT_EQ(mTable.bundleCount(), 1u);
    mTable.release(id);
    EXPECT_EQ(mTable.bundleCount(), 0u);
    EXPECT_EQ(mTable.find(id), nullptr);
    mTable.release(id); // unknown now: nothing happens
}

TEST_F(BundleTableTest, IdsCountFromZeroAndAreNeverReused)
{
    addBundle("A", "a");
    addBundle("B", "b");
    addBundle("C", "c");
    EXPECT_EQ(mTable.open("A"), 0u);
    EXPECT_EQ(mTable.open("B"), 1u);
    EXPECT_EQ(mTable.open("C"), 2u);
    // Removing A moves the last bundle into its place; every id still finds its bundle.
    mTable.release(0);
    ASSERT_NE(mTable.find(1), nullptr);
    ASSERT_NE(mTable.find(2), nullptr);
    EntrySelection selection{};
    EXPECT_TRUE(mTable.find(2)->findByKey(2, Kiv::Base::hashFnv1a("c"), selection));
    EXPECT_TRUE(mTable.find(1)->findByKey(2, Kiv::Base::hashFnv1a("b"), selection));
    EXPECT_EQ(mTable.open("A"), 3u); // a new bundle, read again
    // Three first reads plus the new read of A make four; releasing A dropped its contents, not
    // just its id.
    EXPECT_EQ(mpStore->mUrls.size(), 4u);
    mTable.release(1);
    mTable.release(2);
    mTable.release(3);
    EXPECT_EQ(mTable.bundleCount(), 0u);
}

TEST_F(BundleTableTest, AnUnreadableBundleIsHeldButNotFound)
{
    // A failed read still yields an id and a use, which has to be released like any other, though
    // find answers null for it.
    const uint32_t id = mTable.open("Missing");
    EXPECT_EQ(mTable.bundleCount(), 1u);
    EXPECT_EQ(mTable.find(id), nullptr);
    // Null and empty names share the hash 0.
    const uint32_t empty = mTable.open(nullptr);
    EXPECT_EQ(mTable.open(""), empty);
    EXPECT_EQ(mpStore->mUrls.back(), "build://.bundle");
    mTable.release(id);
    // Opened twice, as null and as an empty name, so it takes two releases.
    mTable.release(empty);
    mTable.release(empty);
    EXPECT_EQ(mTable.bundleCount(), 0u);
}

// Needs no fixture, since a table with no loader reaches neither scheduler nor files; opening and
// releasing must still balance.
TEST(BundleTable, WithoutALoaderEveryBundleStaysEmpty)
{
    BundleTable table(nullptr);
    const uint32_t id = table.open("ROOT");
    EXPECT_EQ(table.find(id), nullptr);
    table.release(id);
    EXPECT_EQ(table.bundleCount(), 0u);
}

} // namespace
