/*
 * Runs the texture manager's whole life cycle in one process and on one thread, from request
 * through load, handle, bind and release. FileLoader plays the resource system: it serves byte
 * strings held in memory through a real task, so a load is finished by the time requestTexture
 * returns. The recording backend keeps the graphics calls, and the tests compare these with the
 * records, handles and pool counts of the manager. The manager and the device data are global, so
 * the fixture puts both into a known state before each test and clears up after it.
 */
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/WebpWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Base::Task;
using Kiv::Base::TaskHandle;
using Kiv::Testing::BackendCall;

// Texture files by path, read by a task whose output the load chain takes,
// all on the calling thread. A path without a file reads nothing.
class FileLoader : public TextureRequests {
public:
    // The task is built, handed to loadTexture and only then submitted, so the load chain is
    // attached before the read can run. mUser0 carries the address of the string inside mFiles.
    // Map nodes do not move when other paths are added, so the address holds as long as the entry
    // stays. A path without an entry passes 0.
    bool request(const char* url, TextureRecord* texture) override
    {
        ++mRequests;
        const auto found = mFiles.find(url);
        Task* read = Task::allocate();
        TaskHandle handle(read);
        handle.setCallable(Kiv::Base::TaskCallable{
            found == mFiles.end() ? 0 : reinterpret_cast<uintptr_t>(&found->second), 0, &readFile});
        handle.build();
        loadTexture(0, texture, ResourceManager::getInstance(), true, read, nullptr);
        Task::submit(read);
        return true;
    }

    std::map<std::string, std::string> mFiles;
    int mRequests = 0;

private:
    // With 0 in mUser0 the task ends without setting an output. This is how missing.tex reaches
    // the load chain as a read that gave nothing.
    static void readFile(Task* task)
    {
        auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
        if (bytes)
            Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(bytes->data(), bytes->size()),
                                                   kResourceBufferId);
    }
};

// Fills each level with its own index as the byte value, so levels can be told apart. Sides halve
// down to 1: 512 x 512 with a count of 10 ends in a 1 x 1 level of four bytes holding 9, as 512 >>
// 9 is 1.
std::string rgbaLevels(uint32_t width, uint32_t height, uint32_t count)
{
    std::string levels;
    for (uint32_t i = 0; i < count; ++i)
        levels.append(size_t(levelByteSize(1, std::max(width >> i, 1u), std::max(height >> i, 1u))), char(i));
    return levels;
}

// Writes the hash into the first four bytes of a region record and the tag into the fifth, which
// the region test reads back as mRest[0]. Record 2 starts at 28 + 2 * 12 = 52. The file must have
// been made with more than index regions, as nothing is inserted here.
void setRegionHash(std::string& file, uint32_t index, uint32_t hash, uint8_t tag)
{
    std::memcpy(&file[kTextureHeaderSize + index * kTextureRegionSize], &hash, 4);
    file[kTextureHeaderSize + index * kTextureRegionSize + 4] = char(tag);
}

// Gives each test a fresh task system, an empty manager with mLoader attached and a backend that
// records calls.
class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        // A fixed 1 GiB keeps the automatic mip skip from depending on the memory of the machine
        // that runs the tests.
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        manager().reset();
        manager().setLoader(&mLoader);
    }
    void TearDown() override
    {
        // The reset gives back what the test left loaded while the task system still exists. The
        // pool check below it then catches a task that a load took and did not return.
        manager().reset();
        manager().setLoader(nullptr);
        Kiv::Base::gDeviceInfo.mRamBytes = mSavedRam;
        EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
        Kiv::Base::TaskSystem::destroy();
    }
    static ResourceManager& manager() { return *ResourceManager::getInstance(); }
    // Searches from the newest call backwards and matches only the start of the name, so each kind
    // of texture creation counts. The result points into the recording, so it must be read before
    // mBackend.clear().
    const BackendCall* lastCreation()
    {
        for (auto call = mBackend.calls().rbegin(); call != mBackend.calls().rend(); ++call) {
            if (call->mName.rfind("textureCreate", 0) == 0)
                return &*call;
        }
        return nullptr;
    }

    Kiv::Testing::RecordingBackend mBackend;
    FileLoader mLoader;
    // The device data is shared by the whole process, so TearDown puts this value back for the
    // tests that follow.
    uint64_t mSavedRam = 0;
};

