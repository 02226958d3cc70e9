// The presentation records: camera shake presets, the shader parameter
// record's values and id, the record defaults content relies on, and the
// growable entry list.
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Kiv::Gameplay;

namespace {

TEST(ShakePresetTest, TiersAndTheKeepTierFlag)
{
    // presetTier is what the record holds afterwards. Without keepTier it becomes 4 whatever tier
    // was asked for; with it, tiers 1 and 3 are stored as they are, while the unknown tier 7
    // leaves the starting 2.
    struct Case {
        const char* name;
        uint32_t tier;
        bool keepTier;
        float values[4];
        uint32_t presetTier;
    };
    // Every record starts as kind 5, values 9 and tier 2.
    const Case cases[] = {
        {"tier 0", 0, false, {0.1f, 0.1f, 0.2f, 15.0f}, 4},
        {"tier 1 kept", 1, true, {0.15f, 0.25f, 0.25f, 10.0f}, 1},
        {"tier 2", 2, false, {0.15f, 0.75f, 0.3f, 15.0f}, 4},
        {"tier 3", 3, false, {0.15f, 1.0f, 0.6f, 30.0f}, 4},
        {"tier 3 kept", 3, true, {0.15f, 1.0f, 0.6f, 30.0f}, 3},
        {"tier 4", 4, false, {9.0f, 9.0f, 9.0f, 9.0f}, 4},
        {"tier 7 kept: only the kind", 7, true, {9.0f, 9.0f, 9.0f, 9.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShakeCameraParams record;
        record.mShakeKind = 5;
        // No preset uses 9, so a 9 that remains proves the value was not written, as for tiers 4
        // and 7.
        for (float& value : record.mValues)
            value = 9.0f;
        record.mPresetTier = 2;
        ShakePreset::apply(record, c.tier, c.keepTier);
        // The kind goes back to 0 for every tier, even one that has no preset values.
        EXPECT_EQ(record.mShakeKind, 0u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(record.mValues[i], c.values[i]);
        EXPECT_EQ(record.mPresetTier, c.presetTier);
        EXPECT_EQ(record.mMode, 0u);
    }
}

// The callback is a plain function that cannot capture anything, so the test passes the count
// through this global and must set it before each fillValues call.
uint32_t gCallbackCount = 0;
// Reports the count unclamped but writes no more than kMaxValues words. A count of 6 therefore
// tests the limit in fillValues without running past the array.
void threeValues(void*, uint32_t& count, uint32_t* values)
{
    count = gCallbackCount;
    for (uint32_t i = 0; i < count && i < ShaderParamParams::kMaxValues; ++i)
        values[i] = 100 + i;
}

TEST(ShaderParamParamsTest, FillValues)
{
    uint32_t values[4] = {};
    ShaderParamParams empty;
    EXPECT_EQ(empty.fillValues(nullptr, values), 0u);
    EXPECT_EQ(empty.mElementIndex.kind(), kValueConstant);
    EXPECT_EQ(empty.mElementIndex.constant(), 255u);
    EXPECT_FALSE(empty.mMeshId.isSet());

    ShaderParamParams one("Glow", 0.5f);
    ASSERT_EQ(one.fillValues(nullptr, values), 1u);
    // The output words carry float bits, so they are copied into a float instead of converted.
    float first;
    std::memcpy(&first, &values[0], sizeof(first));
    EXPECT_EQ(first, 0.5f);

    ShaderParamParams many;
    many.mValueCount = 9; // more than the record holds: four are taken
    EXPECT_EQ(many.fillValues(nullptr, values), 4u);

    ShaderParamParams called;
    called.mpValuesCallback = &threeValues;
    gCallbackCount = 3;
    EXPECT_EQ(called.fillValues(nullptr, values), 3u);
    EXPECT_EQ(values[2], 102u);
    gCallbackCount = 6;
    EXPECT_EQ(called.fillValues(nullptr, values), 4u);
}

TEST(ShaderParamParamsTest, TheParameterIdIsTheNamesLookup2Hash)
{
    ShaderParamParams record("Dissolve", 1.0f);
    // The 8 is the length of "Dissolve" without its terminator. A record without a name gets id 0
    // instead of a hash.
    EXPECT_EQ(record.parameterId(), Kiv::Base::hashLookup2("Dissolve", 8, 0x12345678u));
    EXPECT_EQ(ShaderParamParams().parameterId(), 0u);
}

TEST(PresentationRecordsTest, Defaults)
{
    OverrideCameraParams camera;
    uint32_t smallest;
    // This is the smallest normal float, with the bits 0x00800000. The bit patterns are compared
    // because constant() returns the raw word.
    const float normal = 1.1754944e-38f;
    std::memcpy(&smallest, &normal, sizeof(smallest));
    EXPECT_EQ(camera.mValue.constant(), smallest);
    const uint8_t options[5] = {2, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(camera.mOptions, options, 5), 0);
    camera.setExtraValue(3.0f);
    camera.setFlag0();
    camera.setOptions2And4(7, 8);
    // The options return to their defaults here, so mOptions[1] reads 2 again; only fullReset also
    // clears the extra value and the flags.
    camera.init(); // keeps the extra value and the flags
    EXPECT_EQ(camera.mExtraValue, 3.0f);
    EXPECT_EQ(camera.mFlags, 1);
    EXPECT_EQ(camera.mOptions[1], 2);
    camera.fullReset();
    EXPECT_EQ(camera.mExtraValue, 0.0f);
    EXPECT_EQ(camera.mFlags, 0);

    PlayAnimationParams animation;
    animation.mFlags = 0xff;
    animation.mExtra1 = 4;
    animation.setSpeed(makeFloatValue(2.0f));
    // init sets the animation, unsets the speed and clears the two lowest flag bits, 0xff to 0xfc.
    // The other flags and mExtra1 survive; mExtra1 is cleared by fullInit.
    animation.init(0x1234u);
    EXPECT_EQ(animation.mAnimation.constant(), 0x1234u);
    EXPECT_FALSE(animation.mSpeed.isSet());
    EXPECT_EQ(animation.mFlags, 0xfc);
    EXPECT_EQ(animation.mExtra1, 4);
    animation.fullInit(makeIntValue(5));
    EXPECT_EQ(animation.mExtra1, 0);

    ConfigMeshParams mesh;
    mesh.mFlags = 0xff;
    // Clears the six low bits and keeps the top two: 0xff becomes 0xc0.
    mesh.clearFlags();
    EXPECT_EQ(mesh.mFlags, 0xc0);
    // Bit 4 is set even for false, 0xc0 to 0xd0; bit 5 is added only for true, giving 0xf0.
    mesh.setBits45(false);
    EXPECT_EQ(mesh.mFlags, 0xd0);
    mesh.setBits45(true);
    EXPECT_EQ(mesh.mFlags, 0xf0);

    ZoomCameraParams zoom(1.5f);
    EXPECT_EQ(zoom.mSecond, 2);
    EXPECT_EQ(zoom.mThird, 2);
    EXPECT_EQ(zoom.mFourth, 0);
    ShakeMeshParams shake;
    EXPECT_FLOAT_EQ(shake.mValues[1], 0.08f);
    EXPECT_FLOAT_EQ(shake.mValues[2], 200.0f);
}

TEST(EntryListTest, GrowsToTwiceItsCapacityAndKeepsItsEntries)
{
    struct Entry {
        uint32_t key;
        float value;
    };
    EntryList<Entry> list;
    // Capacity after each append: it doubles only when the list is full, so the third entry takes
    // it from 2 to 4 and the ninth from 8 to 16.
    const uint32_t capacities[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (uint32_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(list.append({i, float(i) * 0.5f}));
        EXPECT_EQ(list.capacity(), capacities[i]) << i;
    }
    EXPECT_EQ(list.count(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(list[i].key, i);
    list.setOptions(3, 4);
    EntryList<Entry> moved(std::move(list));
    // The source is read after the move on purpose: it must be left empty, while the entries and
    // options go to the new list.
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(moved.count(), 9u);
    EXPECT_EQ(moved.options()[1], 3);
    EXPECT_EQ(moved.options()[2], 4);
}

} // namespace
