// The atlas cache of a page: its atlas children loaded in time slices by
// its node, each once, and given back when the node goes. Every load of the
// test loader takes 0.1 s of the fake clock.
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Nodes/AtlasCacheNode.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/AtlasCacheElement.h"
#include "KivUIML/Elements/AtlasElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/UrlText.h"

#include "Testing/AtlasWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/TextureFileLoader.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Rasterizer::ResourceManager;

// The clock runs at one tick per nanosecond, so 100,000,000 ticks are 0.1 s.
constexpr uint64_t kTicksPerLoad = 100000000; // 0.1 s

std::string packed(const std::string& url)
{
    Kiv::Base::String out;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url.c_str(), out));
    return out.c_str();
}

// Two caches, one naming an atlas twice, beside a picture.
const char* const kCachePage = "<ContentPage><BoxLayout>"
                               "<AtlasCache Name=\"Cache\" Margins=\"1,1,1,1\">"
                               "<Atlas>build://UI/Cache0.tex</Atlas><Atlas Path=\"build://UI/Cache1.tex\"/>"
                               "<Atlas>build://UI/Cache0.tex</Atlas></AtlasCache>"
                               "<AtlasCache Name=\"Other\"><Atlas>build://UI/Cache2.tex</Atlas></AtlasCache>"
                               "<Image Source=\"icons:ring\"/>"
                               "</BoxLayout></ContentPage>";

// Hosts a page in a small UI with a loader that counts requests and moves a fake clock on with
// each load. That makes the time slices exact and independent of the machine's speed.
class AtlasCacheTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // The device memory size is a global, so it is saved here, fixed at 1 GiB for the tests
        // and put back in TearDown.
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        // Replaces the loader that came with the harness, so it has to follow the harness's
        // creation.
        manager().setLoader(&mLoader);
        mLoader.mpTimebase = &mClock;
        mLoader.mTicksPerLoad = kTicksPerLoad;
        for (int i = 0; i < 4; ++i) {
            const std::string url = "build://UI/Cache" + std::to_string(i) + ".tex";
            mUrls.push_back(url);
            mLoader.mFiles[packed(url)] = Kiv::Testing::atlasTexture(4, 4, {});
        }
    }
    void TearDown() override
    {
        // The order matters: the view leaves the host, its nodes are dropped, then the document
        // they came from. The harness's own loader is put back while the harness still exists.
        if (mbHosted)
            mpHarness->unhost(*mView.getView());
        mView.instantiate(nullptr);
        mDocument.reset();
        manager().setLoader(mpHarness->textures());
        mpHarness.reset();
        Kiv::Base::gDeviceInfo.mRamBytes = mSavedRam;
    }
    static ResourceManager& manager() { return *ResourceManager::getInstance(); }

    // A page whose cache names the atlases of these indices in order.
    C::AtlasCacheNode* open(const std::vector<int>& atlases, const std::string& extra = "")
    {
        std::string text = "<ContentPage><BoxLayout><AtlasCache Name=\"Cache\">";
        for (int index : atlases)
            text += "<Atlas>" + mUrls[size_t(index)] + "</Atlas>";
        text += extra + "</AtlasCache></BoxLayout></ContentPage>";
        return openText(text);
    }
    C::AtlasCacheNode* openText(const std::string& text)
    {
        UIMLTextDataLoader reader;
        mDocument = std::make_unique<UIMLDocument>();
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        EXPECT_NE(mDocument->mpRoot, nullptr) << text;
        mView.instantiate(mDocument.get());
        // The view is hosted only the first time; a test that opens a second page reuses the
        // hosted view.
        if (!mbHosted && mView.getView()) {
            mpHarness->host(*mView.getView());
            mbHosted = true;
        }
        return dynamic_cast<C::AtlasCacheNode*>(mView.findInstanceNode("Cache"));
    }
    // A path that was never requested gets a new entry of 0 from the map, so this needs no check
    // for a missing one.
    int requests(int index) { return mLoader.mRequests[packed(mUrls[size_t(index)])]; }
    int references(int index)
    {
        const auto* record = manager().findRecord(packed(mUrls[size_t(index)]).c_str());
        // A path without a record counts as zero references, so a released atlas and one that
        // never loaded read the same.
        return record ? record->mRefCount.load() : 0;
    }

    // Declared before the loader, which keeps a pointer to it, so the clock is destroyed after the
    // loader.
    Kiv::Testing::ScopedTimebase mClock{1, 1};
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Kiv::Testing::TextureFileLoader mLoader;
    std::vector<std::string> mUrls;
    std::unique_ptr<UIMLDocument> mDocument;
    ViewController mView;
    bool mbHosted = false;
    uint64_t mSavedRam = 0;
};

TEST_F(AtlasCacheTests, ThreeAtlasesLoadTwoAtOnceAndTheThirdInTheNextSlice)
{
    // After the first load 0.1 s are used, which is under the 0.15 s budget, so a second load
    // starts and brings it to 0.2 s. The third has to wait for the next slice.
    C::AtlasCacheNode* cache = open({0, 1, 2});
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->cache().entryCount(), 3u);
    EXPECT_EQ(cache->cache().loadedCount(), 2u) << "0.2 s used, past the 0.15 s budget";
    EXPECT_TRUE(cache->cache().isBatchScheduled());
    EXPECT_EQ(requests(2), 0);
    // 0.1 s later (six frames at 60 fps) the continuation loads the third.
    mpHarness->step(5);
    // Five frames at 60 fps are about 0.083 s, short of the 0.1 s delay. Two more make about 0.117
    // s, so the third atlas is loaded by then.
    EXPECT_EQ(cache->cache().loadedCount(), 2u);
    mpHarness->step(2);
    EXPECT_EQ(cache->cache().loadedCount(), 3u);
    EXPECT_FALSE(cache->cache().isBatchScheduled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests(i), 1) << i;
        EXPECT_EQ(references(i), 1) << i;
    }
}

