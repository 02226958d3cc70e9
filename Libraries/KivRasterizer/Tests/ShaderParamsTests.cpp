/*
 * Builds parameter tables, compiles them into blocks, applies either kind and compares the
 * recorded backend calls with the expected ones. Values are stored inline in a packed area or read
 * through a pointer at apply time, and the tests cover both. The fixture creates its table on
 * first use and destroys it at the end unless the test already did, while compiled blocks live in
 * a smart pointer that releases them before deletion. Other tests follow who gives back texture
 * handles and what happens at the size limits.
 */
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::BackendCall;

// A resource that records its binds as calls.
class RecordingResource : public ResourceObject {
public:
    explicit RecordingResource(std::vector<BackendCall>* calls) : mpCalls(calls) {}
    // Logs the call in a list separate from the backend's, so a test cannot compare the order of
    // binds with that of constants.
    void bind(uint32_t slot) override { mpCalls->push_back(BackendCall{"bind", slot, {}, this}); }

private:
    std::vector<BackendCall>* mpCalls;
};

struct BlockDeleter {
    // Release comes first, to give back the block's inline handles before its memory goes. A test
    // may have released the block itself already, so release() has to accept an emptied block.
    void operator()(ShaderParamBlock* block) const
    {
        block->release();
        delete block;
    }
};
using BlockPtr = std::unique_ptr<ShaderParamBlock, BlockDeleter>;

class ShaderParamsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // destroy() sets the pointer to null, so a table that the test destroyed itself is not
        // destroyed twice.
        if (mpTable)
            ShaderParamTable::destroy(&mpTable);
    }
    ShaderParamTable* table()
    {
        if (!mpTable)
            mpTable = ShaderParamTable::create();
        return mpTable;
    }
    std::vector<BackendCall>& calls() { return mBackend.calls(); }

    Kiv::Testing::RecordingBackend mBackend;
    ShaderParamTable* mpTable = nullptr;
};

// The entry packs several fields into one word; this extracts the index of the value's first word
// in the value area.
uint32_t valueIndex(const ParamEntry& entry) { return (entry.mWord >> kParamValueIndexShift) & kParamValueIndexMask; }

TEST_F(ShaderParamsTest, EdgeCases)
{
    // An empty block applies nothing and holds no resource.
    {
        BlockPtr empty(table()->compile());
        empty->apply(nullptr);
        // A block given as its own override must also produce no calls when it is empty.
        empty->apply(empty.get());
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(empty->findResource(0), nullptr);
        EXPECT_FALSE(empty->contains(0));
        EXPECT_EQ(empty->componentCount(paramNameHash("missing")), 0u);
    }
    // An inline vec3 takes three words; the next entry follows with no gap.
    const float colour[3] = {0.25f, 0.5f, 0.75f};
    const float scale = 2.0f;
    ASSERT_TRUE(table()->setValueByName(4, colour, 3, true, "Colour"));
    ASSERT_TRUE(table()->setValueByName(5, &scale, 1, true, "Scale"));
    // Colour fills words 0 to 2, so Scale starts at 3 and the total is 4. Padding the vec3 to four
    // words would give 4 and 5 instead.
    EXPECT_EQ(valueIndex(table()->entries()[0]), 0u);
    EXPECT_EQ(valueIndex(table()->entries()[1]), 3u);
    EXPECT_EQ(table()->valueWords(), 4u);
    EXPECT_EQ(table()->componentCount(paramNameHash("Colour")), 3u);
    EXPECT_EQ(table()->componentCount(paramNameHash("Scale")), 1u);

    // set with 0 or 5 components changes nothing.
    const float five[5] = {9, 9, 9, 9, 9};
    table()->set(paramNameHash("Colour"), 0, five);
    table()->set(paramNameHash("Colour"), 5, five);
    // A setter by a missing hash changes nothing either.
    table()->setVec4(paramNameHash("missing"), five);
    // A table can be applied directly, without compiling. The calls come in the order the entries
    // were added and still carry the original colour.
    table()->apply(nullptr);
    const std::vector<BackendCall> expected = {{"setConstantVec3", 4, {0.25f, 0.5f, 0.75f}, nullptr},
                                               {"setConstantFloat", 5, {2.0f}, nullptr}};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ShaderParamsTest, ReferencesAndOverridesApplyInOrder)
{
    float offset[2] = {1, 2};
    std::vector<BackendCall> binds;
    RecordingResource resource(&binds);
    ResourceObject* current = nullptr;
    // Keeps the address of offset, not its values, so offset must outlive the table and the block
    // compiled from it.
    ASSERT_TRUE(table()->addVec2Ref(2, offset, "Offset"));
    // Takes the address of the pointer, so the resource can be swapped later. It is null for now
    // and gives no bind on the first apply.
    ASSERT_TRUE(table()->bindResourceRef(7, &current, "Map"));
    const float tint[4] = {1, 1, 1, 1};
    ASSERT_TRUE(table()->setValueByName(3, tint, 4, true, "Tint"));
    BlockPtr base(table()->compile());

    // Overrides carry no slots of their own: a hash given twice applies
    // twice at the base's slot; a hash the base lacks is skipped.
    ShaderParamTable* overrides = ShaderParamTable::create();
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    const float lone = 7.0f;
    // Slots 99, 98 and 97 differ from the base's slot 3 on purpose: if an override's own slot were
    // used, it would show up in the calls.
    overrides->setValueByName(99, red, 4, true, "Tint");
    overrides->setValueByName(98, &lone, 1, true, "Unknown");
    overrides->setValueByName(97, green, 4, true, "Tint");

    // The referenced floats and resource change between applies without
    // touching the table; a null resource is skipped.
    base->apply(overrides);
    offset[0] = 5;
    current = &resource;
    // Applied without overrides, so the tint is back to {1, 1, 1, 1}: the overrides changed the
    // calls of the first apply, not the values stored in the block. The offset now reads {5, 2}.
    base->apply(nullptr);
    const std::vector<BackendCall> expected = {
        {"setConstantVec2", 2, {1, 2}, nullptr},       {"setConstantVec4", 3, {1, 1, 1, 1}, nullptr},
        {"setConstantVec4", 3, {1, 0, 0, 1}, nullptr}, {"setConstantVec4", 3, {0, 1, 0, 1}, nullptr},
        {"setConstantVec2", 2, {5, 2}, nullptr},       {"setConstantVec4", 3, {1, 1, 1, 1}, nullptr}};
    EXPECT_EQ(calls(), expected);
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].mSlot, 7u);
    // By reference, the resource is not found inline.
    EXPECT_EQ(base->findResource(paramNameHash("Map")), nullptr);
    EXPECT_EQ(base->componentCount(paramNameHash("Map")), 0u);
    ShaderParamTable::destroy(&overrides);
    EXPECT_EQ(overrides, nullptr);
}

