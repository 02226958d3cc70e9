/*
 * Checks image nodes and the texture preloader against a test file loader, down to vertex
 * positions and texture coordinates. The fixture stores one atlas page in the loader under its
 * hashed path; setImage has the shared resource manager load it, and draw collects the vertices
 * the node emits. The manager, the device info and the task system outlast a single test, so the
 * fixture resets or restores them. The preloader tests add a scheduler and a clock tied to the
 * loader, so time budgets run out at known points.
 */
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Image/TexturePreloader.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/RecordingBackend.h"
#include "Testing/TextureFileLoader.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Base::Task;
using Kiv::Base::TaskHandle;
using Kiv::Rasterizer::ResourceManager;

constexpr const char* kAtlas = "build://UI/Atlas.tex";

std::string packed(const char* url)
{
    Kiv::Base::String out;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url, out));
    return out.c_str();
}

using AtlasLoader = Kiv::Testing::TextureFileLoader;

std::vector<CompositeVertex> draw(ImageNode& node)
{
    // Room for ten quads of six vertices, then cut to what the node wrote, so an empty result
    // means that nothing was drawn.
    std::vector<CompositeVertex> vertices(60);
    VertexWriter writer{vertices.data(), 0, 60};
    node.emitVertices(writer);
    vertices.resize(writer.mWritten);
    return vertices;
}

class ImageNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        mSavedFlags = Kiv::Base::gDeviceInfo.mFlags;
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        manager().reset();
        manager().setLoader(&mLoader);
        // A 256 x 128 page: "wide" 200 x 100 at (8, 4), "flat" of height 0.
        mLoader.mFiles[packed(kAtlas)] = Kiv::Testing::atlasTexture(
            256, 128, {{"wide", 8, 4, 200, 100}, {"flat", 0, 0, 16, 0}, {"square", 0, 64, 64, 64}});
    }
    void TearDown() override
    {
        // The manager outlives the fixture while mLoader is a member of it, so the loader pointer
        // has to be taken back before mLoader is destroyed.
        manager().reset();
        manager().setLoader(nullptr);
        Kiv::Base::gDeviceInfo.mRamBytes = mSavedRam;
        Kiv::Base::gDeviceInfo.mFlags = mSavedFlags;
        Kiv::Base::TaskSystem::destroy();
    }
    static ResourceManager& manager() { return *ResourceManager::getInstance(); }

    Kiv::Testing::RecordingBackend mBackend;
    AtlasLoader mLoader;
    uint64_t mSavedRam = 0;
    uint8_t mSavedFlags = 0;
};

TEST_F(ImageNodeTest, WithoutImageItDrawsAndMeasuresNothing)
{
    ImageNode node;
    EXPECT_EQ(node.getSize().x, 0.0f);
    EXPECT_EQ(node.getSize().y, 0.0f);
    EXPECT_TRUE(draw(node).empty());
    EXPECT_EQ(node.getImageId(), 0u);
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    EXPECT_EQ(node.getTextures(textures), 0u);
    // A missing entry of a known texture, and a path of no texture.
    node.setImage(kAtlas, "missing");
    EXPECT_TRUE(draw(node).empty());
    node.setImage("build://UI/None.tex", "wide");
    EXPECT_TRUE(draw(node).empty());
    node.setImage(nullptr, nullptr);
    EXPECT_TRUE(draw(node).empty());
}

TEST_F(ImageNodeTest, DrawsTheEntryAtItsOwnOrTheExplicitSize)
{
    ImageNode node;
    EXPECT_EQ(node.getLayoutFlags(), 0x1800);
    node.setImage(kAtlas, "wide");
    EXPECT_EQ(node.getImageId(), ResourceManager::regionNameHash("wide"));
    EXPECT_EQ(node.getSize().x, 200.0f);
    EXPECT_EQ(node.getSize().y, 100.0f);
    node.setPosition({10.0f, 20.0f});
    node.mColor = 0x10203040u;
    std::vector<CompositeVertex> vertices = draw(node);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[0].mX, 10.0f);
    EXPECT_EQ(vertices[0].mY, 20.0f);
    EXPECT_EQ(vertices[4].mX, 210.0f);
    EXPECT_EQ(vertices[4].mY, 120.0f);
    // The colour's own alpha gives way to the world alpha.
    EXPECT_EQ(vertices[0].mRed, 0x40);
    EXPECT_EQ(vertices[0].mAlpha, 255);
    // u from x / W; v from 1 - y / H.
    EXPECT_FLOAT_EQ(vertices[0].mU, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(vertices[0].mV, 1.0f - 4.0f / 128.0f);
    // The far edges lie at 8 + 200 = 208 across and 4 + 100 = 104 down the page. v falls as y
    // grows, so the bottom edge has the smaller v.
    EXPECT_FLOAT_EQ(vertices[4].mU, 208.0f / 256.0f);
    EXPECT_FLOAT_EQ(vertices[4].mV, 1.0f - 104.0f / 128.0f);

    // A height of -1 leaves that side at the entry's own 100, while the width is squeezed from 200
    // to 50.
    node.setSize(50.0f, -1.0f);
    vertices = draw(node);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[4].mX - vertices[0].mX, 50.0f);
    EXPECT_EQ(vertices[4].mY - vertices[0].mY, 100.0f);

    // Mirrored both ways, both pairs change places.
    node.mTexture.mFlags |= TextureRef::kMirrorHorizontal | TextureRef::kMirrorVertical;
    const std::vector<CompositeVertex> mirrored = draw(node);
    ASSERT_EQ(mirrored.size(), 6u);
    EXPECT_EQ(mirrored[0].mU, vertices[4].mU);
    EXPECT_EQ(mirrored[0].mV, vertices[4].mV);
    EXPECT_EQ(mirrored[4].mU, vertices[0].mU);
    EXPECT_EQ(mirrored[4].mV, vertices[0].mV);
}