// Follows one texture from load to its last release and checks which calls share a handle, which
// take a new one and when the record goes away.
TEST_F(TextureManagerTest, HandlesAndReferences)
{
    mLoader.mFiles["a.tex"] = Kiv::Testing::textureData(1, 1, 4, 4, 0, rgbaLevels(4, 4, 1));
    manager().requestTexture("a.tex", kAutomaticMipSkip);
    TextureRecord* record = manager().findRecord("a.tex");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mState.load(), kTextureReady);
    EXPECT_EQ(record->mRefCount.load(), 0); // the load gave its reference back

    // A second request leaves the known record alone.
    manager().requestTexture("a.tex", 3);
    EXPECT_EQ(mLoader.mRequests, 1);
    EXPECT_EQ(record->mMipSkip, kAutomaticMipSkip);

    // Equal settings give the same handle, yet each call takes a reference of its own, hence one
    // handle and a count of 2. Different settings take a second handle on the same record.
    TextureHandle* first = manager().getTexture("a.tex", 1, 1, 1);
    TextureHandle* again = manager().getTexture("a.tex", 1, 1, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(record->mpPrimaryHandle, first);
    EXPECT_EQ(record->mRefCount.load(), 2);
    TextureHandle* other = manager().getTexture("a.tex", 0, 2, 0);
    ASSERT_NE(other, first);
    EXPECT_EQ(other->mSampler, 0x08);
    EXPECT_EQ(manager().handlesInUse(), 2u);
    // The record survives this release because the two references taken through first are still
    // held.
    manager().release(other);
    EXPECT_EQ(manager().handlesInUse(), 1u);
    EXPECT_EQ(manager().findRecord("a.tex"), record);

    // Binding re-applies the handle's sampler where the texture differs.
    mBackend.clear();
    // The recording was cleared just before, so the calls of the load do not count. The comparison
    // covers order too: both sampler calls must come before the texture is bound to slot 4.
    first->bind(4);
    const std::vector<BackendCall> expected = {{"setAddressModes", 0, {1, 1, 0}, &record->mTexture},
                                               {"setFilters", 0, {1, 1, 1}, &record->mTexture},
                                               {"bindTexture", 4, {}, &record->mTexture}};
    EXPECT_EQ(mBackend.calls(), expected);

    // Two getTexture calls need two releases. The second one drops the last reference, which frees
    // the handle and the record, and the path is unknown again.
    manager().release(first);
    manager().release(first);
    EXPECT_EQ(manager().findRecord("a.tex"), nullptr);
    EXPECT_EQ(manager().handlesInUse(), 0u);
    EXPECT_EQ(manager().recordsInUse(), 0u);
    // getTexture does not start a load: a path that was not requested gives null.
    EXPECT_EQ(manager().getTexture("never.tex", 0, 0, 0), nullptr);
}

