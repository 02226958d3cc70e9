/*
 * Runs the gameplay world module through its life cycle: init or startModules, begin, stop,
 * disconnect and shutdown. Two tests call init directly and see the world without a data core;
 * others use startWithDataCore, which puts a mounted temporary folder beneath the loaders, so
 * documents written by addHashed can be requested by URL. The world's services are reached through
 * global getters, so the checks compare those getters before and after each step. TearDown shuts
 * the modules down even when a test stopped early.
 */
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/DataMgr/DefinitionLoader.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/DecayGrid/DecayGridSet.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldBlock.h"
#include "KivBase/World/WorldQueues.h"
#include "KivGameplay/Common/Modules/WorldModule.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/PhysicsWorld.h"
#include "KivVFS/FileSystem.h"
#include "Testing/BlobWriter.h"
#include "Testing/BundleWriter.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;

// Three different sizes, 1 MiB, 256 KiB and 128 KiB, so that a swapped argument shows up in the
// capacity checks of the init test.
constexpr uint32_t kBlock = 1u << 20;
constexpr uint32_t kReserved = 256u << 10;
constexpr uint32_t kPool = 128u << 10;

struct Sample : Component {
    static uint32_t sTypeIndex;
};
// Starts at a value that registration of a single class does not give, so reading 0 later proves
// that the registry wrote the index.
uint32_t Sample::sTypeIndex = 0xdead;

int gRegistrations = 0;

// Handed to createWorldModule as a callback. The counter lets a test prove that init runs it
// exactly once.
void registerSample(ComponentRegistry& registry)
{
    ++gRegistrations;
    registerComponentClass<Sample>(registry, "Sample", 4);
}

std::vector<std::string> storeNames(Kiv::DataMgr::Scheduler* scheduler)
{
    // Names are copied in scheduler order, so comparing the vector checks the order of the stores
    // as well as their presence.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < scheduler->storeCount(); ++i)
        names.emplace_back(scheduler->store(i)->name());
    return names;
}

class WorldModuleTest : public ::testing::Test {
protected:
    // The counter is a global and would otherwise carry over from the test before.
    void SetUp() override { gRegistrations = 0; }
    void TearDown() override
    {
        // The modules go first because the data core works over the mounted file system; this is
        // the reverse of the order in startWithDataCore.
        Kiv::Base::shutdownModules();
        Kiv::VFS::destroyFileSystem();
    }

    // Writes bytes where the URL's hashed path finds them.
    void addHashed(const std::string& url, const std::string& bytes)
    {
        // The file sits in a folder named after the first two characters of its hashed name, and
        // the file name repeats the full hash.
        const std::string name = Kiv::Testing::PackWriter::hashedName(url);
        std::filesystem::create_directories(mDir.file("build/" + name.substr(0, 2)));
        ASSERT_TRUE(mDir.write("build/" + name.substr(0, 2) + "/" + name, bytes));
    }

