/*
 * Checks how probe text becomes a grid of light samples, how that grid is sampled, and how lights
 * and probes reach the rows of the shader table. The grid tests are a table of setup and check
 * pairs, each run on a new ProbeGrid. Numbers are stored as read; sampling clamps the position,
 * blends the nearest probes and then squares the result. Apart from the one without a table, the
 * binding tests use a fixture that creates the light manager, then the table, and reads rows back
 * after a bind.
 */
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Lighting/LightParams.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

// Probe text: bounds, size, then per probe the w of sample 0 and the six
// samples' x y z, each number given by value(probe, position in the probe).
std::string probeText(const char* header, int probes, const std::function<float(int, int)>& value)
{
    std::string text = header;
    for (int probe = 0; probe < probes; ++probe) {
        text += "\n";
        // Number 0 is the w of sample 0 and numbers 1 to 18 are the x y z of samples 0 to 5, so
        // sample s starts at number 1 + 3s.
        for (int number = 0; number < 19; ++number)
            text += std::to_string(value(probe, number)) + " ";
    }
    return text;
}

void load(ProbeGrid& grid, const std::string& text)
{
    // An ASSERT in a helper leaves only the helper, so after a failed load the case's check still
    // runs.
    ASSERT_TRUE(grid.loadProbeSamples(text.data(), static_cast<uint32_t>(text.size())));
}

using Samples = float[kProbeSampleCount][4];

void expectSample(const Samples& samples, uint32_t index, float x, float y, float z, float w)
{
    SCOPED_TRACE("sample " + std::to_string(index));
    EXPECT_FLOAT_EQ(samples[index][0], x);
    EXPECT_FLOAT_EQ(samples[index][1], y);
    EXPECT_FLOAT_EQ(samples[index][2], z);
    EXPECT_FLOAT_EQ(samples[index][3], w);
}

struct ProbeCase {
    const char* name;
    std::function<void(ProbeGrid&)> setup;
    std::function<void(const ProbeGrid&)> check;
};

