// Half floats: the truncating conversion and its exact widening.
#include "KivBase/Math/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Kiv::Base::halfFromFloat;
using Kiv::Base::halfToFloat;

float fromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

TEST(HalfFloat, ConversionTruncates)
{
    struct Case {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {std::ldexp(2.0f - std::ldexp(1.0f, -10), 15), 0x7bff}, // the largest finite half
        {65535.0f, 0x7bff},                                       // 2^16 - 1: truncated, not infinity
        {65536.0f, 0x7c00},
        {70000.0f, 0x7c00},
        {-70000.0f, 0xfc00},
        {1.0009765625f, 0x3c01},  // 1 + 2^-10
        {1.00146484375f, 0x3c01}, // 1 + 1.5 x 2^-10: cut, not rounded to 0x3c02
        {1.0009f, 0x3c00},
        {0.1f, 0x2e66},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -15), 0x0200},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {-std::ldexp(1.0f, -25), 0x8000},
        {-1e-10f, 0x8000},
        {std::ldexp(1.5f, -20), 0x0018}, // a half subnormal, truncated
        {fromBits(0x00000001u), 0x0000}, // float subnormals give a signed zero
        {fromBits(0x80400000u), 0x8000},
        {std::numeric_limits<float>::infinity(), 0x7c00},
        {-std::numeric_limits<float>::infinity(), 0xfc00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7c01},
        {fromBits(0xffc00123u), 0xfc01},
        {fromBits(0x7f800001u), 0x7c01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(halfFromFloat(c.value), c.half) << c.value;
}

TEST(HalfFloat, ToHalf3ConvertsEachComponent)
{
    const float in[3] = {1.0f, -2.0f, 70000.0f};
    uint16_t out[3] = {};
    EXPECT_EQ(Kiv::Base::Float3::toHalf3(out, in), out);
    EXPECT_EQ(out[0], 0x3c00);
    EXPECT_EQ(out[1], 0xc000);
    EXPECT_EQ(out[2], 0x7c00);
}

// Every half widens exactly and converts back to itself; NaNs stay NaNs.
TEST(HalfFloat, WideningIsExactOverEveryHalf)
{
    for (uint32_t bits = 0; bits <= 0xffff; ++bits) {
        const uint16_t half = uint16_t(bits);
        const float wide = halfToFloat(half);
        const bool isNaN = (half & 0x7c00) == 0x7c00 && (half & 0x3ff) != 0;
        if (isNaN) {
            EXPECT_TRUE(std::isnan(wide)) << bits;
            EXPECT_EQ(halfFromFloat(wide), (half & 0x8000) | 0x7c01) << bits;
        } else {
            ASSERT_EQ(halfFromFloat(wide), half) << bits;
        }
    }
    EXPECT_EQ(halfToFloat(0x7c00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(halfToFloat(0xfc00), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(halfToFloat(0x03ff), std::ldexp(1023.0f, -24));
    EXPECT_TRUE(std::signbit(halfToFloat(0x8000)));
}

// Rounding away from zero to a value a half holds: exact values stay, every
// other one moves to the next larger magnitude, which then travels unchanged.
TEST(HalfFloat, AwayFromZeroGivesWhatTravelsExactly)
{
    struct Case {
        float value;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 1.0f},
        {-2.5f, -2.5f},
        {0.0f, 0.0f},
        {0.05f, halfToFloat(0x2a67)}, // truncation would give 0x2a66
        {-0.05f, halfToFloat(0xaa67)},
        {0.1f, halfToFloat(0x2e67)},
        {1.00146484375f, halfToFloat(0x3c02)},
        {1e-10f, std::ldexp(1.0f, -24)}, // below the smallest subnormal
        {-1e-10f, -std::ldexp(1.0f, -24)},
        {std::ldexp(1.5f, -20), std::ldexp(1.5f, -20)},
        {65504.0f, 65504.0f},
        {65000.0f, 65024.0f},
        {65535.0f, 65535.0f}, // beyond the largest finite half: left alone
        {-70000.0f, -70000.0f},
        {inf, inf},
    };
    for (const Case& c : cases) {
        const float rounded = Kiv::Base::halfAwayFromZero(c.value);
        EXPECT_EQ(rounded, c.expected) << c.value;
        if (std::fabs(rounded) <= 65504.0f) {
            EXPECT_EQ(halfToFloat(halfFromFloat(rounded)), rounded) << c.value;
        }
    }
    EXPECT_TRUE(std::signbit(Kiv::Base::halfAwayFromZero(-0.0f)));
    EXPECT_TRUE(std::isnan(Kiv::Base::halfAwayFromZero(std::numeric_limits<float>::quiet_NaN())));
    float sum = 0.0f;
    for (int tick = 0; tick < 20; ++tick)
        sum += halfToFloat(halfFromFloat(Kiv::Base::halfAwayFromZero(0.05f)));
    EXPECT_GE(sum, 1.0f);
}

} // namespace
