/*
 * Tests the order of the registry's steps, its listener, lookup by kind and ownership, using
 * modules that write each call as text. Every recorded entry has the form "step kind", such as
 * "init 5", so one vector comparison checks both the order and the completeness of a run. The log
 * and the registry outlive a single test, so the fixture resets them around each one.
 */
#include "KivBase/Modules/EngineModule.h"
#include "KivBase/Modules/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Base;

// Global rather than held by a module, because the entries must survive the modules: destructors
// write here too.
std::vector<std::string> gCalls;

void record(const char* step, uint32_t kind) { gCalls.push_back(std::string(step) + " " + std::to_string(kind)); }

// Writes every step, and its own deletion, to gCalls.
class RecordingModule : public EngineModule {
public:
    // The second argument is the answer connect gives; false plays a module that refuses.
    explicit RecordingModule(uint32_t kind, bool connects = true) : EngineModule(kind), mbConnects(connects) {}
    // Shows in the log when the registry deletes the module, and that it does so once.
    ~RecordingModule() override { record("delete", kind()); }
    void init() override { record("init", kind()); }
    void shutdown() override { record("shutdown", kind()); }
    void startModule() override { record("start", kind()); }
    void stopModule() override { record("stop", kind()); }
    bool connect() override
    {
        record("connect", kind());
        return mbConnects;
    }
    void disconnect() override { record("disconnect", kind()); }

private:
    bool mbConnects;
};

class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    void TearDown() override
    {
        // The listener goes first, so that the shutdown below is not reported to a test that has
        // ended. The log is cleared last because that shutdown may write to it.
        setModuleStepListener(nullptr, nullptr);
        shutdownModules();
        gCalls.clear();
    }

    // The calls of one step, in order, then forgotten.
    std::vector<std::string> take()
    {
        // Copied before clearing, so each expectation sees only the calls made since the previous
        // take.
        std::vector<std::string> calls = gCalls;
        gCalls.clear();
        return calls;
    }
};

TEST_F(ModuleRegistryTest, StepsRunForwardThenBackwardInRegistrationOrder)
{
    // The kinds are deliberately out of numeric order: a registry sorting by kind would give 0, 1,
    // 3, 4, 5 and fail.
    for (uint32_t kind : {1u, 5u, 4u, 3u, 0u})
        registerModule(new RecordingModule(kind));

    startModules();
    // All inits come before the first connect, not init and connect per module.
    EXPECT_EQ(take(), (std::vector<std::string>{"init 1", "init 5", "init 4", "init 3", "init 0", "connect 1",
                                                "connect 5", "connect 4", "connect 3", "connect 0"}));
    beginModules();
    EXPECT_EQ(take(), (std::vector<std::string>{"start 1", "start 5", "start 4", "start 3", "start 0"}));
    endModules();
    EXPECT_EQ(take(), (std::vector<std::string>{"stop 0", "stop 3", "stop 4", "stop 5", "stop 1"}));
    shutdownModules();
    // Three whole backward passes: every module is disconnected before the first shuts down, and
    // all are shut down before the first is deleted.
    EXPECT_EQ(take(), (std::vector<std::string>{"disconnect 0", "disconnect 3", "disconnect 4", "disconnect 5",
                                                "disconnect 1", "shutdown 0", "shutdown 3", "shutdown 4",
                                                "shutdown 5", "shutdown 1", "delete 0", "delete 3", "delete 4",
                                                "delete 5", "delete 1"}));
    // The registry went too.
    EXPECT_EQ(findModule(kModuleDataCore), nullptr);
}

