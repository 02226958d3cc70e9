/*
 * Tests the data core module against a real file system in a temporary directory holding one small
 * ROOT bundle. One test goes through the registry's full start and shutdown, another calls the
 * module's steps directly, and the last registers an impostor of the same kind. The registry and
 * the file system are process-wide, so the fixture destroys both after each test.
 */
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivVFS/FileSystem.h"
#include "Testing/BundleWriter.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace Kiv::DataMgr;

// A store that loads nothing.
class IdleStore : public Store {
public:
    // The name differs from "bundleData", so the tests can tell which store is left.
    const char* name() const override { return "idleData"; }
    int64_t load(Job&) override { return 0; }
};

class DataCoreModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A ROOT bundle where "build://ROOT.bundle" is found hashed.
        Kiv::Testing::BundleWriter root;
        // The single document is what the entry count of 1 is checked against later.
        ASSERT_TRUE(root.addDocument("Engine", "build://Definitions/Engine.def"));
        const std::string name = Kiv::Testing::PackWriter::hashedName("build://ROOT.bundle");
        // The hashed file lies in a directory named after the first two characters of its own
        // name.
        std::filesystem::create_directories(mDir.file("build/" + name.substr(0, 2)));
        ASSERT_TRUE(mDir.write("build/" + name.substr(0, 2) + "/" + name, root.bytes()));
    }
    void TearDown() override
    {
        // Modules go first, since their shutdown may still use the file system. Both calls also
        // run after tests that have already shut everything down.
        Kiv::Base::shutdownModules();
        Kiv::VFS::destroyFileSystem();
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(DataCoreModuleTest, StartsTheSchedulerAndBundlesOverTheFileSystemItFinds)
{
    // Made and mounted before start-up: init must keep this file system, or the "build" mount and
    // the bundle behind it would be lost.
    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
    DataCoreModule* core = createDataCoreModule(false);
    EXPECT_EQ(core->kind(), uint32_t(Kiv::Base::kModuleDataCore));
    EXPECT_EQ(findDataCoreModule(), core);
    EXPECT_EQ(findScheduler(), nullptr); // not yet initialised

    Kiv::Base::startModules();
    Scheduler* scheduler = core->scheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(findScheduler(), scheduler);
    ASSERT_EQ(scheduler->storeCount(), 1u);
    EXPECT_STREQ(scheduler->store(0)->name(), "bundleData");

    // The bundle table reads through "bundleData" and the mount init kept.
    BundleTable* bundles = core->bundleTable();
    ASSERT_NE(bundles, nullptr);
    const uint32_t id = bundles->open("ROOT");
    ASSERT_NE(bundles->find(id), nullptr);
    EXPECT_EQ(bundles->find(id)->entryCount(), 1u);
    // Balances the open above; the failed lookup in the next test is released the same way.
    bundles->release(id);

    // Disconnect deletes every store, also those other modules added.
    scheduler->addStore(new IdleStore());
    Kiv::Base::endModules();
    Kiv::Base::shutdownModules();
    EXPECT_FALSE(Kiv::VFS::fileSystemExists());
    EXPECT_EQ(findDataCoreModule(), nullptr);
}

TEST_F(DataCoreModuleTest, MakesAFileSystemWithoutMountsWhenNoneExists)
{
    DataCoreModule* core = createDataCoreModule(false);
    EXPECT_FALSE(core->mountsBuild());
    // The steps are called directly, without the registry, so that init can be repeated and the
    // state checked between steps.
    core->init();
    ASSERT_TRUE(Kiv::VFS::fileSystemExists());
    BundleTable* bundles = core->bundleTable();
    const uint32_t id = bundles->open("ROOT");
    EXPECT_EQ(bundles->find(id), nullptr); // no "build" to read from
    bundles->release(id);

    // A second init makes a fresh data core with only "bundleData".
    core->scheduler()->addStore(new IdleStore());
    // The scheduler with two stores is replaced, so the count is 1 again and not 3.
    core->init();
    ASSERT_EQ(core->scheduler()->storeCount(), 1u);
    EXPECT_STREQ(core->scheduler()->store(0)->name(), "bundleData");

    // Disconnect empties the scheduler but keeps it; only shutdown makes the pointers null.
    core->disconnect();
    EXPECT_EQ(core->scheduler()->storeCount(), 0u);
    // TearDown disconnects and shuts this module down once more, which the null checks on the
    // scheduler allow for.
    core->shutdown();
    EXPECT_EQ(core->scheduler(), nullptr);
    EXPECT_EQ(core->bundleTable(), nullptr);
    EXPECT_FALSE(Kiv::VFS::fileSystemExists());
}

TEST_F(DataCoreModuleTest, AnotherModuleOfKindOneIsNoDataCore)
{
    // A plain EngineModule carrying kind 1: the registry finds it, but the dynamic_cast in
    // findDataCoreModule turns it into null. The registry owns and deletes it.
    Kiv::Base::registerModule(new Kiv::Base::EngineModule(Kiv::Base::kModuleDataCore));
    EXPECT_EQ(findDataCoreModule(), nullptr);
    EXPECT_EQ(findScheduler(), nullptr);
}

} // namespace
