// The shared easing and the radar's colours.
#include "Client/UI/Kit/KitHelpers.h"

#include "KivBase/Math/Easing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace {

TEST(EaseOutCubic, ReachesItsEndsAndCurvesInBetween)
{
    // A quarter-way check would not do here: halfway through, (0.5 - 1)^3 + 1 = 0.875, so the
    // result is 10 + 5 * 0.875 = 14.375, whereas a linear ease would give 12.5.
    EXPECT_FLOAT_EQ(Kiv::Solvane::easeOutCubic(1.0f, 10.0f, 5.0f, 2.0f), 14.375f);
    struct Row {
        float mB, mC, mD;
    };
    const Row rows[] = {{10.0f, 5.0f, 2.0f}, {0.0f, 1.0f, 1.0f}, {-3.0f, 8.0f, 0.25f}, {100.0f, -40.0f, 3.0f}};
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(Kiv::Solvane::easeOutCubic(0.0f, row.mB, row.mC, row.mD), row.mB);
        // The third argument is the change, not the end value: the last row starts at 100 and ends
        // at 60.
        EXPECT_FLOAT_EQ(Kiv::Solvane::easeOutCubic(row.mD, row.mB, row.mC, row.mD), row.mB + row.mC);
    }
}

TEST(EaseOutCubic, IsTheEnginesCubicEaseOutBitForBit)
{
    const auto engine = Kiv::Math::Easing::kTable[Kiv::Math::Easing::kCubicOut];
    std::mt19937 random(20261231u);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> duration(0.01f, 10.0f);
    for (int i = 0; i < 1000; ++i) {
        const float d = duration(random);
        // Bounded by this round's duration, so time never runs past the end of the ease.
        const float t = std::uniform_real_distribution<float>(0.0f, d)(random);
        const float b = value(random);
        const float c = value(random);
        // Comparing bits is stricter than float equality, which treats 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(Kiv::Solvane::easeOutCubic(t, b, c, d)),
                  std::bit_cast<uint32_t>(engine(t, b, c, d)))
            << t << " " << b << " " << c << " " << d;
    }
}

TEST(RadarColours, AreTheFourteenMarkerColoursRedInTheLowestByte)
{
    struct Rgba {
        uint32_t mR, mG, mB, mA;
    };
    // Position is the marker index, so repeated colours, such as rows 4 and 5, must stay.
    const Rgba expected[14] = {
        {176, 38, 255, 255}, {11, 130, 255, 255}, {255, 142, 66, 255}, {227, 0, 0, 255},  {200, 200, 200, 255},
        {200, 200, 200, 255}, {255, 128, 0, 255}, {0, 10, 255, 255},   {255, 0, 255, 255}, {227, 0, 0, 255},
        {0, 100, 255, 255},  {255, 255, 0, 255}, {0, 255, 0, 255},    {255, 128, 0, 255},
    };
    for (int i = 0; i < 14; ++i) {
        const Rgba& c = expected[i];
        // Row 0 packs to 0xFFFF26B0; unsigned fields keep 255 << 24 from overflowing a signed int.
        EXPECT_EQ(Kiv::Solvane::kRadarColours[i].mValue, c.mA << 24 | c.mB << 16 | c.mG << 8 | c.mR) << i;
    }
}

} // namespace
