/*
 * Tests the front end's render passes: the registry of pass names, the choice of a shader program
 * for a draw item, the item's sort key, and the back-end calls made when an item is applied. The
 * fixture starts the front end over a recording backend, fills a shader record with programs, and
 * lets a pass create items from the shared handle. Items live in the fixture's arenas and point
 * back at that handle, so both must remain until the items are no longer used. The pass order, the
 * registered names and the shadow bias are global, so they are set up and put back around the
 * tests.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::BackendCall;

// Bits of a program's first state word. The depth-write bit decides whether a shadow caster gets
// an item and, when clear, sets bit 36 of a forward or transparent sort key.
constexpr uint64_t kDepthWrite = 1ull << 6;
constexpr uint64_t kDestinationColourOne = 1ull << 39;

class RenderPassesTest : public ::testing::Test {
protected:
    // Fixture members are constructed before SetUp runs, so the recording backend is already in
    // place when the front end starts.
    void SetUp() override { initFrontEnd(0); }
    void TearDown() override
    {
        // The shader record only points at the programs; mPrograms owns them, including those
        // whose record was overwritten between cases.
        for (ShaderProgram* program : mPrograms)
            delete program;
        shutdownFrontEnd();
        // The bias is a global setting, so it is put back to zero for the tests that follow.
        setShadowCasterBias(0.0f);
    }

    // A program at the pass-name index of the shader being made; its code's
    // first word is the back-end sort key.
    ShaderProgram* addProgram(uint8_t passIndex, uint64_t firstWord, uint32_t sortKey = 0x1234,
                              std::vector<uint8_t> tags = {})
    {
        auto* program = new ShaderProgram();
        program->mStateWords[0] = firstWord;
        // A fixed second word that ApplyCalls looks for, to show that the forward pass hands on
        // both state words unchanged.
        program->mStateWords[1] = 0x55;
        gBackendTable.mpProgramConstruct(&program->mProgram);
        // Loads the four bytes of the key as the program's code, which the program then reports as
        // the low 32 bits of a sort key.
        gBackendTable.mpProgramLoad(&program->mProgram, reinterpret_cast<const uint8_t*>(&sortKey), 4);
        program->mbHasBackendProgram = true;
        program->mTagCount = uint32_t(tags.size());
        for (size_t i = 0; i < tags.size(); ++i)
            program->mTags[i] = tags[i];
        mRecord.mpPrograms[passIndex] = program;
        mPrograms.push_back(program);
        return program;
    }

    Kiv::Testing::RecordingBackend mBackend;
    FrameArenas mArenas;
    ShaderRecord mRecord;
    ShaderHandle mHandle{&mRecord, nullptr};
    std::vector<ShaderProgram*> mPrograms;
};

TEST_F(RenderPassesTest, StartUpRegistersTheEightPassNamesInOrder)
{
    EXPECT_EQ(kPassForwardHigh, Kiv::Base::hashFnv1a("forward_high"));
    const uint32_t hashes[] = {kPassForwardHigh,      kPassForwardLow,      kPassShadowCaster,
                               kPassShadowCasterSecond, kPassReflective,      kPassDeferredGeometry,
                               kPassDeferredLuminance, kPassDeferredTransparent};
    ASSERT_EQ(passNameCount(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(findPassIndex(&hashes[i], 1), i);
    for (uint32_t i = 0; i < kRenderPassCount; ++i)
        EXPECT_NE(getRenderPass(i), nullptr);
    EXPECT_EQ(getRenderPass(7), nullptr);
    EXPECT_NE(getShaderResourceList(), nullptr);
    EXPECT_NE(getGlobalShaderParams(), nullptr);
}

TEST_F(RenderPassesTest, PassNameLookups)
{
    const uint32_t unknownThenDeferred[] = {0xdeadbeef, kPassDeferredGeometry};
    // An unknown hash is skipped and the search goes on to the next one, which sits in slot 5.
    // With a count of 0 the array is not consulted and the result is kNoPassIndex.
    EXPECT_EQ(findPassIndex(unknownThenDeferred, 2), 5);
    EXPECT_EQ(findPassIndex(unknownThenDeferred, 0), kNoPassIndex);
    const uint32_t high = kPassForwardHigh;
    // Clearing a slot does not close the gap: the count stays at 8, so the indices of the names
    // behind it do not shift.
    unregisterPassName("forward_high");
    EXPECT_EQ(findPassIndex(&high, 1), kNoPassIndex);
    // The cleared slot matches nothing, not even a hash of 0.
    const uint32_t zero = 0;
    EXPECT_EQ(findPassIndex(&zero, 1), kNoPassIndex);
    unregisterPassName(nullptr); // hashes to 0: clears the cleared slot again, harmlessly
    EXPECT_EQ(passNameCount(), 8u);
}

TEST_F(RenderPassesTest, DrawItemChoices)
{
    struct Case {
        const char* name;
        uint32_t pass;
        uint32_t selector;
        uint8_t programIndex; // where the shader's only program sits
        uint64_t firstWord;
        uint32_t layer;
        bool expectItem;
        uint8_t expectPassIndex; // for keyed and shadow items
    };
    // Selector 1 accepts either the high or the low forward program, while selector 0 gives no
    // item when only the low one exists. The reflective pass makes an item even without a program
    // of its own; the deferred and shadow passes do not.
    const Case cases[] = {
        {"forward selector 1, only the high program", 0, 1, 0, kDepthWrite, 0, true, 0},
        {"forward selector 1, the low program", 0, 1, 1, kDepthWrite, 0, true, 1},
        {"forward selector 0, only the low program", 0, 0, 1, kDepthWrite, 0, false, 0},
        {"shadow caster writing depth", 1, 0, 2, kDepthWrite, 0, true, 2},
        {"shadow caster without depth write", 1, 0, 2, 0, 0, false, 0},
        {"shadow caster variant 1 takes the second program", 1, 0, 3, kDepthWrite, 1, true, 3},
        {"second shadow pass ignores the primary", 2, 0, 2, kDepthWrite, 0, false, 0},
        {"reflective without its program", 3, 0, 0, kDepthWrite, 0, true, 0},
        {"deferred geometry without its program", 4, 0, 0, kDepthWrite, 0, false, 0},
        {"deferred geometry", 4, 0, 5, kDepthWrite, 0, true, 5},
        {"luminance without its program", 5, 0, 0, kDepthWrite, 0, false, 0},
        {"transparents", 6, 0, 7, 0, 0, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record leaves the case's program as the only one present, so an item cannot come
        // from a program added by an earlier case.
        mRecord = ShaderRecord();
        addProgram(c.programIndex, c.firstWord);
        RenderPass* pass = getRenderPass(c.pass);
        pass->setSelector(c.pass == 0 ? c.selector : 0);
        DrawItem* item = pass->createDrawItem(mArenas, &mHandle, 0, c.layer);
        ASSERT_EQ(item != nullptr, c.expectItem);
        if (!item)
            continue;
        EXPECT_EQ(item->mpShader, &mHandle);
        // The pass index exists only on keyed and shadow items. An item of neither kind is checked
        // for its shader alone.
        if (auto* keyed = dynamic_cast<KeyedDrawItem*>(item)) {
            EXPECT_EQ(keyed->mPassIndex, c.expectPassIndex);
        }
        if (auto* shadow = dynamic_cast<ShadowDrawItem*>(item)) {
            EXPECT_EQ(shadow->mPassIndex, c.expectPassIndex);
            EXPECT_EQ(item->sortKey(), 0u);
        }
    }
    // Runs after the last use of an item, since the items were allocated from these arenas.
    mArenas.resetHalves();
}

TEST_F(RenderPassesTest, SortKeyBits)
{
    struct Case {
        const char* name;
        uint32_t pass;
        uint8_t programIndex;
        uint64_t firstWord;
        std::vector<uint8_t> tags;
        uint32_t group;
        uint32_t layer;
        uint64_t expected; // above the program's own 32 bits
    };
    // The group starts at bit 32, a missing depth write sets bit 36, blending sets bit 37 and the
    // layer starts at bit 38. The layer keeps two bits, so 5 becomes 1. In the deferred pass tag 3
    // adds one to the layer: 1 becomes 2, and 3 becomes 4, which wraps to 0. The transparent pass
    // leaves out blending, tag and layer.
    const Case cases[] = {
        {"forward, depth write, no blend", 0, 0, kDepthWrite, {}, 3, 2, (3ull << 32) | (2ull << 38)},
        {"forward without depth write", 0, 0, 0, {}, 0, 0, 1ull << 36},
        {"forward blending", 0, 0, kDepthWrite | kDestinationColourOne, {}, 0, 0, 1ull << 37},
        {"forward layer wraps at 2 bits", 0, 0, kDepthWrite, {}, 0, 5, 1ull << 38},
        {"deferred ignores depth write and blend", 4, 5, kDestinationColourOne, {}, 1, 1, (1ull << 32) | (1ull << 38)},
        {"deferred tag 3 lifts the layer", 4, 5, kDepthWrite, {3}, 0, 1, 2ull << 38},
        {"deferred tag 3 wraps", 4, 5, kDepthWrite, {1, 3}, 0, 3, 0},
        {"transparent keeps the depth-write bit only", 6, 7, kDestinationColourOne, {3}, 2, 3,
         (2ull << 32) | (1ull << 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecord = ShaderRecord();
        addProgram(c.programIndex, c.firstWord, 0xabcd0123u, c.tags);
        DrawItem* item = getRenderPass(c.pass)->createDrawItem(mArenas, &mHandle, c.group, c.layer);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->sortKey(), c.expected | 0xabcd0123u);
    }
    // Two forward items differing only in layer: the layer outranks all.
    mRecord = ShaderRecord();
    addProgram(0, 0 | kDestinationColourOne, 0xffffffffu);
    // Group 15, both state bits and a program key of all ones fill bits 0 to 37, giving 2^38 - 1.
    // The item in layer 1 has bit 38 set and is still larger, even with group 0.
    const uint64_t low = getRenderPass(0)->createDrawItem(mArenas, &mHandle, 15, 0)->sortKey();
    const uint64_t high = getRenderPass(0)->createDrawItem(mArenas, &mHandle, 0, 1)->sortKey();
    EXPECT_LT(int64_t(low), int64_t(high));
    mArenas.resetHalves();
}

TEST_F(RenderPassesTest, ApplyCalls)
{
    setShadowCasterBias(2.5f);
    // The low bits of the state word hold 2, which the shadow pass passes on as the cull mode even
    // though it replaces the rest of the state.
    ShaderProgram* forward = addProgram(0, kDepthWrite | 2, 7);
    ShaderProgram* caster = addProgram(2, kDepthWrite | 2, 8);
    ShaderParamTable* table = ShaderParamTable::create();
    const float tint[4] = {1, 2, 3, 4};
    table->setValue(4, tint, 4, true, 0x77);
    // The compiled block is used long after its table is destroyed on the next line, so it must
    // not depend on the table.
    forward->mpBlock = table->compile();
    ShaderParamTable::destroy(&table);
    // The instance's override replaces the tint at the block's slot.
    ShaderParamTable* overrides = ShaderParamTable::create();
    const float red[4] = {1, 0, 0, 1};
    // Shares the key 0x77 with the tint but names slot 9. The forward block holds that key at slot
    // 4, so the override is sent there after the tint; the shadow caster has no block, so it goes
    // to slot 9.
    overrides->setValue(9, red, 4, true, 0x77);
    mHandle.mpOverrides = overrides->compile();
    ShaderParamTable::destroy(&overrides);

    struct Case {
        const char* name;
        uint32_t pass;
        std::vector<BackendCall> expected;
    };
    const Case cases[] = {
        {"forward",
         0,
         {{"useProgram", 0, {}, &forward->mProgram},
          {"setConstantVec4", 4, {1, 2, 3, 4}, nullptr},
          {"setConstantVec4", 4, {1, 0, 0, 1}, nullptr},
          {"setRenderState", 0, {}, nullptr, {kDepthWrite | 2, 0x55}}}},
        {"shadow caster: overrides alone, fixed state, cull bits, bias",
         1,
         {{"useProgram", 0, {}, &caster->mProgram},
          {"setConstantVec4", 9, {1, 0, 0, 1}, nullptr},
          {"setRenderState", 0, {}, nullptr, {kShadowCasterState, 0}},
          {"setCullMode", 2, {}, nullptr},
          {"setDepthBias", 1, {2.5f, 0.0f}, nullptr}}},
        {"reflective without its program binds none",
         3,
         {{"setRenderState", 0, {}, nullptr, {kReflectiveState, 0}}, {"setDepthBias", 0, {0.0f, 0.0f}, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem* item = getRenderPass(c.pass)->createDrawItem(mArenas, &mHandle, 0, 0);
        ASSERT_NE(item, nullptr);
        // Drops the calls made while building programs and items, so that only those from apply
        // are compared, in order.
        mBackend.clear();
        getRenderPass(c.pass)->apply(*item);
        EXPECT_EQ(mBackend.calls(), c.expected);
    }
    mHandle.reset();
    mArenas.resetHalves();
}

TEST_F(RenderPassesTest, ForwardVariantSetting)
{
    RenderPass* forward = getRenderPass(0);
    // Variants 0 and 2 both select 1, and only variant 1 selects 0, so the setting is mapped and
    // not stored as given.
    forward->setForwardVariant(0);
    EXPECT_EQ(forward->selector(), 1u);
    forward->setForwardVariant(2);
    EXPECT_EQ(forward->selector(), 1u);
    forward->setForwardVariant(1);
    EXPECT_EQ(forward->selector(), 0u);
}

TEST(FrontEndLifecycle, ShutdownLeavesNothingAndStartsAgain)
{
    Kiv::Testing::RecordingBackend backend;
    initFrontEnd(1);
    EXPECT_EQ(getRenderPass(0)->selector(), 1u);
    // Set to a value other than the default so that the check after shutdown can show that it went
    // back to 0.
    setSkipHighMipmaps(3);
    shutdownFrontEnd();
    EXPECT_EQ(getSkipHighMipmaps(), 0);
    EXPECT_EQ(getRenderPass(0), nullptr);
    EXPECT_EQ(getShaderResourceList(), nullptr);
    EXPECT_EQ(getGlobalShaderParams(), nullptr);
    // The global block was handed to the back end and withdrawn again.
    const std::vector<BackendCall> blocks = backend.callsNamed("setPassBlock");
    // The first call comes from the start and carries slot 544; the second comes from the shutdown
    // and passes a null object.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].mSlot, 544u);
    EXPECT_EQ(blocks[1].mpObject, nullptr);
    // The second start must register eight names again and not add to those of the first, which
    // would give 16.
    initFrontEnd(0);
    EXPECT_EQ(passNameCount(), 8u);
    shutdownFrontEnd();
}

} // namespace