// Checks which level of the file becomes the first one created, read from mSlot of the creation
// call. On automatic, ten.tex starts at level 2 with 256 MiB and at level 1 with 1 GiB. An
// explicit request overrides the device, so 0 keeps the full size. The result stays within the
// file: a request of 12 on ten levels gives 9, and one.tex stays at 0.
TEST_F(TextureManagerTest, FirstLevelFollowsTheDevice)
{
    mLoader.mFiles["ten.tex"] = Kiv::Testing::textureData(10, 1, 512, 512, 0, rgbaLevels(512, 512, 10));
    mLoader.mFiles["one.tex"] = Kiv::Testing::textureData(1, 1, 8, 8, 0, rgbaLevels(8, 8, 1));
    const struct {
        const char* path;
        uint64_t ram;
        bool highResolution;
        int8_t request;
        uint32_t firstLevel;
    } cases[] = {
        {"ten.tex", 256ull << 20, false, kAutomaticMipSkip, 2},
        {"one.tex", 256ull << 20, false, kAutomaticMipSkip, 0},
        {"ten.tex", 1ull << 30, false, kAutomaticMipSkip, 1},
        {"ten.tex", 1ull << 30, true, kAutomaticMipSkip, 3}, // the skip-high-mipmaps setting
        {"ten.tex", 256ull << 20, false, 0, 0},
        {"ten.tex", 256ull << 20, false, 12, 9},
    };
    // The setting is on for every row, yet only the high-resolution row starts at 3. The other
    // rows show that it leaves their devices alone.
    setSkipHighMipmaps(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " request " + std::to_string(c.request));
        Kiv::Base::gDeviceInfo.mRamBytes = c.ram;
        Kiv::Base::gDeviceInfo.mFlags = c.highResolution ? Kiv::Base::DeviceInfo::kFlagHighResolution : 0;
        manager().requestTexture(c.path, c.request);
        const BackendCall* creation = lastCreation();
        ASSERT_NE(creation, nullptr);
        EXPECT_EQ(creation->mSlot, c.firstLevel);
        // Without the reset the next row with the same path would find the known record and create
        // nothing. Clearing the calls keeps lastCreation from returning the creation of an earlier
        // row.
        manager().reset();
        mBackend.clear();
    }
    // Both values are global and TearDown does not restore them, so the test does it itself.
    setSkipHighMipmaps(0);
    Kiv::Base::gDeviceInfo.mFlags = 0;
}

// The file stores the hashes as 30, 10, 20 and the record must hold them as 10, 20, 30. The tags
// prove that each region moved together with its hash: looking up 10 must give 'a', although that
// region was second in the file.
TEST_F(TextureManagerTest, RegionsAreKeptInHashOrder)
{
    std::string file = Kiv::Testing::textureData(1, 1, 4, 4, 3, rgbaLevels(4, 4, 1));
    setRegionHash(file, 0, 30, 'c');
    setRegionHash(file, 1, 10, 'a');
    setRegionHash(file, 2, 20, 'b');
    mLoader.mFiles["atlas.tex"] = file;
    manager().requestTexture("atlas.tex", 0);
    const TextureRecord* record = manager().findRecord("atlas.tex");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mRegionHashes, (std::vector<uint32_t>{10, 20, 30}));
    const char tags[] = {'a', 'b', 'c'};
    for (uint32_t i = 0; i < 3; ++i) {
        const TextureRegion* region = ResourceManager::findRegion(record, 10 * (i + 1));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->mRest[0], uint8_t(tags[i]));
    }
    // Misses between two hashes, above the last one and in a record without regions must all end
    // in null.
    EXPECT_EQ(ResourceManager::findRegion(record, 15), nullptr);
    EXPECT_EQ(ResourceManager::findRegion(record, 0xffffffffu), nullptr);
    TextureRecord empty;
    EXPECT_EQ(ResourceManager::findRegion(&empty, 0x80000000u), nullptr);

    // Names hash without regard to case. 0 stands for no name, whether empty or null.
    EXPECT_EQ(ResourceManager::regionNameHash("Icon"), ResourceManager::regionNameHash("icon"));
    EXPECT_NE(ResourceManager::regionNameHash("Icon"), 0u);
    EXPECT_EQ(ResourceManager::regionNameHash(""), 0u);
    EXPECT_EQ(ResourceManager::regionNameHash(nullptr), 0u);
}