TEST_F(AtlasCacheTests, EachPathLoadsOnceAndAnEmptyCacheLoadsNothing)
{
    // One page per row: the atlas indices it names, the distinct entries expected, and the
    // expected requests for each of the four files. Naming atlas 1 twice gives one entry and one
    // request.
    struct Row {
        std::vector<int> mAtlases;
        uint32_t mEntries;
        std::vector<int> mRequests;
    };
    const Row rows[] = {
        {{1, 1}, 1, {0, 1, 0, 0}},
        {{}, 0, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mEntries);
        // The loader is shared by the rows, so the counts of the previous page are cleared first.
        mLoader.mRequests.clear();
        C::AtlasCacheNode* cache = open(row.mAtlases);
        ASSERT_NE(cache, nullptr) << "an empty cache makes its node too";
        mpHarness->step(12);
        EXPECT_EQ(cache->cache().entryCount(), row.mEntries);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(requests(i), row.mRequests[size_t(i)]) << i;
    }
}

TEST_F(AtlasCacheTests, DestroyingTheNodeGivesEveryAtlasBack)
{
    // Four atlases are more than one slice can load, so the node is destroyed with two loaded and
    // a continuation still pending.
    C::AtlasCacheNode* cache = open({0, 1, 2, 3});
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->cache().isBatchScheduled());
    mView.instantiate(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(references(i), 0) << i;
    EXPECT_EQ(manager().recordsInUse(), 0u);
    // The cancelled continuation does not run.
    mpHarness->step(20);
    // Twenty frames are about 0.33 s, well past the 0.1 s delay, so a continuation that was still
    // alive would have requested the third atlas by now.
    EXPECT_EQ(requests(2), 0);
}

TEST_F(AtlasCacheTests, APageOfTwoCachesLoadsEachPathOnceInItsOwnCache)
{
    C::AtlasCacheNode* cache = openText(kCachePage);
    ASSERT_NE(cache, nullptr);
    auto* other = dynamic_cast<C::AtlasCacheNode*>(mView.findInstanceNode("Other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(cache->cache().entryCount(), 2u) << "the path written as text and as the attribute";
    EXPECT_EQ(other->cache().entryCount(), 1u);
    // Leaves time for continuations in both caches. The counts that follow cover the whole page,
    // since the two caches share one loader.
    mpHarness->step(12);
    EXPECT_EQ(requests(0), 1);
    EXPECT_EQ(requests(1), 1);
    EXPECT_EQ(requests(2), 1);
}

TEST_F(AtlasCacheTests, OnlyAtlasChildrenAreTaken)
{
    AtlasCacheElement element;
    auto* image = new ImageElement();
    EXPECT_FALSE(element.addChild(image));
    // A refused child still belongs to the caller and must be deleted there. An accepted one, like
    // the atlas below, is left to the cache element.
    delete image;
    EXPECT_FALSE(element.addChild(nullptr));
    auto* atlas = new AtlasElement();
    atlas->mPath = "build://UI/Cache0.tex";
    EXPECT_TRUE(element.addChild(atlas));
    ASSERT_EQ(element.atlases().size(), 1u);
    EXPECT_EQ(element.getContentProperty(), nullptr) << "the cache takes no text";
    // An atlas does have a content property, which is what lets its path be written as text
    // between the tags.
    ASSERT_NE(atlas->getContentProperty(), nullptr);

    // In a page the image is refused and the atlases still load.
    C::AtlasCacheNode* cache = open({3}, "<Image Source=\"icons:ring\"/>");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->cache().entryCount(), 1u);
    EXPECT_EQ(cache->mpFirstChild, nullptr) << "no child node";
    EXPECT_EQ(requests(3), 1);
}

TEST_F(AtlasCacheTests, ARefusedNodeIsDestroyedWithoutALine)
{
    // A parent that turns down every node, to reach the path where the cache's node has been made
    // but finds no place.
    struct Refusing : public LayoutNodeElement {
        C::LayoutItem* addChildItem(ViewController*, C::LayoutItem*, C::LayoutNode*, BaseElement*) override
        {
            return nullptr;
        }
    } parent;
    AtlasCacheElement element;
    auto* atlas = new AtlasElement();
    atlas->mPath = mUrls[0].c_str();
    ASSERT_TRUE(element.addChild(atlas));
    C::LayoutNode host;
    C::LayoutNodeItem hostItem(&host, 0, 0);
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(element.createLayoutItem(&mView, &parent, &hostItem), nullptr);
    // A refused cache stays silent, unlike a plain layout node element, which logs an error when
    // its parent refuses it.
    EXPECT_EQ(log.count(), 0u);
    // The element already knows its path at this point, so zero requests shows that making the
    // node does not load by itself.
    EXPECT_EQ(requests(0), 0) << "nothing loads for a node that went";
}

} // namespace
