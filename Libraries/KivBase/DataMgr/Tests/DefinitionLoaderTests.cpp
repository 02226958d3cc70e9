/*
 * Follows definitions from a bundle to the pools. The first fixture replaces the definition store
 * with a RecordingStore, so its tests see which URLs and pool numbers DefinitionLoader asks for
 * without loading documents. The second uses the real store and checks what arrives in the pools.
 * In both, the loader gets a bundle through BundleTable, selects entries, issues one job per entry
 * and lets the bundle go.
 */
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/DefinitionLoader.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/DataMgr/Stores/BundleStore.h"
#include "KivBase/DataMgr/Stores/DefinitionStore.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivVFS/UrlText.h"
#include "Testing/BlobWriter.h"
#include "Testing/BundleWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::DataMgr;
using Kiv::DataMgr::Tests::RecordingStore;

namespace {

std::string hashed(const std::string& url)
{
    Kiv::Base::String out;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url.c_str(), out));
    return out;
}

// A DEF0 document with one Vector2 named `name`.
std::string document(const std::string& name, float y)
{
    // The image of a Vector2: two floats, with y at byte 4 and x left at zero.
    // DefinitionStoreTest::y reads the value back from the same offset.
    std::string image(8, '\0');
    std::memcpy(&image[4], &y, 4);
    Kiv::Testing::BlobWriter blob;
    blob.addImage(image);
    blob.addPatches({});
    blob.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("Vector2"), name);
    return Kiv::Testing::definitionDocument(blob.bytes());
}

class DefinitionLoaderTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        mScheduler.addStore(new BundleStore(&mTable));
        // Registered under the definition store's name, so jobs meant for that store land here.
        // The pointer is kept to read the calls back.
        mpDefinitions = new RecordingStore(kDefinitionStoreName);
        mScheduler.addStore(mpDefinitions);
    }

    // The URLs and pools "defData" was asked for.
    std::vector<std::string> requested()
    {
        std::vector<std::string> out;
        for (const RecordingStore::Call& call : mpDefinitions->mCalls) {
            // A job is also recorded at start and finish; counting the load phase alone gives one
            // line per job. The signed cast makes a pool of -1 print as -1 instead of a huge
            // number.
            if (call.phase == "load")
                out.push_back(call.url + " @" + std::to_string(static_cast<intptr_t>(call.slots[0])));
        }
        // Emptied so that the next call reports just the requests made since this one.
        mpDefinitions->mCalls.clear();
        return out;
    }

    Scheduler mScheduler;
    // Each of these members takes the address of earlier ones, so the order of declaration has to
    // stay.
    BundleLoader mBundleLoader{&mScheduler};
    BundleTable mTable{&mBundleLoader};
    DefinitionLoader mLoader{&mScheduler, &mTable};
    RecordingStore* mpDefinitions = nullptr;
};

TEST_F(DefinitionLoaderTest, SelectsByKeyGroupOrAll)
{
    Kiv::Testing::BundleWriter root;
    ASSERT_TRUE(root.addDocument("Goblin", "build://Defs/goblin.def", {"Enemies"}));
    ASSERT_TRUE(root.addDocument("Troll", "build://Defs/troll.def", {"Enemies", "Caves", "Enemies"}));
    ASSERT_TRUE(root.addEmpty("Ghost", {"Enemies"}));
    ASSERT_TRUE(root.addNamedDocument("Tree", {"build://", "Defs/tree.def"}));
    ASSERT_TRUE(root.addDocument("Mesh", "build://m.mesh", {"Enemies"}, 3));
    addHashed("build://ROOT.bundle", root.bytes());
    Kiv::Testing::BundleWriter other;
    ASSERT_TRUE(other.addDocument("Goblin", "build://Other/goblin.def"));
    addHashed("build://Other.bundle", other.bytes());

    const std::string goblin = hashed("build://Defs/goblin.def");
    const std::string troll = hashed("build://Defs/troll.def");

    // A null bundle name means ROOT and a null selection means every entry of kind 2. Of the five
    // entries, Ghost is dropped for having no data and Mesh for its kind, which leaves three.
    // Tree's URL comes through unhashed because its entry stores the name itself.
    EXPECT_TRUE(mLoader.load(nullptr, nullptr, 0));
    EXPECT_EQ(requested(), (std::vector<std::string>{goblin + " @0", troll + " @0", "build://Defs/tree.def @0"}));

    EXPECT_TRUE(mLoader.load(nullptr, "Goblin", 2));
    EXPECT_EQ(requested(), (std::vector<std::string>{goblin + " @2"}));

    // A group listed twice loads twice; the entry without data is skipped.
    EXPECT_TRUE(mLoader.load("ROOT", "#Enemies", 1));
    EXPECT_EQ(requested(), (std::vector<std::string>{goblin + " @1", troll + " @1", troll + " @1"}));

    // Finding no entry is not a failure: load returns true and issues no job.
    EXPECT_TRUE(mLoader.load(nullptr, "Enemies", 1)); // a key, and no entry has it
    EXPECT_TRUE(requested().empty());
    EXPECT_TRUE(mLoader.load(nullptr, "", 1));
    EXPECT_TRUE(requested().empty());

    EXPECT_TRUE(mLoader.load("Other", "Goblin", -1));
    EXPECT_EQ(requested(), (std::vector<std::string>{hashed("build://Other/goblin.def") + " @-1"}));

    EXPECT_EQ(mTable.bundleCount(), 0u); // each load releases its bundle
}

