/*
 * Runs files through the loaders, the scheduler and the stores, and checks what arrives in the
 * target resource. The writers build the file bytes, a loader's request turns url and target into
 * a job for its store, and because the test's thread owns the scheduler the job is over when
 * request returns. A true result only means that the job was accepted: missing and broken files
 * return true as well, so these tests look at the target, the log and the counts. Mesh and clip
 * data comes from a manager, and the tests give it back there by hand.
 */
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/DataMgr/Stores/ResponseStore.h"
#include "KivBase/DataMgr/Stores/TextureStore.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/DataMgr/Waiters.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/ResourceManagers.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/ResourceWriter.h"
#include "Testing/WebpWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::DataMgr;
using Kiv::Rasterizer::AnimClipResource;
using Kiv::Rasterizer::AnimationManager;

namespace {

class StoreTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    Scheduler mScheduler;
};

// ---- The helpers every store shares ------------------------------------------

class PlainStore : public Store {
public:
    const char* name() const override { return "plain"; }
    int64_t load(Job&) override { return 0; }
};

TEST_F(StoreTest, BufferAndFileHelpers)
{
    PlainStore store;
    void* buffer = store.allocate(64);
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 1, 64);
    EXPECT_EQ(store.release(buffer), 0);
    // Releasing null counts as success, just like releasing a real buffer.
    EXPECT_EQ(store.release(nullptr), 0);

    addPlain("build://notes.txt", "twelve bytes");
    uint32_t size = 0;
    const void* file = store.readFile("build://notes.txt", &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 12u);
    // The string is built from the reported size, so nothing here relies on a terminating zero.
    EXPECT_EQ(std::string(static_cast<const char*>(file), size), "twelve bytes");
    EXPECT_TRUE(store.releaseFile(file));
    const void* again = store.readFile("build://notes.txt", nullptr); // no size wanted
    ASSERT_NE(again, nullptr);
    // The first buffer left the record with releaseFile, so only the second read is counted. A
    // release that failed to take it off would make this 2.
    EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 1u);
    store.releaseFile(again);

    // Starts at 7 so that the 0 below proves a failed read overwrites it. An empty file gives null
    // too, so the pointer alone does not tell it from a missing one.
    size = 7;
    EXPECT_EQ(store.readFile("build://missing.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    addPlain("build://empty.txt", "");
    EXPECT_EQ(store.readFile("build://empty.txt", &size), nullptr);
}

// ---- Meshes, shaders and textures -------------------------------------------

TEST_F(StoreTest, MeshesAndShadersComeFromDecodedRecords)
{
    mScheduler.addStore(new MeshStore(Kiv::Rasterizer::MeshManager::getInstance()));
    mScheduler.addStore(new ShaderStore(Kiv::Rasterizer::ShaderManager::getInstance()));
    MeshLoader meshes(&mScheduler);
    ShaderLoader shaders(&mScheduler);
    const std::string payload = Kiv::Testing::meshRecord(Kiv::Testing::fixtureMesh(100));
    addHashed("build://Meshes/a.mesh", Kiv::Testing::resourceRecord(payload, {true, 4}));
    addHashed("build://Shaders/a.shader", Kiv::Testing::resourceRecord("shader", {}));

    Kiv::Rasterizer::Mesh mesh;
    ASSERT_TRUE(meshes.request("build://Meshes/a.mesh", &mesh));
    EXPECT_EQ(mesh.mState.load(), Kiv::Rasterizer::kMeshLoaded); // done before request returned
    // The size noted is that of the decoded payload, not of the record in the file.
    EXPECT_EQ(mesh.mSourceBytes, payload.size());
    Kiv::Rasterizer::MeshManager::getInstance()->releaseData(mesh.mpData);

    // The record's bytes reach the shader parser, which finds no container
    // in them: one Warning, no programs, and the chain still ends.
    Kiv::Rasterizer::ShaderRecord shader;
    {
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(shaders.request("build://Shaders/a.shader", &shader));
        EXPECT_EQ(log.count(), 1u);
    }
    for (const Kiv::Rasterizer::ShaderProgram* program : shader.mpPrograms)
        EXPECT_EQ(program, nullptr);

    // A missing or broken record leaves the resource empty; the job still ends.
    addHashed("build://Meshes/bad.mesh", "RSC0 but short");
    // The first url was never added; the second file begins like a record but ends too early. Both
    // have to take the same way out.
    for (const char* url : {"build://Meshes/none.mesh", "build://Meshes/bad.mesh"}) {
        SCOPED_TRACE(url);
        Kiv::Testing::LogCapture log;
        Kiv::Rasterizer::Mesh empty;
        ASSERT_TRUE(meshes.request(url, &empty));
        EXPECT_EQ(empty.mState.load(), Kiv::Rasterizer::kMeshNotLoaded);
    }
    // Covers all four jobs above, the two failed ones included.
    EXPECT_EQ(mScheduler.jobQueue().inUse(), 0u);
}

TEST_F(StoreTest, TexturesComeFromTheRawFile)
{
    mScheduler.addStore(new TextureStore(Kiv::Rasterizer::ResourceManager::getInstance()));
    TextureLoader textures(&mScheduler);
    // 2 x 2 RGBA pixels.
    addPlain("build://Textures/a.tex", Kiv::Testing::textureData(1, 1, 2, 2, 0, std::string(16, '\x7f')));
    addPlain("build://Textures/bad.tex", "not really a texture");

    // The load chain's reference is given back when it finishes.
    Kiv::Rasterizer::TextureRecord texture;
    ASSERT_TRUE(textures.request("build://Textures/a.tex", &texture));
    EXPECT_EQ(texture.mState.load(), Kiv::Rasterizer::kTextureReady);
    EXPECT_EQ(texture.mRefCount.load(), 0);

    for (const char* url : {"build://Textures/none.tex", "build://Textures/bad.tex"}) {
        SCOPED_TRACE(url);
        Kiv::Rasterizer::TextureRecord unread;
        ASSERT_TRUE(textures.request(url, &unread));
        // A failed load leaves the state at loading, so the state alone does not show that the
        // chain is over; the reference count back at 0 does.
        EXPECT_EQ(unread.mState.load(), Kiv::Rasterizer::kTextureLoading);
        EXPECT_EQ(unread.mRefCount.load(), 0);
    }

    // Without a target the renderer refuses; the file is still given back.
    Kiv::Testing::LogCapture log;
    // The request is accepted even with a null target. The refusal comes later and shows only in
    // the log.
    ASSERT_TRUE(textures.request("build://Textures/a.tex", nullptr));
    EXPECT_TRUE(log.contains("has no target"));
}

TEST_F(StoreTest, EachLoaderReachesItsStore)
{
    // This list, the recorders and the urls below run in parallel, so their order has to match.
    const char* const names[] = {kBundleStoreName, kDefinitionStoreName, kResponseStoreName, kAnimStoreName,
                                 kMeshStoreName,   kShaderStoreName,     kTextureStoreName};
    std::vector<Kiv::DataMgr::Tests::RecordingStore*> recorders;
    for (const char* name : names) {
        recorders.push_back(new Kiv::DataMgr::Tests::RecordingStore(name));
        mScheduler.addStore(recorders.back());
    }
    // The resources are never built: the recorders only note the address, so one int can stand for
    // every type of target.
    int target = 0;
    EXPECT_TRUE(BundleLoader(&mScheduler).request("build://b", reinterpret_cast<Bundle*>(&target)));
    EXPECT_TRUE(ResponseLoader(&mScheduler).request("build://r", 42));
    EXPECT_TRUE(AnimLoader(&mScheduler).request("build://a", reinterpret_cast<AnimClipResource*>(&target)));
    EXPECT_TRUE(MeshLoader(&mScheduler).request("build://m", reinterpret_cast<Kiv::Rasterizer::Mesh*>(&target)));
    EXPECT_TRUE(ShaderLoader(&mScheduler).request("build://s", reinterpret_cast<Kiv::Rasterizer::ShaderRecord*>(&target)));
    EXPECT_TRUE(TextureLoader(&mScheduler).request("build://t", reinterpret_cast<Kiv::Rasterizer::TextureRecord*>(&target)));
    // The null at index 1 marks the definition store, for which no request is made here; it must
    // have seen no call.
    const char* const urls[] = {"build://b", nullptr, "build://r", "build://a", "build://m", "build://s", "build://t"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        if (!urls[i]) {
            EXPECT_TRUE(recorders[i]->mCalls.empty());
            continue;
        }
        ASSERT_EQ(recorders[i]->mCalls.size(), 3u);
        const auto& call = recorders[i]->mCalls[0];
        EXPECT_EQ(call.url, urls[i]);
        // A response has no target. Its second argument is the completion id, so slot 0 stays 0
        // and 42 arrives as the id, while the other loaders pass an address and complete with id
        // 0.
        const bool response = i == 2;
        EXPECT_EQ(call.slots[0], response ? 0u : reinterpret_cast<uintptr_t>(&target));
        EXPECT_EQ(call.completionId, response ? 42u : 0u);
    }
    // Without a scheduler the request itself fails, unlike one for a file that cannot be read.
    EXPECT_FALSE(TextureLoader(nullptr).request("build://t", nullptr));
}

// ---- Response documents -------------------------------------------------------

struct ResponseCalls {
    std::vector<std::string> urls;
    std::vector<std::string> documents;
};

// Copies url and bytes, so the checks do not depend on how long the store keeps its buffer. The
// document is taken by size, not up to a zero.
bool recordResponse(void* manager, const char* url, const void* bytes, uint64_t size)
{
    auto* calls = static_cast<ResponseCalls*>(manager);
    calls->urls.push_back(url);
    calls->documents.emplace_back(static_cast<const char*>(bytes), size);
    return true;
}

void countFired(void* userData) { ++*static_cast<int*>(userData); }

TEST_F(StoreTest, ResponseDocumentsAreRecognisedByTheirEnding)
{
    ResponseCalls calls;
    mScheduler.addStore(new ResponseStore(&calls, recordResponse));
    ResponseLoader loader(&mScheduler);
    struct Case {
        const char* url;
        bool handled;
    };
    // The ending has to be the last part of the url, dot included, in upper or lower case. So
    // .responses fails for its extra letter and Rules/response for its missing dot.
    const Case cases[] = {
        {"build://Rules/x.RESPONSE", true}, {"build://Rules/y.response", true}, {"build://Rules/z.Response", true},
        {"build://Rules/z.json", false},    {"build://Rules/z.responses", false}, {"build://Rules/response", false},
    };
    for (const Case& c : cases)
        addHashed(c.url, std::string("{\"doc\": \"") + c.url + "\"}");

    int fired = 0;
    uint32_t holder = 0;
    // One waiter serves all six jobs, as firing does not use up its entry.
    registerWaiter(&holder, countFired, &fired, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied in place, because the store was given the address of calls and keeps reporting
        // to it.
        calls = ResponseCalls{};
        ASSERT_TRUE(loader.request(c.url, holder));
        ASSERT_EQ(calls.urls.size(), c.handled ? 1u : 0u);
        if (c.handled) {
            EXPECT_EQ(calls.urls[0], c.url);
            EXPECT_EQ(calls.documents[0], std::string("{\"doc\": \"") + c.url + "\"}");
        }
    }
    EXPECT_EQ(fired, 6); // every job completes, handled or not

    calls = ResponseCalls{};
    // The ending matches but there is nothing to read, so the handler is not called. The
    // completion id is 0, which leaves fired alone.
    ASSERT_TRUE(loader.request("build://Rules/missing.response", 0));
    EXPECT_TRUE(calls.urls.empty());
    removeWaiter(&holder);
}

// ---- Animation files ------------------------------------------------------------

std::string animItem(float value, uint8_t codecKind, const std::string& bytes)
{
    std::string item(4, '\0');
    std::memcpy(&item[0], &value, 4);
    item.push_back(static_cast<char>(codecKind));
    item.append(3, '\x7f');
    Kiv::Testing::appendU32(item, static_cast<uint32_t>(bytes.size()));
    return item + bytes;
}

// The count is passed apart from the items so that a test can claim more of them than the payload
// holds.
std::string animPayload(const std::vector<std::string>& items, uint32_t count)
{
    std::string payload;
    Kiv::Testing::appendU32(payload, count);
    for (const std::string& item : items)
        payload += item;
    return payload;
}

// A clip without data gives the empty string, so loaded and unloaded clips can be compared in the
// same way.
std::string clipBytes(const AnimClipResource& clip)
{
    return clip.mpData ? std::string(reinterpret_cast<const char*>(clip.mpData), clip.mDataLength) : std::string();
}

// The clip data of one track holding still at x, in the encoding.
std::string stillClip(float x, uint8_t encoding)
{
    Kiv::Testing::AnimMotion motion;
    motion.mKeyCount = 2;
    motion.mTrackCount = 1;
    Kiv::Rasterizer::AnimTransform key = Kiv::Rasterizer::AnimTransform::identity();
    key.mTranslation[0] = x;
    // Equal keys mean no movement, so x is what sets apart two clips of the same encoding.
    motion.mKeys = {key, key};
    motion.mRoot = {key, key};
    return Kiv::Testing::animClipData(motion, encoding);
}

// No item in these tests has the duration -1, so finding it afterwards shows that the clip was
// never written.
AnimClipResource unboundClip() { return AnimClipResource{0, -1.0f, 0, 0, nullptr, 0, nullptr, nullptr, nullptr}; }

class AnimStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        mpManager = AnimationManager::create();
        mScheduler.addStore(new AnimStore());
    }
    void TearDown() override
    {
        // One test destroys the manager in its body, so this call may also come when there is none
        // left.
        AnimationManager::destroy();
        StoreTest::TearDown();
    }

    AnimationManager* mpManager = nullptr;
    // The scheduler belongs to the base fixture and is therefore constructed before this member
    // takes its address.
    AnimLoader mLoader{&mScheduler};
    AnimClipResource mClip = unboundClip();
    AnimClipResource mOther = unboundClip();
};