TEST_F(ModuleRegistryTest, ListenerHearsEachStepJustBeforeItRuns)
{
    registerModule(new RecordingModule(kModuleDataCore));
    registerModule(new RecordingModule(kModuleInput));
    // Static, so the captureless lambda can name its address; a lambda with captures would not
    // convert to the plain function pointer.
    static int sContext;
    setModuleStepListener(
        [](void* context, const char* step, const EngineModule& module) {
            EXPECT_EQ(context, &sContext);
            // Goes into the same log as the steps, which puts "heard init 1" directly before "init
            // 1".
            record((std::string("heard ") + step).c_str(), module.kind());
        },
        &sContext);
    startModules();
    beginModules();
    endModules();
    shutdownModules();
    // Every step is heard right before it runs; deletion is not a step.
    const std::vector<std::string> calls = take();
    // Two modules by six steps make 12 runs, each leaving a heard entry and its own, so 24; the
    // two deletions bring it to 26.
    ASSERT_EQ(calls.size(), 2u * 12u + 2u);
    // Walks the pairs and stops before the two deletions: with 26 entries the last i is 22.
    for (size_t i = 0; i + 2 < calls.size(); i += 2)
        EXPECT_EQ(calls[i], "heard " + calls[i + 1]);
    EXPECT_EQ(calls[calls.size() - 2], "delete 5");
    EXPECT_EQ(calls.back(), "delete 1");
}

TEST_F(ModuleRegistryTest, LookupByKind)
{
    // Kind 6 before any registration makes the empty registry.
    EngineModule* registry = findModule(kModuleRegistry);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->kind(), uint32_t(kModuleRegistry));
    EXPECT_EQ(static_cast<ModuleRegistry*>(registry)->moduleCount(), 0u);
    // A second lookup must return the same registry, not make another.
    EXPECT_EQ(findModule(kModuleRegistry), registry);

    auto* firstInput = new RecordingModule(kModuleInput);
    auto* secondInput = new RecordingModule(kModuleInput);
    // createEmptyModule registers the module itself, so it stands first in the list, ahead of both
    // input modules.
    EmptyModule* empty = createEmptyModule();
    registerModule(firstInput);
    registerModule(secondInput);
    registerModule(firstInput); // once only
    registerModule(nullptr);
    // Three are left of the five registrations: the repeated module and the null add nothing.
    EXPECT_EQ(static_cast<ModuleRegistry*>(registry)->moduleCount(), 3u);

    // Two modules share this kind; the one registered first wins.
    EXPECT_EQ(findModule(kModuleInput), firstInput);
    EXPECT_EQ(findModule(kModuleEmpty), empty);
    EXPECT_EQ(findModule(kModuleUnused), nullptr);
    EXPECT_EQ(findModule(kModuleDataCore), nullptr);
    EXPECT_EQ(firstInput->registry(), registry);
    EXPECT_EQ(empty->registry(), registry);
    EXPECT_EQ(empty->kind(), uint32_t(kModuleEmpty));
}

TEST_F(ModuleRegistryTest, RefusedConnectDoesNotStopStartUp)
{
    registerModule(new RecordingModule(kModuleDataCore));
    // The refusing module sits in the middle, so the test shows that the one after it still
    // connects.
    registerModule(new RecordingModule(kModuleGameplayWorld, false));
    registerModule(new RecordingModule(kModuleEmpty));
    auto* registry = static_cast<ModuleRegistry*>(findModule(kModuleRegistry));

    startModules();
    EXPECT_EQ(take(), (std::vector<std::string>{"init 1", "init 3", "init 0", "connect 1", "connect 3", "connect 0"}));
    // The registry's own connect answers the AND of all.
    EXPECT_FALSE(registry->connect());
    EXPECT_EQ(take().size(), 3u);
    // The refusing module is started like the others.
    beginModules();
    EXPECT_EQ(take(), (std::vector<std::string>{"start 1", "start 3", "start 0"}));
}

TEST_F(ModuleRegistryTest, EmptyModuleDoesNothingAndConnects)
{
    EmptyModule* empty = createEmptyModule();
    EXPECT_TRUE(empty->connect());
    startModules();
    beginModules();
    endModules();
    shutdownModules();
    // The registry was deleted with its modules, and looking up an ordinary kind does not make a
    // new one.
    EXPECT_EQ(findModule(kModuleEmpty), nullptr);
    // Ending and shutting down without a registry does nothing.
    endModules();
    shutdownModules();
}

} // namespace