TEST_F(DefinitionLoaderTest, AMissingBundleRequestsNothing)
{
    Kiv::Testing::LogCapture log;
    // Unlike an unmatched key, a bundle that cannot be loaded makes load return false.
    EXPECT_FALSE(mLoader.load("Nowhere", nullptr, 0));
    EXPECT_TRUE(requested().empty());
    // The failed bundle must not stay behind in the table.
    EXPECT_EQ(mTable.bundleCount(), 0u);
    EXPECT_TRUE(log.contains("bundle Nowhere is not loaded"));
}

TEST_F(DefinitionLoaderTest, TruncatedBundlesWarnAndLoadNothing)
{
    Kiv::Testing::BundleWriter root;
    ASSERT_TRUE(root.addDocument("Goblin", "build://Defs/goblin.def", {"Enemies"}));
    const std::string whole = root.bytes();
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Overwrites the same file on every pass. This tests each length only because the table
        // has let go of the previous bundle, as the count at the end of the pass confirms. Length
        // 0 covers an empty file.
        addHashed("build://ROOT.bundle", whole.substr(0, length));
        Kiv::Testing::LogCapture log;
        // The result is ignored, since a cut may or may not leave a bundle that parses; either way
        // no request may follow.
        mLoader.load(nullptr, nullptr, 0);
        EXPECT_TRUE(requested().empty());
        EXPECT_GT(log.count(), 0u);
        EXPECT_EQ(mTable.bundleCount(), 0u);
    }
}

TEST_F(DefinitionLoaderTest, RequestHashesTheUrl)
{
    EXPECT_TRUE(mLoader.request("build://Defs/a.def", 3));
    EXPECT_EQ(requested(), (std::vector<std::string>{hashed("build://Defs/a.def") + " @3"}));
    // A URL that cannot be hashed is refused before any job is made.
    EXPECT_FALSE(mLoader.request("no scheme", 3));
    EXPECT_TRUE(requested().empty());
}

// The definition store with the world's definition pools.
class DefinitionStoreTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        // Installed before the pools are made and removed in TearDown after they are destroyed, so
        // the pools have their operations for their whole life.
        Kiv::Gameplay::setDefinitionPoolOps(definitionPoolOps());
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory.get(), kPoolBytes);
        // add returns the index of the new pool. Each of the two gets 4096 of the 8192 bytes.
        ASSERT_EQ(mpPools->add(kPoolBytes / 2), 0);
        ASSERT_EQ(mpPools->add(kPoolBytes / 2), 1);
        mScheduler.addStore(new BundleStore(&mTable));
        mScheduler.addStore(new DefinitionStore(mpPools.get()));
    }
    void TearDown() override
    {
        mpPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(nullptr);
        DataMgrTest::TearDown();
    }

    // Returns -1 when the pool has no object of that name; the tests store positive values, so the
    // two cannot be confused.
    float y(int32_t pool, const char* name)
    {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        auto* object = static_cast<const uint8_t*>(mpPools->findByName(pool, name, &type));
        if (!object)
            return -1.0f;
        EXPECT_EQ(type, &Kiv::RTTI::Engine::gVector2.value);
        float value;
        std::memcpy(&value, object + 4, 4);
        return value;
    }

    static constexpr uint32_t kPoolBytes = 8192;
    struct alignas(16) Block {
        uint8_t bytes[kPoolBytes];
    };
    // Declared before the pools that live in it, so it is destroyed after them.
    std::unique_ptr<Block> mMemory = std::make_unique<Block>();
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    Scheduler mScheduler;
    BundleLoader mBundleLoader{&mScheduler};
    BundleTable mTable{&mBundleLoader};
    DefinitionLoader mLoader{&mScheduler, &mTable};
};

