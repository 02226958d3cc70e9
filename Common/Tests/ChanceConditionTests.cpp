// A chance passes when the draw, as a fraction of 2^31, is at most p.
#include "Common/Behaviors/Powers/ChanceCondition.h"

#include "KivBase/Math/Random.h"

#include <gtest/gtest.h>

namespace {

int gDraw = 0;
int fixedDraw() { return gDraw; }

TEST(ChanceCondition, PassesWhenTheDrawIsAtMostTheChance)
{
    const struct {
        int draw;
        float chance;
        bool passes;
    } cases[] = {
        {0, 0.0f, true},           // the only draw a zero chance lets through
        {1, 0.0f, false},
        {1 << 30, 0.5f, true},     // exactly one half
        {1 << 30, 0.49f, false},
        {0x7fffffff, 1.0f, true},  // the largest draw
        {0x7fffffff, 0.999f, false},
        {12345, -1.0f, false},
    };
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const auto& c : cases) {
        gDraw = c.draw;
        EXPECT_EQ(Kiv::Gameplay::ChanceCondition::roll(c.chance), c.passes) << c.draw << " " << c.chance;
    }
    Kiv::Base::setRandomSource(nullptr);
}

} // namespace