TEST_F(AnimStoreTest, ItemsAreBoundToTheClip)
{
    const std::string second = stillClip(2.0f, 3);
    const std::string payload = animPayload({animItem(0.5f, 1, stillClip(1.0f, 1)), animItem(2.0f, 3, second)}, 2);
    addHashed("build://Anims/plain.anim", Kiv::Testing::resourceRecord(payload, {}));
    addHashed("build://Anims/zlib.anim", Kiv::Testing::resourceRecord(payload, {true, 0}));

    for (const char* url : {"build://Anims/plain.anim", "build://Anims/zlib.anim"}) {
        SCOPED_TRACE(url);
        AnimClipResource clip = unboundClip();
        ASSERT_TRUE(mLoader.request(url, &clip));
        // Both items are loaded into the same clip in turn and the later one wins: data, duration
        // 2.0 and sampler all come from the item of kind 3.
        EXPECT_EQ(clipBytes(clip), second);
        EXPECT_EQ(clip.mDuration, 2.0f);
        EXPECT_EQ(clip.mTrackCount, 1u);
        EXPECT_EQ(clip.mpSampleAll, Kiv::Rasterizer::animSampleAllOf(3));
        EXPECT_EQ(mpManager->heap().usage().mUsedBlocks, 1u); // the first block went back
        // Without this the second url would find the first clip's block still in use and count 2.
        mpManager->freeData(clip.mpData);
    }
}

