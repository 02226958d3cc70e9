/*
 * Checks the Metal back end's vertex layouts, index buffers and plain buffers by calling them
 * directly and reading back their fields and contents, without drawing. The layout tests start
 * from a constructed layout of four vertices, add streams to it and then attributes, which refer
 * to a stream by its index. The binding test hands such layouts to the back end and reads the
 * result from the shared draw state. The attribute size test is plain arithmetic and runs without
 * a back end.
 */
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Rasterizer::Testing::MetalBackendTest;

// Gives each test mLayout constructed, with four vertices and no streams yet. mOther is only
// zeroed, and the binding test constructs it itself.
class MetalLayoutTest : public MetalBackendTest {
protected:
    void SetUp() override
    {
        MetalBackendTest::SetUp();
        mLayout.construct();
        mLayout.reset(4);
    }
    // The layouts are destroyed while the back end is still running. In most of these tests mOther
    // is still in its zeroed state here.
    void TearDown() override
    {
        mLayout.destroy();
        mOther.destroy();
        MetalBackendTest::TearDown();
    }
    VertexLayout mLayout = {};
    VertexLayout mOther = {};
};

TEST_F(MetalLayoutTest, AttributesAddToTheStride)
{
    // The stream starts with stride 0, to be grown by the attributes. The third argument, 4, makes
    // it a vertex buffer; the binding test passes 0 for one that is not.
    const int32_t buffer = mLayout.addBuffer(nullptr, 64, 4, 0);
    ASSERT_EQ(buffer, 0);
    mLayout.addAttribute(0, 0, kAttributeFloat, 2, 0, true);
    mLayout.addAttribute(5, 0, kAttributeFloat, 2, 8, true);
    // Two floats take 8 bytes, so the two attributes bring the stride to 16. Attribute 0 reports
    // 16 as well, though the stride was 8 when it was added, because the stride belongs to the
    // stream.
    EXPECT_EQ(mLayout.attributeStride(0), 16u);
    EXPECT_EQ(mLayout.attributeStride(5), 16u);
    uint8_t* base = static_cast<uint8_t*>(mLayout.bufferContents(0));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(mLayout.attributePointer(0), base);
    EXPECT_EQ(mLayout.attributePointer(5), base + 8);
    // Slot 3 is valid but empty, while 12 is a slot number that addAttribute refuses; both answer
    // null.
    EXPECT_EQ(mLayout.attributePointer(3), nullptr);
    EXPECT_EQ(mLayout.attributePointer(12), nullptr);
    EXPECT_EQ(mLayout.mPresent, (1u << 0) | (1u << 5));
    // The high four bits count the streams and the low four the attributes: one stream and two
    // attributes give 0x12.
    EXPECT_EQ(mLayout.mCounts, 0x12);
    EXPECT_EQ(mLayout.getVertexCount(), 4u);
}

TEST(MetalAttributeSize, PerTypeAndCount)
{
    // sizes[n - 1] is the size in bytes for n components, 0 meaning that the combination is not
    // supported. A single component of an 8-bit or 16-bit type is refused, so kAttributeHalf gives
    // 0 for one and 6 for three. Type 7 is no attribute type and gives 0 throughout.
    const struct {
        uint32_t type;
        uint32_t sizes[4];
    } cases[] = {
        {kAttributeUByte, {0, 2, 3, 4}},  {kAttributeUByteNormalized, {0, 2, 3, 4}}, {kAttributeUShort, {0, 4, 6, 8}},
        {kAttributeHalf, {0, 4, 6, 8}},   {kAttributeUShortNormalized, {0, 4, 6, 8}}, {kAttributeUInt, {4, 8, 12, 16}},
        {kAttributeFloat, {4, 8, 12, 16}}, {7, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (uint32_t count = 1; count <= 4; ++count)
            EXPECT_EQ(attributeSize(c.type, count), c.sizes[count - 1]) << c.type << " x " << count;
    }
    EXPECT_EQ(attributeSize(kAttributeFloat, 0), 0u);
    EXPECT_EQ(attributeSize(kAttributeFloat, 5), 0u);
}

TEST_F(MetalLayoutTest, FourthBufferAndBadAttributesChangeNothing)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mLayout.addBuffer(nullptr, 16, 4, 8), i);
    // The last stream is copied so that the refused fourth one can be shown not to have
    // overwritten it.
    const VertexLayout::Stream kept = mLayout.mBuffers[2];
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(mLayout.addBuffer(nullptr, 16, 4, 8), -1);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(mLayout.mCounts >> 4, 3);
    EXPECT_EQ(mLayout.mBuffers[2].mpBuffer, kept.mpBuffer);

    // Each entry breaks one rule: slot 12, stream 3 when only 0 to 2 exist, an unknown type, and
    // counts below 1 and above 4.
    const struct {
        uint32_t slot, buffer, type, count;
    } refused[] = {{12, 0, kAttributeFloat, 2}, {0, 3, kAttributeFloat, 2}, {0, 0, 7, 2}, {0, 0, kAttributeFloat, 0},
                   {0, 0, kAttributeFloat, 5}};
    uint8_t before[sizeof mLayout.mAttributes];
    std::memcpy(before, mLayout.mAttributes, sizeof before);
    for (const auto& r : refused) {
        // Cleared for each case, so that the count of 1 belongs to this call and not to the fourth
        // buffer or an earlier entry.
        log.clear();
        mLayout.addAttribute(r.slot, r.buffer, r.type, r.count, 0, true);
        EXPECT_EQ(log.count(), 1u) << r.slot << " " << r.buffer << " " << r.type << " " << r.count;
    }
    EXPECT_EQ(std::memcmp(before, mLayout.mAttributes, sizeof before), 0);
    EXPECT_EQ(mLayout.mPresent, 0);
    EXPECT_EQ(mLayout.mCounts & 0x0f, 0);
    // The refused calls asked to add to the stride, so a stride still at 8 shows that they were
    // turned down before that step.
    for (uint32_t b = 0; b < 3; ++b)
        EXPECT_EQ(layoutStride(mLayout, b), 8u);
}