// Covers three ways a load can fail: data one byte short, data too short for a header and a read
// without output. In each case the record stays in the loading state, can still be given a handle
// and goes away on release.
TEST_F(TextureManagerTest, RecordsThatNeverBecomeReady)
{
    const std::string good = Kiv::Testing::textureData(1, 1, 4, 4, 0, rgbaLevels(4, 4, 1));
    // A 4 x 4 level of four-byte pixels needs 64 bytes and the cut leaves 63, so the header is
    // accepted but the level layout is refused.
    mLoader.mFiles["truncated.tex"] = good.substr(0, good.size() - 1);
    mLoader.mFiles["garbage.tex"] = "not a texture";
    Kiv::Testing::LogCapture log;
    for (const char* path : {"truncated.tex", "garbage.tex", "missing.tex"}) {
        SCOPED_TRACE(path);
        // The error text is global. Emptying it keeps the text of an earlier path from satisfying
        // the check for missing.tex.
        Kiv::Base::setErrorText("");
        manager().requestTexture(path, 0);
        TextureRecord* record = manager().findRecord(path);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mState.load(), kTextureLoading);
        if (std::strcmp(path, "missing.tex") == 0) {
            EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
        }
        TextureHandle* handle = manager().getTexture(path, 0, 0, 0);
        mBackend.clear();
        // A handle to a record that is not ready may be bound, but it must not reach the backend.
        handle->bind(0);
        EXPECT_TRUE(mBackend.calls().empty());
        manager().release(handle);
        EXPECT_EQ(manager().findRecord(path), nullptr);
    }
    EXPECT_EQ(lastCreation(), nullptr);
    EXPECT_EQ(manager().recordsInUse(), 0u);

    // Without a loader nothing is requested.
    manager().setLoader(nullptr);
    manager().requestTexture("garbage.tex", 0);
    EXPECT_EQ(manager().findRecord("garbage.tex"), nullptr);
}

// Format 17 stores each level as a WebP file behind a four-byte size. The images are lossless, so
// the uploaded bytes can be compared exactly with the source pixels.
TEST_F(TextureManagerTest, WebpLevelsConvertToRgba)
{
    const std::vector<uint8_t> pixels = Kiv::Testing::rgbaPattern(8, 8);
    const std::vector<uint8_t> half = Kiv::Testing::rgbaPattern(4, 4);
    const std::string levels = Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(pixels, 8, 8)) +
                               Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(half, 4, 4)) +
                               Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(Kiv::Testing::rgbaPattern(2, 2), 2, 2));
    mLoader.mFiles["webp.tex"] = Kiv::Testing::textureData(3, 17, 8, 8, 0, levels);
    manager().requestTexture("webp.tex", 0);
    const TextureRecord* record = manager().findRecord("webp.tex");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mState.load(), kTextureReady);
    const BackendCall* creation = lastCreation();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->mValues, (std::vector<float>{3, 1, 8, 8}));
    EXPECT_EQ(mBackend.lastTextureBytes(), pixels);

    // A level that is not the size the header gives fails the load.
    mLoader.mFiles["wrong.tex"] = Kiv::Testing::textureData(1, 17, 4, 4, 0, Kiv::Testing::prefixedLevel(
                                                                                  Kiv::Testing::losslessWebp(pixels, 8, 8)));
    manager().requestTexture("wrong.tex", 0);
    // The header says 4 x 4 but the WebP holds 8 x 8. The decode refuses it and the record stays
    // in the loading state.
    EXPECT_EQ(manager().findRecord("wrong.tex")->mState.load(), kTextureLoading);
}

TEST_F(TextureManagerTest, RampTexture)
{
    float colours[256];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = float(i) / 255.0f;
    colours[0] = 0.5f / 255.0f;  // half: away from zero
    colours[1] = -1.0f;          // clamped
    colours[2] = 2.0f;
    colours[3] = 1.49f / 255.0f;
    TextureHandle* ramp = manager().createRampTexture(colours);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->mSampler, kRampSampler);
    EXPECT_EQ(ramp->mpRecord->mState.load(), kTextureReady);
    // The ramp's handle is not entered as its record's primary handle, yet the single release
    // below must free both the handle and the record.
    EXPECT_NE(ramp->mpRecord->mpPrimaryHandle, ramp);
    std::vector<uint8_t> expected(256);
    for (uint32_t i = 0; i < 256; ++i)
        expected[i] = uint8_t(i);
    expected[0] = 1;
    expected[1] = 0;
    expected[2] = 255;
    expected[3] = 1;
    EXPECT_EQ(mBackend.lastTextureBytes(), expected);
    const BackendCall* creation = lastCreation();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->mValues, (std::vector<float>{1, 1, 64, 1}));
    manager().release(ramp);
    EXPECT_EQ(manager().recordsInUse(), 0u);
    EXPECT_EQ(manager().handlesInUse(), 0u);
}