const ProbeCase kProbeCases[] = {
    {"a point exactly on maxX samples the last column only",
     [](ProbeGrid& grid) {
         // Three columns whose values are their column + 1; the z bounds
         // coincide, so z samples row 0.
         load(grid, probeText("0 5 2 5 3 1", 3, [](int probe, int) { return float(probe + 1); }));
     },
     [](const ProbeGrid& grid) {
         // The columns lie at x = 0, 1 and 2 with values 1, 2 and 3. At x = 2 there is no column
         // to the right to blend with, so the result is 3 squared. The w of sample 0 is squared
         // too; the other samples have w 0.
         Samples out;
         const float onMax[3] = {2, 0, 5};
         grid.sampleProbes(onMax, out);
         expectSample(out, 0, 9, 9, 9, 9);
         expectSample(out, 5, 9, 9, 9, 0);
         const float beyond[3] = {7, 0, -3};
         grid.sampleProbes(beyond, out);
         expectSample(out, 0, 9, 9, 9, 9);
         // Blending comes before squaring: halfway between 1 and 2 is 1.5, squared 2.25, whereas
         // the mean of the squares 1 and 4 would be 2.5.
         const float between[3] = {0.5f, 0, 5};
         grid.sampleProbes(between, out);
         expectSample(out, 2, 2.25f, 2.25f, 2.25f, 0); // blend 1.5, squared
     }},
    {"bounds spanning more than a float still sample inside the grid",
     [](ProbeGrid& grid) {
         // The header is min x, min z, max x, max z, then columns and rows. Here the width is
         // 6e38, above the largest float of about 3.4e38, so a width computed in float would be
         // infinite and spoil the blend.
         load(grid, probeText("-3e38 -1 3e38 7e37 2 2", 4, [](int probe, int) { return float(probe + 1); }));
     },
     [](const ProbeGrid& grid) {
         Samples out;
         const float corner[3] = {3e38f, 0, 7e37f};
         grid.sampleProbes(corner, out);
         expectSample(out, 0, 16, 16, 16, 16);
         // At 3.5e37 a float cannot resolve 0.5, so z is in effect the middle of its range and
         // each probe weighs a quarter.
         const float middle[3] = {0, 0, 3.5e37f - 0.5f};
         grid.sampleProbes(middle, out);
         expectSample(out, 0, 6.25f, 6.25f, 6.25f, 6.25f); // the mean of 1, 2, 3, 4
     }},
    {"a 1 x 1 grid returns its samples squared everywhere",
     [](ProbeGrid& grid) {
         load(grid, probeText("-4 -4 4 4 1 1", 1, [](int, int number) { return float(number) * 0.5f; }));
     },
     [](const ProbeGrid& grid) {
         // One column and one row leave no neighbour to blend with, so positions inside and
         // outside the bounds have to agree.
         for (const float x : {-100.0f, 0.0f, 3.9f}) {
             Samples out;
             const float position[3] = {x, 8, -x};
             grid.sampleProbes(position, out);
             // Sample s holds numbers 1 + 3s .. 3 + 3s; sample 0's w is number 0.
             expectSample(out, 0, 0.25f, 1, 2.25f, 0);
             expectSample(out, 5, 64, 72.25f, 81, 0);
         }
     }},
    {"a bilinear blend weighs the four nearest probes",
     [](ProbeGrid& grid) {
         load(grid, probeText("0 0 1 1 2 2", 4, [](int probe, int) { return float(probe); }));
     },
     [](const ProbeGrid& grid) {
         Samples out;
         // Probes are stored with x running fastest, so probe 1 is the next column and probe 2 the
         // next row. Because the two fractions differ, swapping x and z would give a blend of 1
         // instead of 1.25.
         const float position[3] = {0.25f, 0, 0.5f};
         grid.sampleProbes(position, out);
         // (0.75 0.5) 0 + (0.25 0.5) 1 + (0.75 0.5) 2 + (0.25 0.5) 3 = 1.25
         expectSample(out, 1, 1.5625f, 1.5625f, 1.5625f, 0);
     }},
    {"nx = 2, nz = 3 holds 6 x 19 numbers after the header",
     [](ProbeGrid& grid) {
         // Each number encodes its own place, so a shifted or skipped value shows. The 999 comes
         // after the 114 numbers the grid needs and is ignored.
         load(grid, probeText("0 0 1 2 2 3", 6, [](int probe, int number) { return float(probe * 19 + number); }) +
                        " 999");
     },
     [](const ProbeGrid& grid) {
         ASSERT_EQ(grid.data().size(), 6u * 6u * 4u);
         for (int probe = 0; probe < 6; ++probe) {
             // A stored probe is 24 floats, six samples of x y z w. The leading w of the text goes
             // to index 3 and the other five w become 0, which turns 19 numbers into 24.
             const float* samples = grid.data().data() + probe * 24;
             EXPECT_EQ(samples[3], float(probe * 19)) << probe;
             for (int sample = 0; sample < 6; ++sample) {
                 for (int axis = 0; axis < 3; ++axis)
                     EXPECT_EQ(samples[sample * 4 + axis], float(probe * 19 + 1 + sample * 3 + axis));
                 if (sample > 0) {
                     EXPECT_EQ(samples[sample * 4 + 3], 0.0f);
                 }
             }
         }
         // The bounds are min x y z, then max x y z. The text gives no y, so entries 1 and 4 are 0
         // and entry 5 is the header's max z.
         EXPECT_EQ(grid.bounds()[1], 0.0f);
         EXPECT_EQ(grid.bounds()[4], 0.0f);
         EXPECT_EQ(grid.bounds()[5], 2.0f);
     }},
    {"short sample data is zero-filled",
     [](ProbeGrid& grid) { load(grid, "0 0 1 1 2 1\n4 1 2 3"); },
     [](const ProbeGrid& grid) {
         // Two probes need 38 numbers and the text has four. The load still succeeds, because only
         // the header has to be complete.
         ASSERT_EQ(grid.data().size(), 2u * 24u);
         EXPECT_EQ(grid.data()[3], 4.0f);
         EXPECT_EQ(grid.data()[2], 3.0f);
         for (size_t index = 4; index < grid.data().size(); ++index)
             EXPECT_EQ(grid.data()[index], 0.0f) << index;
     }},
    {"setFallbackProbe puts side, up, side, side, down, side with w 1",
     [](ProbeGrid& grid) { grid.setFallbackProbe(Colour3{1, 2, 3}, Colour3{4, 5, 6}, Colour3{7, 8, 9}); },
     [](const ProbeGrid& grid) {
         // The fallback is a 1 x 1 grid, so it gives the same colours at every position. Its
         // arguments come in the order up, side, down.
         EXPECT_EQ(grid.sizeX(), 1);
         EXPECT_EQ(grid.sizeZ(), 1);
         EXPECT_EQ(grid.bounds()[0], -10.0f);
         EXPECT_EQ(grid.bounds()[4], 10.0f);
         const float expected[6][4] = {{4, 5, 6, 1}, {1, 2, 3, 1}, {4, 5, 6, 1},
                                       {4, 5, 6, 1}, {7, 8, 9, 1}, {4, 5, 6, 1}};
         ASSERT_EQ(grid.data().size(), 24u);
         for (int index = 0; index < 24; ++index)
             EXPECT_EQ(grid.data()[index], expected[index / 4][index % 4]) << index;
     }},
    {"an empty grid gives (0, 0, 0, 1)",
     [](ProbeGrid& grid) {
         grid.setFallbackProbe(Colour3{1, 1, 1}, Colour3{1, 1, 1}, Colour3{1, 1, 1});
         grid.clearProbes();
     },
     [](const ProbeGrid& grid) {
         EXPECT_TRUE(grid.isEmpty());
         Samples out;
         const float position[3] = {1, 2, 3};
         grid.sampleProbes(position, out);
         for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample)
             expectSample(out, sample, 0, 0, 0, 1);
     }},
};