TEST_F(AnimStoreTest, AnItemWithoutRoomIsSkipped)
{
    const std::string fits = stillClip(1.0f, 0);
    const std::string payload =
        animPayload({animItem(1.0f, 0, fits), animItem(9.0f, 2, std::string(21u << 20, 'x'))}, 2);
    addHashed("build://Anims/big.anim", Kiv::Testing::resourceRecord(payload, {}));
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(mLoader.request("build://Anims/big.anim", &mClip));
    // The second item asks for 21 MiB, 21 x 1048576 bytes, more than the manager can give. The
    // clip keeps the first item's data and its duration of 1.0 instead of 9.0, so a failed
    // allocation must not drop what is already bound.
    EXPECT_EQ(clipBytes(mClip), fits);
    EXPECT_EQ(mClip.mDuration, 1.0f);
    EXPECT_TRUE(log.contains("AnimationManager alloc of"));
    mpManager->freeData(mClip.mpData);
}

TEST_F(AnimStoreTest, BadFilesLoadNothingMore)
{
    const std::string kept = stillClip(1.0f, 0);
    const std::string good = animPayload({animItem(1.0f, 0, kept)}, 1);
    // The 100 extra bytes lengthen the packed data, and the flipped bits in byte 36 then keep it
    // from inflating.
    std::string corrupt = Kiv::Testing::resourceRecord(good + std::string(100, 'p'), {true, 0});
    corrupt[36] ^= 0x33;
    std::string cutRecord = Kiv::Testing::resourceRecord(good, {});
    // A single missing byte is enough: the size stored in the record now reaches one past the end
    // of the file.
    cutRecord.pop_back();
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning;
        std::string kept; // the clip's bytes afterwards
    };
    // The payload "ab" is shorter than the 4-byte count. A count of 3 with one item binds item 0
    // and stops at item 1, so earlier items stay. Cutting the payload to 18 bytes leaves 4 for the
    // count, 12 for the item header and 2 of its data, less than the header promises.
    const Case cases[] = {
        {"shorter than a header", "RSC0", "cannot hold its record", ""},
        {"stored size past the end", cutRecord, "cannot hold its record", ""},
        {"does not inflate", corrupt, "does not inflate", ""},
        {"no item count", Kiv::Testing::resourceRecord("ab", {}), "has no item count", ""},
        {"count larger than the items", Kiv::Testing::resourceRecord(animPayload({animItem(1.0f, 0, kept)}, 3), {}),
         "ends inside item 1 of 3", kept},
        {"item longer than the payload",
         Kiv::Testing::resourceRecord(animPayload({animItem(1.0f, 0, kept)}, 1).substr(0, 18), {}),
         "runs past its end", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The difference of the pointers is the index of the case, which gives each one a file of
        // its own: bad0, bad1 and so on.
        const std::string url = std::string("build://Anims/bad") + std::to_string(&c - cases) + ".anim";
        addHashed(url, c.bytes);
        AnimClipResource clip = unboundClip();
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(mLoader.request(url.c_str(), &clip));
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_EQ(clipBytes(clip), c.kept);
        // Also called for the cases that bound nothing, where mpData may be null.
        mpManager->freeData(clip.mpData);
    }
    ASSERT_TRUE(mLoader.request("build://Anims/none.anim", &mOther));
    EXPECT_EQ(mOther.mpData, nullptr);
}

TEST_F(AnimStoreTest, WithoutAManagerNothingIsLoaded)
{
    addHashed("build://Anims/plain.anim",
              Kiv::Testing::resourceRecord(animPayload({animItem(1.0f, 0, stillClip(1.0f, 0))}, 1), {}));
    // The store was added while a manager existed and was not handed one, so its absence has to be
    // noticed during the job. The request is still accepted and the clip stays as unboundClip made
    // it.
    AnimationManager::destroy();
    ASSERT_TRUE(mLoader.request("build://Anims/plain.anim", &mClip));
    EXPECT_EQ(mClip.mpData, nullptr);
    EXPECT_EQ(mClip.mDuration, -1.0f);
}

} // namespace