// The primary handle is released first while the second still holds the record, so the release of
// the second has to free both. A handle lost in each round would either run the pool out, which
// the asserts report with the round, or show in the counts at the end.
TEST_F(TextureManagerTest, LastReferenceThroughASecondHandleFreesThePrimary)
{
    mLoader.mFiles["a.tex"] = Kiv::Testing::textureData(1, 1, 4, 4, 0, rgbaLevels(4, 4, 1));
    for (int round = 0; round < 5000; ++round) {
        manager().requestTexture("a.tex", 0);
        TextureHandle* primary = manager().getTexture("a.tex", 0, 0, 0);
        TextureHandle* second = manager().getTexture("a.tex", 1, 1, 1);
        ASSERT_NE(primary, nullptr) << round;
        ASSERT_NE(second, nullptr) << round;
        manager().release(primary);
        manager().release(second);
    }
    EXPECT_EQ(manager().handlesInUse(), 0u);
    EXPECT_EQ(manager().recordsInUse(), 0u);
}

// Ramps need no file, so they are a quick way to take every record. A ramp and a request must then
// both be refused.
TEST_F(TextureManagerTest, FullPoolsRefuse)
{
    const float colours[256] = {};
    std::vector<TextureHandle*> ramps;
    for (uint32_t i = 0; i < kTextureRecordCount; ++i)
        ramps.push_back(manager().createRampTexture(colours));
    ASSERT_EQ(manager().recordsInUse(), kTextureRecordCount);
    // Capturing starts only after the pool is full, so the count of 2 is one message for each
    // refusal.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(manager().createRampTexture(colours), nullptr);
    manager().requestTexture("late.tex", 0);
    EXPECT_EQ(manager().findRecord("late.tex"), nullptr);
    // The request fails for want of a record before the loader is asked.
    EXPECT_EQ(mLoader.mRequests, 0);
    EXPECT_EQ(log.count(), 2u);
    // Records freed are reused in the order they were freed.
    TextureRecord* fifth = ramps[5]->mpRecord;
    TextureRecord* second = ramps[2]->mpRecord;
    manager().release(ramps[5]);
    manager().release(ramps[2]);
    EXPECT_EQ(manager().createRampTexture(colours)->mpRecord, fifth);
    EXPECT_EQ(manager().createRampTexture(colours)->mpRecord, second);
}

// One primary handle and kTextureHandleCount - 1 others fill the pool. After that only a request
// which needs no new handle can succeed.
TEST_F(TextureManagerTest, FullHandlePoolGivesNullHandles)
{
    mLoader.mFiles["a.tex"] = Kiv::Testing::textureData(1, 1, 4, 4, 0, rgbaLevels(4, 4, 1));
    manager().requestTexture("a.tex", 0);
    TextureRecord* record = manager().findRecord("a.tex");
    ASSERT_NE(manager().getTexture("a.tex", 0, 0, 0), nullptr);
    // Settings other than the primary's take a handle each time.
    for (uint32_t i = 1; i < kTextureHandleCount; ++i)
        ASSERT_NE(manager().getTexture("a.tex", 1, 0, 0), nullptr) << i;
    ASSERT_EQ(manager().handlesInUse(), kTextureHandleCount);
    const int32_t references = record->mRefCount.load();
    const float colours[256] = {};
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(manager().getTexture("a.tex", 2, 0, 0), nullptr);
    // A ramp needs a record as well as a handle. The record count of 1 below shows that the failed
    // attempt kept no record.
    EXPECT_EQ(manager().createRampTexture(colours), nullptr);
    EXPECT_EQ(log.count(), 2u);
    // Nothing was taken by the refusals; the primary handle still serves.
    EXPECT_EQ(record->mRefCount.load(), references);
    EXPECT_EQ(manager().recordsInUse(), 1u);
    EXPECT_EQ(manager().getTexture("a.tex", 0, 0, 0), record->mpPrimaryHandle);
}

} // namespace
