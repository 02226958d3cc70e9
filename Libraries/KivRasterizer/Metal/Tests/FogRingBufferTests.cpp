// The fog of war's ring of vertex layouts on the Metal back end: their
// layout, and the triangles the per-frame step copies into the frame's
// buffer, inline and from the fog queue's gather job.
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "MetalBackendFixture.h"
#include "Testing/DispatchScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
namespace Fog = Kiv::Rasterizer::FogOfWar;
using Kiv::Rasterizer::Testing::MetalBackendTest;

class FogRingBufferTest : public MetalBackendTest {
protected:
    // The fog is stopped while the dispatch scope and the back end still exist. The scope goes
    // next, and the base class shuts the back end down last.
    void TearDown() override
    {
        Fog::stop();
        mpDispatch.reset();
        MetalBackendTest::TearDown();
    }
    void startFog(uint32_t workers)
    {
        // With 0 workers no scope is made and the fog queue is not created, so the step runs
        // inline. With workers the scope has to exist before Fog::start for the queue to be made.
        if (workers != 0)
            mpDispatch = std::make_unique<Kiv::Testing::DispatchScope>(workers);
        Fog::start();
        // The other helpers address the context by the literal 0, so this has to be the first one
        // made.
        ASSERT_EQ(Fog::createContext(), 0);
    }
    // Occluders in a ring; sources alternately inside it (many triangles)
    // and far away (the plain square), more than the buffer holds.
    static void buildScene()
    {
        // The squares are 0.8 wide and sit 7.5 degrees apart on a circle of radius 8, leaving gaps
        // between them. For i = 0 the square runs from (7.6, -0.4) to (8.4, 0.4).
        for (int i = 0; i < 48; ++i) {
            const float angle = float(i) * 6.2831853f / 48.0f;
            const float x = 8.0f * std::cos(angle), y = 8.0f * std::sin(angle), h = 0.4f;
            const float square[8] = {x - h, y - h, x + h, y - h, x + h, y + h, x - h, y + h};
            Fog::addOccluder(0, square, 4);
        }
        // Large and small sources alternate so that a small one can still fit after a large one
        // has not, which is what tells the two copying rules apart.
        for (int i = 0; i < 64; ++i) {
            const int32_t source = Fog::addSource(0);
            if (i % 2 == 0)
                Fog::setSource(0, source, 0.01f * float(i), 0.02f * float(i), 1, false, 20.0f);
            else
                Fog::setSource(0, source, 100.0f + float(i), 100.0f, 1, false, 3.0f);
        }
    }
    // The sources' vertices in slot order, a source that does not fit
    // either ending the list or left out.
    static std::vector<uint8_t> expectedBytes(bool stopAtFirstMiss)
    {
        std::vector<uint8_t> bytes;
        for (const FogVisionSource& source : Fog::getContext(0)->mSources) {
            const size_t size = source.mVertices.count() * sizeof(FogVertex);
            // The comparison is strict, so a source that fills the buffer exactly is kept.
            if (bytes.size() + size > kFogMaxVertices * sizeof(FogVertex)) {
                if (stopAtFirstMiss)
                    break;
                // Later sources are still tried: with room for 10 vertices, one of 600 is passed
                // over and a following one of 6 goes in.
                continue;
            }
            const auto* first = reinterpret_cast<const uint8_t*>(source.mVertices.data());
            bytes.insert(bytes.end(), first, first + size);
        }
        return bytes;
    }
    // Reads the layout that mRingIndex names at the time of the call, so the tests need not know
    // which of the four the last step filled.
    static std::vector<uint8_t> ringBytes()
    {
        FogState* state = Fog::getState();
        const auto* base = static_cast<const uint8_t*>(state->mLayouts[state->mRingIndex].bufferContents(0));
        const uint32_t total = state->mContext.mVertexTotal.load();
        return std::vector<uint8_t>(base, base + total * sizeof(FogVertex));
    }

    std::unique_ptr<Kiv::Testing::DispatchScope> mpDispatch;
};

TEST_F(FogRingBufferTest, FourLayoutsOfTwelveThousandVerticesWithAttributesZeroAndFive)
{
    startFog(0);
    FogState* state = Fog::getState();
    ASSERT_TRUE(state->mbLayoutsMade);
    for (VertexLayout& layout : state->mLayouts) {
        EXPECT_EQ(layout.getVertexCount(), kFogMaxVertices);
        EXPECT_EQ(layout.attributeStride(0), 24u);
        EXPECT_EQ(layout.attributeStride(5), 24u);
        auto* base = static_cast<uint8_t*>(layout.bufferContents(0));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(layout.attributePointer(0), base);
        // Both attributes share one interleaved stream; attribute 5 starts 16 bytes into each
        // 24-byte vertex.
        EXPECT_EQ(layout.attributePointer(5), base + 16);
    }
    EXPECT_NE(state->mLayouts[0].bufferContents(0), state->mLayouts[1].bufferContents(0));
}

TEST_F(FogRingBufferTest, InlineStepCopiesEverySourceThatFits)
{
    startFog(0);
    ASSERT_FALSE(Fog::getFogQueue().isCreated());
    buildScene();
    Fog::computeVisibility();
    Fog::computeVisibility();
    const std::vector<uint8_t> expected = expectedBytes(false);
    // Proves that the scene has a source that fits after one that does not; otherwise both rules
    // would give the same bytes and the next check could not tell them apart.
    EXPECT_GT(expected.size(), expectedBytes(true).size());
    EXPECT_EQ(ringBytes(), expected);
}

TEST_F(FogRingBufferTest, GatherJobCopiesUpToTheFirstSourceThatDoesNotFit)
{
    startFog(2);
    ASSERT_TRUE(Fog::getFogQueue().isCreated());
    buildScene();
    for (int frame = 0; frame < 2; ++frame) {
        Fog::computeVisibility();
        Fog::update(nullptr);
    }
    const std::vector<uint8_t> expected = expectedBytes(true);
    // Without this, a step that produced no vertices would pass by comparing empty with empty.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ringBytes(), expected);
}

} // namespace