TEST(ProbeGrid, Cases)
{
    for (const ProbeCase& c : kProbeCases) {
        SCOPED_TRACE(c.name);
        ProbeGrid grid;
        c.setup(grid);
        c.check(grid);
    }
}

// Refused are headers cut short, counts of zero or below, more than 65536 probes in all, and
// bounds that are not finite numbers. For example 256 x 257 = 65792 is refused although either
// count alone would pass.
TEST(ProbeGrid, BadTextLeavesTheGridEmptyWithOneWarning)
{
    const char* const texts[] = {
        "",
        "0 0 1",
        "0 0 1 1",
        "0 0 1 1 2",
        "0 0 1 1 0 1 5",
        "0 0 1 1 1 -3",
        "0 0 1 1 65537 1",
        "0 0 1 1 256 257",
        "0 0 1 1 99999999999 1",
        "inf 0 1 1 1 1",
        "0 nan 1 1 1 1",
        "x 0 1 1 1 1",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ProbeGrid grid;
        // The grid starts filled, so finding it empty afterwards proves that a failed load drops
        // the old probes.
        grid.setFallbackProbe(Colour3{1, 1, 1}, Colour3{1, 1, 1}, Colour3{1, 1, 1});
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(grid.loadProbeSamples(text, static_cast<uint32_t>(std::strlen(text))));
        EXPECT_TRUE(grid.isEmpty());
        EXPECT_EQ(grid.sizeX(), 0);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
    }
    // The largest grid allowed loads; the text need not be terminated.
    ProbeGrid grid;
    // The first 15 characters end right after the second 256, so the given length has to stop the
    // parser before the trailing word.
    const std::string text = "0 0 1 1 256 256 trailing";
    EXPECT_TRUE(grid.loadProbeSamples(text.data(), 15));
    EXPECT_EQ(grid.data().size(), 65536u * 24u);
}

// ---- Binding ----------------------------------------------------------------