TEST_F(ImageNodeTest, KeepAspectContainsTheImageInItsBox)
{
    ImageNode node;
    node.setImage(kAtlas, "wide");
    node.setKeepAspect(true);
    // The entry is 200 x 100, so a width of 100 gives a height of 100 x 100 / 200 = 50, and a
    // height of 30 gives a width of 60.
    EXPECT_EQ(node.heightForWidth(100), 50);
    EXPECT_EQ(node.widthForHeight(30), 60);
    // The box is a limit. In 100 x 100 the width binds and the height shrinks to 50; in 300 x 60
    // the full width would need a height of 150, so the height binds and the width becomes 60 x 2
    // = 120.
    node.setSize(100.0f, 100.0f);
    EXPECT_EQ(node.mWidth, 100.0f);
    EXPECT_EQ(node.mHeight, 50.0f);
    node.setSize(300.0f, 60.0f);
    EXPECT_EQ(node.mWidth, 120.0f);
    EXPECT_EQ(node.mHeight, 60.0f);

    // An entry of height 0 has no aspect: nothing is answered or changed.
    ImageNode flat;
    flat.setImage(kAtlas, "flat");
    flat.setKeepAspect(true);
    EXPECT_EQ(flat.heightForWidth(100), -1);
    EXPECT_EQ(flat.widthForHeight(100), -1);
    EXPECT_EQ(flat.setWidthKeepAspect(100), -1);
    EXPECT_EQ(flat.setHeightKeepAspect(100), -1);
    flat.setSize(40.0f, 30.0f);
    EXPECT_EQ(flat.mWidth, 40.0f);
    EXPECT_EQ(flat.mHeight, 30.0f);
    // Without keep aspect there is no rule either.
    node.setKeepAspect(false);
    EXPECT_EQ(node.heightForWidth(100), -1);
}

// Zero sizes, a zero box under keep aspect and an entry of height 0 draw
// what they can: no coordinate that is not a number.
TEST_F(ImageNodeTest, ZeroSizesDrawOnlyFiniteQuads)
{
    auto finite = [](const std::vector<CompositeVertex>& vertices) {
        for (const CompositeVertex& vertex : vertices) {
            // Both NaN and infinity fail here, so a division by zero in a position or a texture
            // coordinate shows up. An empty list passes, since a node may draw nothing.
            if (!std::isfinite(vertex.mX) || !std::isfinite(vertex.mY) || !std::isfinite(vertex.mU) ||
                !std::isfinite(vertex.mV))
                return false;
        }
        return true;
    };
    ImageNode node;
    node.setImage(kAtlas, "wide");
    node.setSize(0.0f, 0.0f);
    EXPECT_TRUE(finite(draw(node)));
    EXPECT_EQ(node.getSize().x, 0.0f);
    // Sends the same zero box through the aspect rule, where a ratio of the box's sides would be 0
    // / 0.
    node.setKeepAspect(true);
    node.setSize(0.0f, 0.0f);
    EXPECT_TRUE(finite(draw(node)));
    EXPECT_TRUE(std::isfinite(node.mWidth) && std::isfinite(node.mHeight));

    ImageNode flat;
    flat.setImage(kAtlas, "flat");
    flat.setKeepAspect(true);
    EXPECT_TRUE(finite(draw(flat)));
    flat.setSize(0.0f, 0.0f);
    EXPECT_TRUE(finite(draw(flat)));

    RotatedImageNode turned;
    turned.setImage(kAtlas, "flat");
    turned.setRotation(1.0f);
    EXPECT_TRUE(finite(draw(turned)));
}