TEST_F(DefinitionStoreTest, LoadsTheDocumentsOfABundleIntoAPool)
{
    addHashed("build://Defs/a.def", document("Alpha", 1.5f));
    addHashed("build://Defs/b.def", document("Beta", 2.5f));
    Kiv::Testing::BundleWriter root;
    ASSERT_TRUE(root.addDocument("a", "build://Defs/a.def"));
    ASSERT_TRUE(root.addDocument("b", "build://Defs/b.def"));
    addHashed("build://ROOT.bundle", root.bytes());

    EXPECT_TRUE(mLoader.load(nullptr, nullptr, 1));
    EXPECT_EQ(y(1, "Alpha"), 1.5f);
    EXPECT_EQ(y(1, "Beta"), 2.5f);
    // Pool 0 stays empty: a load touches just the pool it names.
    EXPECT_EQ(y(0, "Alpha"), -1.0f);

    // Through the world's entry point, which forwards to the installed loader.
    mpPools->setLoader(&mLoader);
    Kiv::Gameplay::setDefinitionPools(mpPools.get());
    EXPECT_TRUE(Kiv::Gameplay::loadDefinitions(0, nullptr, "b"));
    // The global pointer is cleared here because TearDown destroys the pools it refers to.
    Kiv::Gameplay::setDefinitionPools(nullptr);
    EXPECT_EQ(y(0, "Beta"), 2.5f);
    // The key "b" selected one document, so Alpha did not come along.
    EXPECT_EQ(y(0, "Alpha"), -1.0f);
}

TEST_F(DefinitionStoreTest, OtherDocumentsAreIgnored)
{
    std::string wrongMagic = document("Wrong", 1.0f);
    // Turns DEF0 into DEF1 and leaves the rest of the document valid, so the magic is the sole
    // reason to ignore it.
    wrongMagic[wrongMagic.find("DEF0") + 3] = '1';
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
    };
    const Case cases[] = {
        {"missing", ""},
        {"no section 5", Kiv::Testing::sectionContainer({{4, "DEF0 but in section 4"}})},
        {"not DEF0", wrongMagic},
        {"section 5 shorter than the magic", Kiv::Testing::sectionContainer({{5, "DEF"}})},
        {"not a container", "DEF0DEF0DEF0DEF0DEF0DEF0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string("build://Odd/") + std::to_string(&c - cases) + ".def";
        if (!c.bytes.empty())
            addHashed(url, c.bytes);
        Kiv::Testing::LogCapture log;
        // True means that the request was made, not that a definition was loaded; even a file that
        // does not exist gives true.
        EXPECT_TRUE(mLoader.request(url.c_str(), 0));
        EXPECT_EQ(mpPools->usedBytes(), 0u);
    }
    EXPECT_EQ(y(0, "Wrong"), -1.0f);
}

TEST_F(DefinitionStoreTest, AnUnknownPoolLoadsNothing)
{
    // The document is valid, so the pool number is what stops it: the fixture has just pools 0 and
    // 1.
    addHashed("build://Defs/a.def", document("Alpha", 1.5f));
    Kiv::Testing::LogCapture log;
    EXPECT_TRUE(mLoader.request("build://Defs/a.def", 7));
    EXPECT_TRUE(log.contains("no definition pool 7"));
    EXPECT_EQ(mpPools->usedBytes(), 0u);
}

} // namespace