    // The data core over a "build" mount on the private folder, and the world.
    WorldModule* startWithDataCore(uint32_t flags = 0)
    {
        // The file system and its mount must exist before startModules, since the modules read
        // through them once they run.
        Kiv::VFS::createFileSystem(false);
        // EXPECT is needed here because the ASSERT macros return without a value and this helper
        // returns a pointer.
        EXPECT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
        Kiv::DataMgr::createDataCoreModule(false);
        WorldModule* world = createWorldModule(kBlock, &registerSample, flags, kReserved, kPool);
        Kiv::Base::startModules();
        return world;
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(WorldModuleTest, InitBuildsTheWorldServicesShutdownTearsThemDown)
{
    WorldModule* world = createWorldModule(kBlock, &registerSample, 0, kReserved, kPool);
    EXPECT_EQ(world->kind(), uint32_t(Kiv::Base::kModuleGameplayWorld));
    // Calling init directly, without startModules, leaves out the connect step, so only what init
    // itself builds is checked.
    world->init();

    EXPECT_NE(NavigationManager::current(), nullptr);
    EXPECT_NE(currentPhysicsWorld(), nullptr);
    // ASSERT rather than EXPECT, since the next lines dereference the instance.
    ASSERT_NE(Kiv::Base::DecayGridSet::instance(), nullptr);
    EXPECT_EQ(Kiv::Base::DecayGridSet::instance()->gridCount(), 0u);
    EXPECT_FLOAT_EQ(Kiv::Base::DecayGridSet::instance()->period(), 1.0f);
    EXPECT_EQ(getDefinitionPoolOps(), Kiv::DataMgr::definitionPoolOps());
    ASSERT_NE(getWorldBlock(), nullptr);
    EXPECT_EQ(getWorldBlock()->capacity(), kBlock);
    ASSERT_NE(getDefinitionPools(), nullptr);
    EXPECT_EQ(getDefinitionPools()->capacityBytes(), kPool);
    EXPECT_EQ(getFirstDefinitionPoolIndex(), 0);
    EXPECT_EQ(gRegistrations, 1);
    EXPECT_EQ(getComponentTypes().mCount, 1u);
    // The index went from 0xdead to 0, the first slot of a registry that holds one class.
    EXPECT_EQ(Sample::sTypeIndex, 0u);
    EXPECT_NE(ResponseRuleSystem::instance(), nullptr);

    world->shutdown();
    EXPECT_EQ(ResponseRuleSystem::instance(), nullptr);
    EXPECT_EQ(getWorldBlock(), nullptr);
    EXPECT_EQ(getDefinitionPools(), nullptr);
    EXPECT_EQ(currentPhysicsWorld(), nullptr);
    EXPECT_EQ(NavigationManager::current(), nullptr);
}

TEST_F(WorldModuleTest, StartMarksTheBlockAndStopResetsTheWorldToTheMark)
{
    WorldModule* world = createWorldModule(kBlock, &registerSample, 0, kReserved, kPool);
    Kiv::Base::startModules();
    Kiv::Base::beginModules();
    // The mark is read after beginModules, so it includes whatever the start itself carved from
    // the block.
    const uint32_t mark = getWorldBlock()->used();
    // Moves used() beyond the mark. Without this the equality after the stop would hold even if
    // nothing were reset.
    ASSERT_NE(getWorldBlock()->carve(1000, 8), nullptr);
    ASSERT_NE(spawnComponent(Sample::sTypeIndex, nullptr), nullptr);
    EXPECT_EQ(getComponentTypeUsed(Sample::sTypeIndex), 1u);

    // Stops the world module alone; the services still exist afterwards, so the getters below can
    // be read.
    world->stopModule();
    EXPECT_EQ(getWorldBlock()->used(), mark);
    EXPECT_EQ(getComponentTypeUsed(Sample::sTypeIndex), 0u);
}

TEST_F(WorldModuleTest, FlagBitZeroAsksForTheDefaultQueue)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(2, 64, nullptr));
    // Values 0, 1 and 3 give no, yes and yes for the default queue. The 3 shows that bit one does
    // not disturb the answer of bit zero.
    for (uint32_t flags : {0u, 1u, 3u}) {
        createWorldModule(kBlock, nullptr, flags, kReserved, kPool);
        Kiv::Base::startModules();
        EXPECT_NE(getWorldUpdateQueue(), nullptr) << flags;
        EXPECT_NE(getWorldLongRunningQueue(), nullptr) << flags;
        EXPECT_EQ(getWorldDefaultQueue() != nullptr, (flags & 1) != 0) << flags;
        // Each pass ends with a full shutdown so that the next createWorldModule begins without
        // queues from the previous flags.
        Kiv::Base::shutdownModules();
        EXPECT_EQ(getWorldUpdateQueue(), nullptr);
    }
    Kiv::Base::shutdownDispatch();
}