TEST_F(ImageNodeTest, ShadersAndTheSaturationParameter)
{
    ImageNode node;
    node.setImage(kAtlas, "square");
    EXPECT_EQ(node.shaderNumber(), uint32_t(SHADER_TEXTURE_TINT));
    float params[kMaxDrawableParams] = {};
    EXPECT_EQ(node.getShaderParams(params), 0u);
    node.setShaderNumber(SHADER_TEXTURE_SAT);
    // The saturation is set as a byte and reaches the shader as a fraction: 51 / 255 = 0.2.
    node.setSaturation(51);
    ASSERT_EQ(node.getShaderParams(params), 1u);
    EXPECT_FLOAT_EQ(params[0], 0.2f);
    EXPECT_EQ(node.getShader(), Kiv::Rasterizer::Backend::getBuiltinProgram(SHADER_TEXTURE_SAT));
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    ASSERT_EQ(node.getTextures(textures), 1u);
    EXPECT_EQ(textures[0], &manager().findRecord(packed(kAtlas).c_str())->mTexture);
}

TEST_F(ImageNodeTest, ARotatedImageTurnsAboutItsPivot)
{
    RotatedImageNode node;
    node.setImage(kAtlas, "square");
    node.setPosition({100.0f, 100.0f});
    // With y pointing down, a quarter turn takes an offset (x, y) from the pivot to (-y, x).
    // Vertex 0 at offset (-32, -32) lands at (32, -32), which is (164, 100). The tolerance allows
    // for rounding in the sine and cosine.
    node.setRotation(float(M_PI) * 0.5f);
    const std::vector<CompositeVertex> vertices = draw(node);
    ASSERT_EQ(vertices.size(), 6u);
    // A quarter turn about the centre (132, 132): the top-left corner goes
    // to the top-right.
    EXPECT_NEAR(vertices[0].mX, 164.0f, 1e-3f);
    EXPECT_NEAR(vertices[0].mY, 100.0f, 1e-3f);
    // Bottom-left then top-right, with their texture coordinates.
    EXPECT_NEAR(vertices[1].mX, 100.0f, 1e-3f);
    EXPECT_NEAR(vertices[1].mY, 100.0f, 1e-3f);
    EXPECT_EQ(vertices[1].mU, vertices[0].mU);
    // Vertex 4 starts at the bottom right, offset (32, 32), and turns to (-32, 32), which is (100,
    // 164).
    EXPECT_NEAR(vertices[4].mX, 100.0f, 1e-3f);
    EXPECT_NEAR(vertices[4].mY, 164.0f, 1e-3f);
}

TEST_F(ImageNodeTest, TheReducedVariantOnSmallOrNormalDensityDevices)
{
    // The reduced variant needs the reference's permission and, besides that, either at most 512
    // MiB of memory or a device without the high-resolution flag. The first two rows lie 1 MiB
    // apart and fix the bound as inclusive; the third has the larger memory but normal density;
    // the fourth meets both device conditions and still gets the full texture for want of
    // permission.
    struct Case {
        uint64_t ram;
        bool highDensity;
        bool allowed;
        bool reduced;
    } cases[] = {
        {512ull << 20, true, true, true},        {(512ull << 20) + (1ull << 20), true, true, false},
        {(512ull << 20) + (1ull << 20), false, true, true}, {256ull << 20, false, false, false},
        {2ull << 30, true, false, false},
    };
    for (const Case& c : cases) {
        manager().reset();
        Kiv::Base::gDeviceInfo.mRamBytes = c.ram;
        const uint8_t high = Kiv::Base::DeviceInfo::kFlagHighResolution;
        uint8_t& flags = Kiv::Base::gDeviceInfo.mFlags;
        flags = c.highDensity ? uint8_t(flags | high) : uint8_t(flags & ~high);
        TextureRef reference;
        // A new reference permits the reduced variant by default. The flags have to change before
        // load, which settles the variant.
        if (!c.allowed)
            reference.mFlags = 0;
        reference.load(kAtlas);
        Kiv::Rasterizer::TextureRecord* record = manager().findRecord(packed(kAtlas).c_str());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mMipSkip, c.reduced ? Kiv::Rasterizer::kReducedVariantMipSkip : 0) << c.ram;
        EXPECT_EQ(record->mRefCount.load(), 1);
        reference.clear();
        EXPECT_EQ(manager().findRecord(packed(kAtlas).c_str()), nullptr);
    }
}