TEST_F(MetalLayoutTest, BindingFollowsTheMasks)
{
    mLayout.addBuffer(nullptr, 64, 4, 0);
    mLayout.addBuffer(nullptr, 64, 0, 0); // not a vertex buffer
    mLayout.addAttribute(0, 0, kAttributeFloat, 3, 0, true);
    mLayout.addAttribute(1, 1, kAttributeFloat, 4, 0, true);
    mLayout.addAttribute(5, 0, kAttributeFloat, 2, 12, true);
    mOther.construct();
    mOther.reset(4);
    mOther.addBuffer(nullptr, 64, 4, 0);
    mOther.addBuffer(nullptr, 64, 4, 0);
    mOther.addAttribute(2, 1, kAttributeFloat, 4, 0, true);

    DrawState& state = getDrawState();
    // The second argument is the mask of slots to bind and the third the mask of slots to leave as
    // they are.
    Backend::bindVertexLayout(&mOther, 1u << 2, 0);
    EXPECT_EQ(state.mBindings[2].mpLayout, &mOther);
    EXPECT_EQ(state.mBindings[2].mBuffer, 1u);

    // The first bind may have set these flags, so they are cleared to make the next one set them
    // itself.
    state.mbPipelineDirty = false;
    state.mbBindingsChanged = false;
    // Slot 3 is asked for but absent; slot 2 is untouched and keeps the other layout.
    Backend::bindVertexLayout(&mLayout, (1u << 0) | (1u << 1) | (1u << 3) | (1u << 5), 1u << 2);
    EXPECT_EQ(state.mBindings[0].mpLayout, &mLayout);
    EXPECT_EQ(state.mBindings[0].mBuffer, 0u);
    EXPECT_EQ(state.mBindings[1].mpLayout, nullptr); // its buffer is no vertex buffer
    EXPECT_EQ(state.mBindings[2].mpLayout, &mOther);
    EXPECT_EQ(state.mBindings[3].mpLayout, nullptr);
    EXPECT_EQ(state.mBindings[5].mpLayout, &mLayout);
    EXPECT_TRUE(state.mbPipelineDirty);
    EXPECT_TRUE(state.mbBindingsChanged);

    // Masked out: the binding becomes empty.
    Backend::bindVertexLayout(&mLayout, 1u << 0, 0);
    EXPECT_EQ(state.mBindings[5].mpLayout, nullptr);
    // Slot 2 survived the previous call only through the keep mask; with that mask 0 it is emptied
    // too.
    EXPECT_EQ(state.mBindings[2].mpLayout, nullptr);
    EXPECT_EQ(state.mBindings[0].mpLayout, &mLayout);
    // Empties the slots before TearDown destroys the layouts, so the draw state keeps no pointer
    // to them.
    Backend::bindVertexLayout(nullptr, 0, 0);
}

TEST_F(MetalBackendTest, IndexKindsAndBuffers)
{
    // 8-bit indexes are widened to 16 bits when stored, so six of them take 12 bytes rather than
    // 6.
    const struct {
        uint32_t kind;
        uint32_t keptKind;
        size_t bytes;
    } cases[] = {{kIndex8, kIndex16, 12}, {kIndex16, kIndex16, 12}, {kIndex32, kIndex32, 24}};
    // The same values in three widths; 250 still fits in a byte, so the widened copy can be
    // compared with medium.
    const uint32_t wide[6] = {0, 1, 2, 2, 3, 250};
    const uint16_t medium[6] = {0, 1, 2, 2, 3, 250};
    const uint8_t narrow[6] = {0, 1, 2, 2, 3, 250};
    for (const auto& c : cases) {
        IndexBuffer indexes = {};
        indexes.construct();
        const void* source = c.kind == kIndex8 ? static_cast<const void*>(narrow)
                             : c.kind == kIndex16 ? static_cast<const void*>(medium)
                                                  : static_cast<const void*>(wide);
        ASSERT_TRUE(indexes.create(source, 6, c.kind));
        EXPECT_EQ(indexes.mKind, c.keptKind);
        ASSERT_EQ(indexes.mpBuffer->length(), c.bytes) << c.kind;
        if (c.keptKind == kIndex16)
            EXPECT_EQ(std::memcmp(indexes.mpBuffer->contents(), medium, sizeof medium), 0);
        else
            EXPECT_EQ(std::memcmp(indexes.mpBuffer->contents(), wide, sizeof wide), 0);
        indexes.reset();
        EXPECT_FALSE(indexes.mpBuffer);
        // A reset returns the kind to kIndex16, which shows in the 32-bit case, where it was
        // kIndex32.
        EXPECT_EQ(indexes.mKind, kIndex16);
        indexes.destroy();
    }

    Buffer buffer = {};
    buffer.construct();
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(buffer.create(5, 0, bytes));
    EXPECT_EQ(buffer.mLength, 5u);
    EXPECT_EQ(std::memcmp(buffer.contents(), bytes, 5), 0);
    buffer.release();
    EXPECT_FALSE(buffer.mpBuffer);
    EXPECT_EQ(buffer.contents(), nullptr);
    // A released buffer can be created again without another construct, here with flags and no
    // initial data.
    ASSERT_TRUE(buffer.create(32, 4, nullptr));
    EXPECT_EQ(buffer.mFlags, 4u);
    buffer.destroy();
}

} // namespace
