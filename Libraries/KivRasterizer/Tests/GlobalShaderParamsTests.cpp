#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Kiv::Rasterizer;

class GlobalShaderParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initGlobalShaderParams();
        mpParams = getGlobalShaderParams();
        ASSERT_NE(mpParams, nullptr);
    }
    void TearDown() override
    {
        releaseGlobalShaderParams();
        EXPECT_EQ(getGlobalShaderParams(), nullptr);
        EXPECT_EQ(getGlobalShaderBuffer().mpFloats, nullptr);
    }

    GlobalShaderParams* mpParams = nullptr;
};

TEST_F(GlobalShaderParamsTest, LayoutMatchesTheRows)
{
    // Float offsets, or resource indexes for textures; -1 without storage.
    const int32_t expected[kGlobalParamRowCount] = {
        0,  24, 28, 32, 36, 40, 44,  48,  52,  56,  60, 64, 68, 72, 76, 80, 84, 88,  92,  96,  100, 104, 108, -1, -1, -1, -1,
        112, 116, 120, 122, 124, 126, 128, 129, 0, 1, 130, 2, 3, 4, 5, 6, 7, 8, 9, 10, 131, 132, 133, 11, 12, 134, 135};
    ASSERT_EQ(mpParams->rowCount(), kGlobalParamRowCount);
    for (uint32_t row = 0; row < kGlobalParamRowCount; ++row)
        EXPECT_EQ(mpParams->offsetOf(int32_t(row)), expected[row]) << getGlobalParamRows()[row].mpName;
    EXPECT_EQ(mpParams->floatCount(), 136u);
    EXPECT_EQ(mpParams->resourceCount(), 13u);
    const GlobalShaderBuffer& buffer = getGlobalShaderBuffer();
    EXPECT_EQ(buffer.mpFloats, mpParams->floats());
    EXPECT_EQ(buffer.mByteSize, 544u);
    EXPECT_EQ(buffer.mResourceCount, 13u);
}

TEST_F(GlobalShaderParamsTest, StorageEdges)
{
    const int32_t samples = mpParams->indexOf("Probe.Samples");
    EXPECT_EQ(mpParams->floatSlot(samples, 5), mpParams->floats() + 20);
    EXPECT_EQ(mpParams->floatSlot(samples, 6), nullptr);
    EXPECT_EQ(mpParams->floatPointer("OmniLight.Position", 0), nullptr);
    EXPECT_EQ(mpParams->indexOf("world.time"), -1);
    EXPECT_EQ(mpParams->indexOf("World.Time"), 33);
    EXPECT_TRUE(mpParams->isResource("FogOfWar.Texture"));
    EXPECT_FALSE(mpParams->isResource("FogOfWar.Height"));
    EXPECT_EQ(mpParams->resourceSlot(mpParams->indexOf("FogOfWar.Height"), 0), nullptr);

    // Refused writes change nothing and warn once per name.
    std::vector<float> before(mpParams->floats(), mpParams->floats() + 136);
    const float value[4] = {7, 7, 7, 7};
    Kiv::Testing::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(mpParams->setVec4("Probe.Samples", 6, value));
        EXPECT_FALSE(mpParams->setVec3("OmniLight.Position", 0, value));
        EXPECT_FALSE(mpParams->setFloat("No.Such", 0, 1.0f));
        EXPECT_FALSE(mpParams->setResource("World.Time", 0, getDefaultTextureBinding()));
    }
    EXPECT_EQ(log.count(), 4u);
    EXPECT_EQ(std::vector<float>(mpParams->floats(), mpParams->floats() + 136), before);
}