TEST_F(ImageNodeTest, TheImageNodeHoldsOneReferenceUntilItGoes)
{
    {
        ImageNode node;
        node.setImage(kAtlas, "wide");
        // Moving to another entry of the same texture must not leave a second reference behind, or
        // the record would outlive the node.
        node.setImage(kAtlas, "square");
        EXPECT_EQ(manager().findRecord(packed(kAtlas).c_str())->mRefCount.load(), 1);
    }
    EXPECT_EQ(manager().findRecord(packed(kAtlas).c_str()), nullptr);
}

class TexturePreloaderTest : public ImageNodeTest {
protected:
    void SetUp() override
    {
        ImageNodeTest::SetUp();
        Scheduler::create();
        mLoader.mpTimebase = &mClock;
        for (int i = 0; i < 5; ++i) {
            const std::string url = "build://UI/T" + std::to_string(i) + ".tex";
            mUrls.push_back(url);
            mLoader.mFiles[packed(url.c_str())] = Kiv::Testing::atlasTexture(4, 4, {});
        }
    }
    void TearDown() override
    {
        Scheduler::destroy();
        ImageNodeTest::TearDown();
    }
    int requests(uint32_t index) { return mLoader.mRequests[packed(mUrls[index].c_str())]; }

    // At 1 to 1 a tick counts as one nanosecond, so 5000000 ticks are 5 ms.
    Kiv::Testing::ScopedTimebase mClock{1, 1};
    std::vector<std::string> mUrls;
};

TEST_F(TexturePreloaderTest, AGenerousBudgetLoadsEverythingAtOnceAndOnlyOnce)
{
    TexturePreloader preloader;
    preloader.setBudget(1000.0f);
    mLoader.mTicksPerLoad = 5000000; // 5 ms
    // The second round asks for names already held, so the count stays at 5 and the loader sees
    // one request per file. The five loads take 25 ms together, far inside a budget of 1000 s.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& url : mUrls)
            preloader.request(url.c_str());
    }
    EXPECT_EQ(preloader.entryCount(), 5u);
    EXPECT_EQ(preloader.loadedCount(), 5u);
    EXPECT_FALSE(preloader.isBatchScheduled());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(requests(i), 1) << i;
    preloader.clear();
    EXPECT_EQ(manager().recordsInUse(), 0u);
}

TEST_F(TexturePreloaderTest, ATightBudgetLoadsInScheduledBatches)
{
    TexturePreloader preloader;
    preloader.setBudget(0.001f); // raised to 0.01 s
    preloader.setDelay(0.0f);    // raised to 0.01 s
    mLoader.mTicksPerLoad = 20000000; // 20 ms a load
    for (const std::string& url : mUrls)
        preloader.request(url.c_str());
    // The first load spent the budget; the rest wait for batches.
    EXPECT_EQ(preloader.loadedCount(), 1u);
    EXPECT_TRUE(preloader.isBatchScheduled());
    // 5 ms is short of the 10 ms delay, so no batch runs yet.
    Scheduler::tick(0.005);
    EXPECT_EQ(preloader.loadedCount(), 1u);
    for (uint32_t batch = 2; batch <= 5; ++batch) {
        // This tick passes the delay and runs one batch. A 20 ms load overruns the 10 ms budget
        // but is still completed, so a batch moves on by exactly one texture and the four left
        // over take batches 2 to 5.
        Scheduler::tick(0.011);
        EXPECT_EQ(preloader.loadedCount(), batch);
    }
    EXPECT_FALSE(preloader.isBatchScheduled());
}

TEST_F(TexturePreloaderTest, ClearWithEntriesPendingEmptiesEverything)
{
    TexturePreloader preloader;
    preloader.setBudget(0.01f);
    mLoader.mTicksPerLoad = 20000000;
    for (const std::string& url : mUrls)
        preloader.request(url.c_str());
    // One 20 ms load has used up the 10 ms budget, so four entries are still pending when clear is
    // called.
    ASSERT_TRUE(preloader.isBatchScheduled());
    preloader.clear();
    EXPECT_EQ(preloader.entryCount(), 0u);
    EXPECT_EQ(preloader.loadedCount(), 0u);
    EXPECT_FALSE(preloader.isBatchScheduled());
    EXPECT_EQ(manager().recordsInUse(), 0u);
    // Clearing has to withdraw the scheduled batch too; asking the scheduler itself shows that no
    // callback is left waiting.
    EXPECT_EQ(Scheduler::getPendingCount(), 0u);
    // A cleared name can be asked for again.
    preloader.setBudget(1000.0f);
    preloader.request(mUrls[0].c_str());
    EXPECT_EQ(preloader.loadedCount(), 1u);
}

} // namespace