// The binder writes into the table the front end builds at renderer start.
class LightParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createLightManager();
        initGlobalShaderParams();
        mpParams = getGlobalShaderParams();
        ASSERT_NE(mpParams, nullptr);
    }
    void TearDown() override
    {
        // A test may put its own table in mpParams, which is released here. The comparison has to
        // come before the global table goes, while the getter can still tell the two apart. If
        // SetUp got no table, both sides are null.
        if (mpParams != getGlobalShaderParams())
            mpParams->release();
        releaseGlobalShaderParams();
        // The slot counts outlive the fixture, so the start sizes are put back for the next test.
        setLightCounts(1, 0);
        for (Light* light : mLights)
            destroyLight(light);
        destroyLightManager();
    }

    template <typename Kind>
    Kind* make(int kind, uint16_t flags)
    {
        // The cast is unchecked, so Kind has to match the kind constant. The light goes into group
        // mask 2, which is why a bind for groups 2 finds it and one for groups 4 does not.
        auto* light = static_cast<Kind*>(createLight(kind));
        light->mActive = 1;
        light->mFlags = flags;
        EXPECT_TRUE(registerLight(light, 2, 1, 0));
        mLights.push_back(light);
        return light;
    }

    void expectValue(const char* name, uint32_t element, float x, float y, float z, float w)
    {
        SCOPED_TRACE(std::string(name) + "[" + std::to_string(element) + "]");
        const float* value = mpParams->floatPointer(name, element);
        ASSERT_NE(value, nullptr);
        EXPECT_FLOAT_EQ(value[0], x);
        EXPECT_FLOAT_EQ(value[1], y);
        EXPECT_FLOAT_EQ(value[2], z);
        EXPECT_FLOAT_EQ(value[3], w);
    }
    // A three-float row (its fourth float is padding).
    void expectColour(const char* name, float x, float y, float z)
    {
        SCOPED_TRACE(name);
        const float* value = mpParams->floatPointer(name, 0);
        ASSERT_NE(value, nullptr);
        EXPECT_FLOAT_EQ(value[0], x);
        EXPECT_FLOAT_EQ(value[1], y);
        EXPECT_FLOAT_EQ(value[2], z);
    }

    GlobalShaderParams* mpParams = nullptr;
    std::vector<Light*> mLights;
};

TEST_F(LightParamsTest, StartSizesBindOneDirectionalLightAndNoOmniLight)
{
    EXPECT_NE(mpParams->floatPointer("DirLight.Dir", 0), nullptr);
    EXPECT_EQ(mpParams->floatPointer("DirLight.Dir", 1), nullptr);
    EXPECT_EQ(mpParams->floatPointer("OmniLight.Position", 0), nullptr);

    // A point light finds no slot, and the binder writes nothing where the
    // table has no storage (which would warn).
    make<PointLight>(kLightPoint, 0);
    make<DirLight>(kLightDirectional, 0);
    make<DirLight>(kLightDirectional, kLightCastsShadows);
    // Capturing starts after the lights are registered, so only the bind can add to the count.
    Kiv::Testing::LogCapture log;
    bindLightParams(2, nullptr, nullptr);
    EXPECT_EQ(mpParams->floatPointer("OmniLight.Position", 0), nullptr);
    EXPECT_EQ(log.count(), 0u);
}

// Before the front end has built its table, and after it is released,
// binding writes nothing.
TEST(LightParamBinding, NothingIsWrittenWithoutATable)
{
    createLightManager();
    ASSERT_EQ(getGlobalShaderParams(), nullptr);
    const float position[3] = {0, 0, 0};
    bindLightParams(2, nullptr, nullptr);
    bindProbeParams(position, nullptr);
    EXPECT_EQ(getGlobalShaderParams(), nullptr);
    destroyLightManager();
}

TEST_F(LightParamsTest, OneSlotTakesTheShadowCastingDirectionalLight)
{
    // The plain light is registered first, so the shadow flag decides who gets the slot, not the
    // order of registration.
    auto* plain = make<DirLight>(kLightDirectional, 0);
    plain->setColour(9, 9, 9);
    auto* caster = make<DirLight>(kLightDirectional, kLightCastsShadows);
    caster->setColour(1, 0.5f, 0.25f);
    caster->setIntensity(2);
    caster->mShadowColour = Colour3{0.1f, 0.2f, 0.3f};
    caster->mDirection[0] = 0;
    caster->mDirection[1] = 0;
    caster->mDirection[2] = 1;
    // A view turning z into x, translated (the translation must not move a
    // direction).
    const float view[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1};
    // The direction is a row vector times the upper 3 x 3 part, so (0, 0, 1) picks the third row,
    // (1, 0, 0); with the translation it would be (6, 6, 7). Colour is scaled by intensity, the
    // shadow colour is not.
    bindLightParams(2, mpParams, view);
    expectValue("DirLight.Dir", 0, 1, 0, 0, 0);
    expectValue("DirLight.Color", 0, 2, 1, 0.5f, 0);
    expectValue("DirLight.Shadow", 0, 0.1f, 0.2f, 0.3f, 0);

    // Without lights in the groups the slot is neutral.
    bindLightParams(4, mpParams, view);
    // The neutral direction equals the one bound above, so the zero colour and shadow are what
    // show that the old light is gone.
    expectValue("DirLight.Dir", 0, 1, 0, 0, 0);
    expectValue("DirLight.Color", 0, 0, 0, 0, 0);
    expectValue("DirLight.Shadow", 0, 0, 0, 0, 0);
}