TEST_F(GlobalShaderParamsTest, DirtyFlagFollowsChanges)
{
    const float direction[3] = {0, -1, 0};
    setGlobalShaderParamsDirty(false);
    ASSERT_TRUE(mpParams->setVec3("DirLight.Dir", 0, direction));
    EXPECT_TRUE(isGlobalShaderParamsDirty());
    setGlobalShaderParamsDirty(false);
    ASSERT_TRUE(mpParams->setVec3("DirLight.Dir", 0, direction));
    EXPECT_FALSE(isGlobalShaderParamsDirty());
    ASSERT_TRUE(mpParams->setResource("FogOfWar.Texture", 0, getDefaultTextureBinding()));
    EXPECT_FALSE(isGlobalShaderParamsDirty());

    // World time wraps in place without raising the flag.
    for (int i = 0; i < 500; ++i)
        setWorldTime(0.5f);
    EXPECT_FLOAT_EQ(*mpParams->floatPointer("World.Time", 0), 50.0f);
    EXPECT_FLOAT_EQ(*mpParams->floatPointer("World.RawTime", 0), 250.0f);
    EXPECT_FALSE(isGlobalShaderParamsDirty());
}

TEST_F(GlobalShaderParamsTest, StartUpValues)
{
    const float* fog = mpParams->floatPointer("FogOfWar.Color", 0);
    EXPECT_EQ(std::vector<float>(fog, fog + 4), (std::vector<float>{1, 1, 1, 0}));
    const struct {
        const char* name;
        float value;
    } floats[] = {{"FogOfWar.Height", 5},        {"Material.Diffuse", 1}, {"Lightmapping.mIntensity", 1},
                  {"Vegetation.mScaling", 1},     {"World.Time", 0},       {"Camera.Far", 0}};
    for (const auto& f : floats)
        EXPECT_EQ(*mpParams->floatPointer(f.name, 0), f.value) << f.name;
    const struct {
        const char* name;
        uint32_t id;
    } textures[] = {{"CloudShadows.Texture", 0}, {"FogOfWar.Texture", 0},   {"Lightmapping.mMap", 0},
                    {"DepthBuffer.mMap", 0},     {"Shadowing0.mMap", 0},    {"Shadowing0.mVSM_M1", 0},
                    {"Shadowing0.mVSM_M2", 0},   {"Shadowing1.mMap", 0},    {"Shadowing1.mVSM_M1", 0},
                    {"Shadowing1.mVSM_M2", 0},   {"SurfaceLuminance.mMap", 1}, {"Shadowing0.mMask", 1},
                    {"Shadowing1.mMask", 1}};
    for (const auto& t : textures) {
        auto* binding =
            static_cast<BuiltinTextureBinding*>(*mpParams->resourceSlot(mpParams->indexOf(t.name), 0));
        ASSERT_NE(binding, nullptr) << t.name;
        EXPECT_EQ(binding->id(), t.id) << t.name;
    }
    EXPECT_EQ(getDefaultMaskBindings()[1].id(), 2u);

    // A binding binds the back end's built-in texture of its id.
    Kiv::Testing::RecordingBackend backend;
    getDefaultMaskBindings()[1].bind(3);
    ASSERT_EQ(backend.calls().size(), 1u);
    EXPECT_EQ(backend.calls()[0].mSlot, 3u);
    EXPECT_EQ(backend.calls()[0].mpObject, Kiv::Testing::builtinTexture(2));
}

TEST_F(GlobalShaderParamsTest, AnOwnersTextureBindsThroughItsBinding)
{
    Kiv::Testing::RecordingBackend backend;
    BackendTextureBinding map;
    ASSERT_TRUE(mpParams->setResource("Shadowing0.mMap", 0, &map));
    ResourceObject* bound = *mpParams->resourceSlot(mpParams->indexOf("Shadowing0.mMap"), 0);
    ASSERT_EQ(bound, &map);
    // No texture made yet: nothing is bound.
    bound->bind(4);
    EXPECT_TRUE(backend.callsNamed("bindTexture").empty());

    map.setTexture(Kiv::Testing::builtinTexture(1));
    bound->bind(4);
    const std::vector<Kiv::Testing::BackendCall> binds = backend.callsNamed("bindTexture");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].mSlot, 4u);
    EXPECT_EQ(binds[0].mpObject, Kiv::Testing::builtinTexture(1));
}

} // namespace
