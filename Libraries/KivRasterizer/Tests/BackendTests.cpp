/*
 * Tests the global table of back-end functions, the forwarding calls that go through it and the
 * Metal functions that fill it. Each test starts from an empty table, binds a kind and then checks
 * what the forwarding calls return or write. The device checks need a machine where Metal offers a
 * default device.
 */
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/MetalDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Kiv::Rasterizer;

// Every entry of the table, by name.
std::vector<std::pair<const char*, bool>> entriesSet(const BackendTable& t)
{
    // The list is written by hand, so an entry added to the table must be added here too or the
    // binding test will not cover it.
    return {{"init", t.mpInit != nullptr},
            {"shutdown", t.mpShutdown != nullptr},
            {"beginFrame", t.mpBeginFrame != nullptr},
            {"endFrame", t.mpEndFrame != nullptr},
            {"prepareSuspend", t.mpPrepareSuspend != nullptr},
            {"suspend", t.mpSuspend != nullptr},
            {"resume", t.mpResume != nullptr},
            {"setSwapInterval", t.mpSetSwapInterval != nullptr},
            {"supportsFeature", t.mpSupportsFeature != nullptr},
            {"getDeviceName", t.mpGetDeviceName != nullptr},
            {"setParticleHint", t.mpSetParticleHint != nullptr},
            {"setRenderMode", t.mpSetRenderMode != nullptr}};
}

// Binds into an empty table and puts the process's table back afterwards.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSaved = gBackendTable;
        gBackendTable = {};
    }
    // Puts back the table alone. The swap interval and render mode stored by Metal outlive a test,
    // and the tests that set them finish at 0.
    void TearDown() override { gBackendTable = mSaved; }

    BackendTable mSaved;
};

TEST_F(BackendTest, BindingFillsEveryEntryOnlyForMetal)
{
    for (int32_t kind : {0, 2, 3, 5, -1}) {
        bindBackend(kind);
        for (const auto& [name, set] : entriesSet(gBackendTable))
            EXPECT_FALSE(set) << name << " kind " << kind;
    }
    // With no back end the forwarding functions do nothing.
    char name[kDeviceNameSize] = "untouched";
    // A null entry makes these calls answer false and leave the caller's buffer alone.
    EXPECT_FALSE(Backend::supportsFeature(0));
    EXPECT_FALSE(Backend::getDeviceName(name, 1));
    EXPECT_STREQ(name, "untouched");
    Backend::beginFrame(0);
    Backend::endFrame();

    bindBackend(kBackendMetal);
    for (const auto& [entry, set] : entriesSet(gBackendTable))
        EXPECT_TRUE(set) << entry;
}

TEST_F(BackendTest, MetalIsTheKindWhenTheDeviceExists)
{
    ASSERT_NE(Kiv::Platform::MTLCreateSystemDefaultDevice(), nullptr);
    EXPECT_EQ(getBackendKind(), kBackendMetal);
    startBackend();
    EXPECT_NE(gBackendTable.mpBeginFrame, nullptr);
}

TEST_F(BackendTest, FeaturesAndDeviceName)
{
    bindBackend(kBackendMetal);
    const bool expected[] = {true, true, false, true, false, true, true, true, true, false};
    for (uint32_t feature = 0; feature < 10; ++feature)
        EXPECT_EQ(Backend::supportsFeature(feature), expected[feature]) << feature;
    // An index far past the known features is answered with false.
    EXPECT_FALSE(Backend::supportsFeature(1000));

    // The eight extra bytes act as a guard: they must still hold 'x' after the name has been
    // written.
    char name[kDeviceNameSize + 8];
    std::memset(name, 'x', sizeof name);
    EXPECT_FALSE(Backend::getDeviceName(name, 0));
    EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, 'x'));

    EXPECT_TRUE(Backend::getDeviceName(name, 1));
    // A length below the buffer size proves that a terminator was written within it.
    const size_t length = strnlen(name, kDeviceNameSize);
    EXPECT_LT(length, kDeviceNameSize);
    // At most 127 characters fit beside the terminator, so a device name of 200 would be cut to
    // its first 127.
    EXPECT_EQ(std::string(name), Kiv::Platform::MTLCreateSystemDefaultDevice()->name().substr(0, 127));
    EXPECT_EQ(name[kDeviceNameSize], 'x'); // nothing past the 128 bytes
}

TEST_F(BackendTest, ListDevicesAnswersTheOneDevice)
{
    char names[3][kDeviceNameSize];
    std::memset(names, 'x', sizeof names);
    bindBackend(kBackendNone);
    EXPECT_EQ(listDevices(names, 3), 0u);
    bindBackend(kBackendMetal);
    // With no room or no buffer the answer is 0 and nothing is written, even though a device
    // exists.
    EXPECT_EQ(listDevices(names, 0), 0u);
    EXPECT_EQ(names[0][0], 'x');
    EXPECT_EQ(listDevices(nullptr, 3), 0u);
    ASSERT_EQ(listDevices(names, 3), 1u);
    EXPECT_EQ(std::string(names[0]), Kiv::Platform::MTLCreateSystemDefaultDevice()->name().substr(0, 127));
    EXPECT_EQ(names[1][0], 'x'); // the second slot stays as it was
}

TEST_F(BackendTest, SwapIntervalIsStoredAndSuspensionDoesNothing)
{
    bindBackend(kBackendMetal);
    Backend::setSwapInterval(2);
    EXPECT_EQ(getMetalSwapInterval(), 2u);
    Backend::setSwapInterval(0);
    EXPECT_EQ(getMetalSwapInterval(), 0u);
    // Comparing the table with this copy shows that the suspend calls neither unbind nor replace
    // an entry.
    const BackendTable before = gBackendTable;
    Backend::prepareSuspend();
    Backend::suspend();
    Backend::resume();
    Backend::setParticleHint(nullptr, 2);
    EXPECT_EQ(std::memcmp(&before, &gBackendTable, sizeof before), 0);
}

TEST_F(BackendTest, RenderModeIsStoredByTheMetalBackEnd)
{
    // Without a back end nothing is called.
    setRenderMode(2);
    bindBackend(kBackendMetal);
    // Ends on 0, so the second pass also shows that a stored mode is overwritten.
    for (int32_t mode : {2, 0}) {
        setRenderMode(mode);
        EXPECT_EQ(getMetalRenderMode(), mode);
    }
}

} // namespace