TEST_F(LightParamsTest, OmniSlotsTakePointLightsAndTheRestStayNeutral)
{
    // A table with two slots of each.
    setLightCounts(2, 2);
    // The rows are sized by the light counts, so the counts have to be set before the rows are
    // fetched.
    mpParams = GlobalShaderParams::build(getGlobalParamRows());
    auto* point = make<PointLight>(kLightPoint, 0);
    point->mPosition[0] = 1;
    point->mPosition[1] = 2;
    point->mPosition[2] = 3;
    point->mColour = Colour3{1, 1, 0};
    point->mIntensity = 3;
    point->mFalloffKind = 2;
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    bindLightParams(2, mpParams, view);
    // A position, unlike a direction, takes the translation: (1, 2, 3) + (10, 20, 30).
    expectValue("OmniLight.Position", 0, 11, 22, 33, 0);
    expectValue("OmniLight.Color", 0, 3, 3, 0, 0);
    // The falloff kind picks the component that is 1: kind 2 gives (0, 0, 1), while an unused slot
    // has the constant row (1, 0, 0).
    expectValue("OmniLight.Attenuation", 0, 0, 0, 1, 0);
    expectValue("OmniLight.Position", 1, 0, 0, 0, 0);
    expectValue("OmniLight.Attenuation", 1, 1, 0, 0, 0);
    expectValue("DirLight.Dir", 1, 1, 0, 0, 0);

    // An unknown falloff kind takes the constant row.
    point->mFalloffKind = 7;
    bindLightParams(2, mpParams, view);
    expectValue("OmniLight.Attenuation", 0, 1, 0, 0, 0);
}

TEST_F(LightParamsTest, ProbeBindingWritesTheSamplesAndTheirWeightedMean)
{
    const std::string text = probeText("-1 -1 1 1 1 1", 1, [](int, int number) { return float(number); });
    ASSERT_TRUE(loadProbeSamples(text.data(), static_cast<uint32_t>(text.size())));
    const float position[3] = {0, 0, 0};
    bindProbeParams(position, mpParams);
    float expected[4] = {};
    // The weights add up to 6, with up counting 1.5 and down 0.5. In the first channel the squares
    // 1, 16, 49, 100, 169 and 256 add up to a weighted 514.5, and 514.5 / 6 = 85.75.
    const float weights[6] = {1, 1.5f, 1, 1, 0.5f, 1};
    for (uint32_t sample = 0; sample < 6; ++sample) {
        const float x = float(1 + sample * 3);
        expectValue("Probe.Samples", sample, x * x, (x + 1) * (x + 1), (x + 2) * (x + 2), 0);
        expected[0] += weights[sample] * x * x;
        expected[1] += weights[sample] * (x + 1) * (x + 1);
        expected[2] += weights[sample] * (x + 2) * (x + 2);
    }
    expectColour("Probe.FallbackColor", expected[0] / 6, expected[1] / 6, expected[2] / 6);

    // Six (1, 1, 1, 1) samples average to (1, 1, 1, 1); the row keeps the
    // colour.
    setFallbackProbe(Colour3{1, 1, 1}, Colour3{1, 1, 1}, Colour3{1, 1, 1});
    bindProbeParams(position, mpParams);
    expectColour("Probe.FallbackColor", 1, 1, 1);

    // Binding the lights puts the probe parameters back to neutral.
    bindLightParams(2, mpParams, nullptr);
    // These are the values an empty grid samples to, although the fallback probe is still loaded.
    // Probes therefore have to be bound after lights.
    for (uint32_t sample = 0; sample < 6; ++sample)
        expectValue("Probe.Samples", sample, 0, 0, 0, 1);
    expectColour("Probe.FallbackColor", 0, 0, 0);

    clearProbes();
    bindProbeParams(position, mpParams);
    expectValue("Probe.Samples", 3, 0, 0, 0, 1);
}

} // namespace
