// The off-screen target helpers on the recording back end: sizes, when
// they re-create, what they own, and the view effect's sample buffer.
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

// Width first, then height, to compare with a pair in one step.
std::pair<uint32_t, uint32_t> sizeOf(const OffscreenTarget& target) { return {target.getWidth(), target.getHeight()}; }

// The source is given no pixels; the tests use its size and format only.
Texture makeSource(uint32_t width, uint32_t height, uint32_t format)
{
    Texture texture = {};
    texture.construct();
    texture.create(nullptr, 0, width, height, 1, format, 0, 0);
    return texture;
}

// Counts by address alone and never follows the pointer, so it can be asked about a texture that
// is already destroyed.
size_t destroysOf(Kiv::Testing::RecordingBackend& backend, const void* object)
{
    size_t count = 0;
    for (const Kiv::Testing::BackendCall& call : backend.calls()) {
        if (call.mName == "textureDestroy" && call.mpObject == object)
            ++count;
    }
    return count;
}

struct TargetCase {
    const char* mName;
    // Each check gets the recording back end that was made for its own case.
    std::function<void(Kiv::Testing::RecordingBackend&)> mCheck;
};

TEST(TargetSetsTest, SizesReuseAndOwnership)
{
    const std::vector<TargetCase> cases = {
        {"a chain of three levels is quarters rounded up",
         [](Kiv::Testing::RecordingBackend&) {
             Texture source = makeSource(1000, 500, 32);
             DownsampleChain chain;
             // Each level is a quarter of the one before, rounded up: 1000 x 500 gives 250 x 125,
             // then 62.5 x 31.25 becomes 63 x 32, then 15.75 x 8 becomes 16 x 8. Quartering the
             // source directly for each level would give the same here, but the levels are built
             // to follow on.
             chain.ensure(&source, 3);
             EXPECT_EQ(chain.mLevelCount, 3u);
             EXPECT_EQ(sizeOf(chain.mLevels[0]), std::make_pair(250u, 125u));
             EXPECT_EQ(sizeOf(chain.mLevels[1]), std::make_pair(63u, 32u));
             EXPECT_EQ(sizeOf(chain.mLevels[2]), std::make_pair(16u, 8u));
             // A level past the count asked for stays without a target.
             EXPECT_EQ(chain.mLevels[3].mpTarget, nullptr);
             EXPECT_EQ(chain.mLevels[2].mpColor->getFormat(), 32u);
             // After ensure() the current texture is the colour of the smallest level built.
             EXPECT_EQ(chain.mpCurrent, chain.mLevels[2].mpColor);
         }},
        {"six levels asked build four",
         [](Kiv::Testing::RecordingBackend&) {
             Texture source = makeSource(1024, 1024, 1);
             DownsampleChain chain;
             chain.ensure(&source, 6);
             // Four is the most a chain holds, so a larger request is cut down and not refused.
             // 1024 goes to 256, 64, 16 and 4.
             EXPECT_EQ(chain.mLevelCount, 4u);
             for (const OffscreenTarget& level : chain.mLevels)
                 EXPECT_NE(level.mpTarget, nullptr);
             EXPECT_EQ(sizeOf(chain.mLevels[3]), std::make_pair(4u, 4u));
         }},
        {"a chain rebuilds only on a new size or level count; reset empties it",
         [](Kiv::Testing::RecordingBackend&) {
             Texture source = makeSource(64, 64, 1);
             DownsampleChain chain;
             chain.ensure(&source, 2);
             RenderTarget* first = chain.mLevels[0].mpTarget;
             chain.ensure(&source, 2);
             // The same pointer shows that the targets were kept and not made anew.
             EXPECT_EQ(chain.mLevels[0].mpTarget, first);
             chain.ensure(&source, 1);
             EXPECT_EQ(chain.mLevelCount, 1u);
             // Asking for fewer levels must also let go of the targets that are no longer wanted.
             EXPECT_EQ(chain.mLevels[1].mpTarget, nullptr);
             Texture empty = makeSource(0, 64, 1);
             chain.ensure(&empty, 2);
             EXPECT_EQ(chain.mLevels[0].mpTarget, nullptr);
             // A source with a side of zero leaves no level to build. The chain then points at the
             // source itself, so a reader of mpCurrent still finds a texture.
             EXPECT_EQ(chain.mpCurrent, &empty);
             chain.reset();
             EXPECT_EQ(chain.mLevelCount, 0u);
             // After a reset the width holds the marker for no size, so that the next ensure()
             // sees a change.
             EXPECT_EQ(chain.mWidth, DownsampleChain::kNone);
             EXPECT_EQ(chain.mpCurrent, nullptr);
         }},
        {"a pair keeps its targets for the same size in another format",
         [](Kiv::Testing::RecordingBackend&) {
             TargetPair pair;
             pair.ensure(128, 64, 1);
             RenderTarget* first = pair.mFirst.mpTarget;
             RenderTarget* second = pair.mSecond.mpTarget;
             pair.ensure(128, 64, 32);
             EXPECT_EQ(pair.mFirst.mpTarget, first);
             EXPECT_EQ(pair.mSecond.mpTarget, second);
             // Format 32 was asked for and format 1 stays: the size decides whether a pair is
             // rebuilt. A caller that needs another format at the same size does not get it this
             // way.
             EXPECT_EQ(pair.mFirst.mpColor->getFormat(), 1u);
             Texture source = makeSource(32, 16, 29);
             pair.matchTexture(&source);
             EXPECT_EQ(sizeOf(pair.mSecond), std::make_pair(32u, 16u));
             // A new size does rebuild the pair, and then the source's format is taken over as
             // well.
             EXPECT_EQ(pair.mSecond.mpColor->getFormat(), 29u);
             EXPECT_EQ(pair.mFirst.mpDepth, nullptr);
         }},
        {"createAtLeastOne of nothing makes 1 x 1",
         [](Kiv::Testing::RecordingBackend&) {
             OffscreenTarget target;
             ASSERT_TRUE(target.createAtLeastOne(0, 0));
             // Both sides are raised from 0 to 1.
             EXPECT_EQ(sizeOf(target), std::make_pair(1u, 1u));
             EXPECT_EQ(target.mpColor->getFormat(), 1u);
             EXPECT_EQ(target.mpColor->mFlags & kTextureRenderTarget, kTextureRenderTarget);
         }},
        {"matchSource re-creates only on a new size",
         [](Kiv::Testing::RecordingBackend&) {
             OffscreenTarget target;
             Texture source = makeSource(40, 30, 32);
             target.matchSource(&source);
             RenderTarget* made = target.mpTarget;
             target.matchSource(&source);
             EXPECT_EQ(target.mpTarget, made);
             target.matchSource(nullptr);
             // A null source changes nothing; the target made earlier stays usable.
             EXPECT_EQ(target.mpTarget, made);
             // The source has format 32, so this shows that its size is matched and its format is
             // not.
             EXPECT_EQ(target.mpColor->getFormat(), 1u);
         }},
        {"a depth target owns its depth texture; destroy frees both textures",
         [](Kiv::Testing::RecordingBackend& backend) {
             OffscreenTarget target;
             target.create(16, 16, 1, true, 0);
             // Both addresses are saved now, because destroy() clears the target's pointers and
             // the counts below still need them.
             Texture* color = target.mpColor;
             Texture* depth = target.mpDepth;
             ASSERT_NE(depth, nullptr);
             EXPECT_EQ(depth->getFormat(), 21u);
             // The depth texture held by the helper and the one attached to the render target must
             // be the same object.
             EXPECT_EQ(target.mpTarget->getDepthTexture(), depth);
             EXPECT_EQ(depth->getMinFilter(), 0u);
             target.destroy();
             EXPECT_EQ(destroysOf(backend, color), 1u);
             EXPECT_EQ(destroysOf(backend, depth), 1u);
             EXPECT_EQ(target.mpTarget, nullptr);
             EXPECT_EQ(target.getWidth(), 0u);
         }},
        {"the lookup starts owned, edge 8, filled as an RGB strip",
         [](Kiv::Testing::RecordingBackend& backend) {
             // The constructor makes and fills the texture, with no further call needed.
             ColorLut lut;
             ASSERT_NE(lut.mpTexture, nullptr);
             EXPECT_TRUE(lut.owned());
             EXPECT_EQ(lut.edge(), 8u);
             EXPECT_EQ(lut.mpTexture->getWidth(), 64u);
             EXPECT_EQ(lut.mpTexture->getHeight(), 8u);
             EXPECT_EQ(lut.mpTexture->getFormat(), 0u);
             const std::vector<uint8_t>& bytes = backend.lastTextureBytes();
             // Eight slices of 8 x 8 texels side by side make 64 x 8, and at 3 bytes a texel that
             // is 1,536 bytes.
             ASSERT_EQ(bytes.size(), 8u * 8u * 8u * 3u);
             // The second texel of the first row: red one step up.
             EXPECT_EQ(bytes[3], 255 / 7);
             EXPECT_EQ(bytes[4], 0);
             EXPECT_EQ(lut.mpTexture->getMagFilter(), 1u);
         }},
        {"adopting an outside texture then releasing leaves it alive",
         [](Kiv::Testing::RecordingBackend& backend) {
             Texture outside = makeSource(256, 16, 1);
             ColorLut lut;
             Texture* own = lut.mpTexture;
             lut.adopt(&outside);
             // The lookup destroys its own texture as it adopts another, or that one would have no
             // owner left.
             EXPECT_EQ(destroysOf(backend, own), 1u);
             EXPECT_FALSE(lut.owned());
             // A strip of 256 x 16 holds 16 slices, so the edge follows the adopted texture.
             EXPECT_EQ(lut.edge(), 16u);
             lut.release();
             EXPECT_EQ(destroysOf(backend, &outside), 0u);
             EXPECT_TRUE(outside.isValid());
             EXPECT_EQ(lut.mpTexture, nullptr);
             // With no texture left, the edge goes back to the 8 it started with.
             EXPECT_EQ(lut.edge(), 8u);
         }},
        {"the effect buffer holds the sample table's 2,048 bytes in order",
         [](Kiv::Testing::RecordingBackend& backend) {
             EffectTargets set;
             createEffectTargets(set, 64, 32, 128, 64, 1);
             ASSERT_NE(set.mpBuffer, nullptr);
             const std::vector<uint8_t>* bytes = backend.bufferBytes(set.mpBuffer);
             ASSERT_NE(bytes, nullptr);
             ASSERT_EQ(bytes->size(), 2048u);
             EXPECT_EQ(set.mpBuffer->mFlags, 8u);
             const std::vector<uint8_t> head(bytes->begin(), bytes->begin() + 8);
             EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x3c, 0, 0}));
             // Compares all the bytes, where the check above covers the first eight.
             EXPECT_EQ(std::memcmp(bytes->data(), kEffectSampleTable, 2048), 0);
             EXPECT_EQ(set.mTargets[0].mpColor->getFormat(), 29u);
             EXPECT_EQ(set.mTargets[1].mpColor->getFormat(), 32u);
             // The third target takes the second size passed in, 128 x 64.
             EXPECT_EQ(sizeOf(set.mTargets[2]), std::make_pair(128u, 64u));
             EXPECT_EQ(set.mTargets[2].mpColor->getMinFilter(), 0u);
             EXPECT_EQ(set.mTargets[1].mpColor->getMinFilter(), 1u);
             destroyEffectTargets(set);
             EXPECT_EQ(set.mpBuffer, nullptr);
             EXPECT_EQ(set.mTargets[0].mpTarget, nullptr);
         }},
        {"the half-resolution set attaches the caller's depth without owning it",
         [](Kiv::Testing::RecordingBackend& backend) {
             Texture depth = makeSource(101, 51, 21);
             {
                 TargetPair set;
                 createHalfResolutionSet(set, 101, 51, &depth);
                 // Halves are rounded down, 101 to 50 and 51 to 25, unlike the chain's quarters.
                 // The first target keeps the full size, which lets it share the caller's depth
                 // texture.
                 EXPECT_EQ(sizeOf(set.mSecond), std::make_pair(50u, 25u));
                 EXPECT_EQ(sizeOf(set.mFirst), std::make_pair(101u, 51u));
                 EXPECT_EQ(set.mFirst.mpTarget->getDepthTexture(), &depth);
                 EXPECT_EQ(set.mFirst.mpColor->getFormat(), 23u);
             }
             EXPECT_EQ(destroysOf(backend, &depth), 0u);
             // With the features switched off, the pair's second target falls back to format 1.
             backend.setFeaturesSupported(false);
             ViewTargets view;
             createViewTargets(view, 0, 7);
             // The width of 0 is raised to 1 while the height of 7 is kept, so each side is
             // treated by itself.
             EXPECT_EQ(sizeOf(view.mFirst), std::make_pair(1u, 7u));
             EXPECT_EQ(view.mPair.mSecond.mpColor->getFormat(), 1u);
         }},
    };
    for (const TargetCase& item : cases) {
        SCOPED_TRACE(item.mName);
        // A new back end for each case starts the call record empty, so destroy counts do not
        // carry over. The targets made in a check are locals of it and are gone before the back
        // end is.
        Kiv::Testing::RecordingBackend backend;
        item.mCheck(backend);
    }
}

TEST(TargetSetsTest, NothingIsMadeWithoutABackEnd)
{
    // The table is global, so it has to be put back for the tests that follow. The checks in
    // between use EXPECT, since a failed ASSERT would return before that happens.
    const BackendTable saved = gBackendTable;
    gBackendTable = {};
    OffscreenTarget target;
    EXPECT_FALSE(target.create(8, 8, 1, true, 0));
    // Constructing the lookup normally makes a texture at once; with an empty table it must hold
    // null and not call through a missing function.
    ColorLut lut;
    EXPECT_EQ(lut.mpTexture, nullptr);
    EXPECT_EQ(getDepthTarget(8, 8), nullptr);
    gBackendTable = saved;
}

} // namespace