TEST_F(WorldModuleTest, ConnectAddsDefinitionAndResponseStoresWithTheirLoaders)
{
    WorldModule* world = startWithDataCore();
    Kiv::DataMgr::DataCoreModule* core = Kiv::DataMgr::findDataCoreModule();
    EXPECT_EQ(world->dataCore(), core);
    // The exact list also fixes the order: bundleData stands before the two stores that the world
    // adds.
    EXPECT_EQ(storeNames(core->scheduler()), (std::vector<std::string>{"bundleData", "defData", "responseData"}));
    ASSERT_NE(world->definitionLoader(), nullptr);
    // The pools and the rule database must hold the very loaders the module owns, not separate
    // ones.
    EXPECT_EQ(getDefinitionPools()->loader(), world->definitionLoader());
    ASSERT_NE(world->responseLoader(), nullptr);
    EXPECT_EQ(ResponseRuleSystem::instance()->database().documentSource(), world->responseLoader());

    // After disconnect no borrowed loader pointer may remain in the pools or the database, and a
    // load request is refused with false.
    world->disconnect();
    EXPECT_EQ(getDefinitionPools()->loader(), nullptr);
    EXPECT_EQ(ResponseRuleSystem::instance()->database().documentSource(), nullptr);
    EXPECT_EQ(world->definitionLoader(), nullptr);
    EXPECT_FALSE(loadDefinitions(0, nullptr, nullptr));
}

TEST_F(WorldModuleTest, DefinitionsOfTheRootBundleLoadIntoThePool)
{
    // Two floats of four bytes each: x stays zero and y is written at offset 4, which is why the
    // result is read as offset[1].
    std::string image(8, '\0');
    const float y = 1.5f;
    std::memcpy(&image[4], &y, 4);
    Kiv::Testing::BlobWriter blob;
    blob.addImage(image);
    blob.addPatches({});
    // Names the start of the image, offset 0, so findByName returns a pointer to x.
    blob.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("Vector2"), "SpawnOffset");
    addHashed("build://Definitions/Engine.def", Kiv::Testing::definitionDocument(blob.bytes()));
    Kiv::Testing::BundleWriter root;
    // The bundle refers to the definition document by the same URL it was stored under; a
    // different spelling would hash to another file.
    ASSERT_TRUE(root.addDocument("Engine", "build://Definitions/Engine.def", {"Engine"}));
    addHashed("build://ROOT.bundle", root.bytes());

    startWithDataCore();
    // Starting the modules alone does not fill the pool; the symbol appears only after
    // loadDefinitions.
    EXPECT_EQ(getDefinitionPools()->findByName(0, "SpawnOffset", nullptr), nullptr);
    EXPECT_TRUE(loadDefinitions(0, nullptr, nullptr));
    const auto* offset = static_cast<const float*>(getDefinitionPools()->findByName(0, "SpawnOffset", nullptr));
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(offset[1], 1.5f);
}

TEST_F(WorldModuleTest, ResponseDocumentsLoadThroughTheResponseStore)
{
    // One entry of each kind, linked by name: the rule r names response A and criterion C, so it
    // only resolves if those were read too.
    addHashed("build://Rules/x.RESPONSE",
              R"({"criteria": {"c": {"name": "C", "fact": "F", "type": "number", "op": ">", "value": 1}},
                  "events": {"e": {"event": "E", "frequency": 2, "duration": 5}},
                  "responses": {"a": {"name": "A", "lines": [{"type": "vo", "resource": "hi"}]}},
                  "rules": {"r": {"event": "E", "response": "A", "criteria": ["C"]}}})");
    startWithDataCore();
    ResponseDatabase& database = ResponseRuleSystem::instance()->database();
    // The counts are read straight after the request, so the load has to be complete when the call
    // returns.
    database.requestDocument("build://Rules/x.RESPONSE", 7);
    EXPECT_EQ(database.criterionCount(), 1u);
    EXPECT_EQ(database.eventRetryCount(), 1u);
    EXPECT_EQ(database.lineListCount(), 1u);
    ASSERT_EQ(database.rulesWithResponse().size(), 1u);
    EXPECT_EQ(database.rulesWithResponse()[0]->mCriteria.size(), 1u);
}

TEST_F(WorldModuleTest, ConnectWithoutDataCoreMakesNothing)
{
    WorldModule* world = createWorldModule(kBlock, nullptr, 0, kReserved, kPool);
    world->init();
    // With no data core to attach to, connect reports false and leaves both loader pointers null,
    // while init and shutdown still work.
    EXPECT_FALSE(world->connect());
    EXPECT_EQ(getDefinitionPools()->loader(), nullptr);
    EXPECT_EQ(world->responseLoader(), nullptr);
    world->shutdown();
}

} // namespace