TEST_F(ShaderParamsTest, ReleaseGivesBackInlineHandlesOnly)
{
    ResourceManager& manager = *ResourceManager::getInstance();
    // Starts the counters from zero, so that the checks below can use absolute numbers.
    manager.reset();
    const float colours[256] = {};
    TextureHandle* ramp = manager.createRampTexture(colours);
    ASSERT_NE(ramp, nullptr);
    // A null texture is accepted as an entry; looking it up gives null, and release() has to cope
    // with it.
    ASSERT_TRUE(table()->bindTexture(0, nullptr, "Empty"));
    ASSERT_TRUE(table()->bindTexture(1, ramp, "Ramp"));
    BlockPtr block(table()->compile());
    EXPECT_EQ(block->findResource(paramNameHash("Ramp")), ramp);
    EXPECT_EQ(block->findResource(paramNameHash("Empty")), nullptr);
    // The builder gives back nothing; the block gives back the ramp.
    ShaderParamTable::destroy(&mpTable);
    EXPECT_EQ(manager.handlesInUse(), 1u);
    // Empties the block and returns the ramp's handle, which also frees the record behind it. The
    // smart pointer will call release() once more at the end of the test.
    block->release();
    EXPECT_EQ(block->entryCount(), 0u);
    EXPECT_EQ(block->entries(), nullptr);
    EXPECT_EQ(manager.handlesInUse(), 0u);
    EXPECT_EQ(manager.recordsInUse(), 0u);
    block->release(); // an emptied block releases nothing more
}

TEST_F(ShaderParamsTest, AddsPastTheLimitsAreRefused)
{
    const float value[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        uint32_t entriesBefore; // vec4s added first
        uint32_t floatsBefore;  // single floats added first
        uint32_t slot;
        uint32_t count;
    };
    // The 512 single floats use just 512 of the 2,048 value words, so it is the entry limit that
    // refuses the next one. The 512 vec4s use up all 2,048 words. A count of 0 is a marker for the
    // case that must succeed, not a component count passed to setValue.
    const Case cases[] = {
        {"slot above 4095", 0, 0, 4096, 1},
        {"the 513th entry", 0, 512, 0, 1},
        {"past a full value area", 512, 0, 0, 4},
        {"exactly 2,048 words fits", 511, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderParamTable* builder = ShaderParamTable::create();
        // Hashes start at 1, which leaves 0 free for the add under test, so that it never repeats
        // an earlier name.
        for (uint32_t i = 0; i < c.entriesBefore; ++i)
            ASSERT_TRUE(builder->setValue(0, value, 4, true, i + 1));
        for (uint32_t i = 0; i < c.floatsBefore; ++i)
            ASSERT_TRUE(builder->setValue(0, value, 1, true, i + 1));
        // Both counters are packed into one number, entries in the low 16 bits and value words
        // above, so a refused add that changed either of them fails the comparison.
        const uint32_t countWord = builder->entryCount() | (builder->valueWords() << 16);
        // Capture starts after the filling, so the single message counted belongs to the refused
        // add.
        Kiv::Testing::LogCapture log;
        if (c.count == 0) {
            // 511 vec4s use 2,044 words: one more vec4 fills the area.
            EXPECT_TRUE(builder->setValue(0, value, 4, true, 0));
            EXPECT_EQ(builder->valueWords(), kMaxParamValueWords);
        } else {
            EXPECT_FALSE(builder->setValue(c.slot, value, c.count, true, 0));
            EXPECT_EQ(builder->entryCount() | (builder->valueWords() << 16), countWord);
            EXPECT_EQ(log.count(), 1u);
        }
        ShaderParamTable::destroy(&builder);
    }
}

} // namespace
