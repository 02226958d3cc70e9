// The themed test control drawn in its states: each swatch shows its style's
// picture (green for "plain", white for "accent") tinted by the visual state,
// on a UI harness root, against one golden.
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Up shows the picture as it is, down at half brightness, disabled in grey.
class Swatch : public Kiv::Testing::TestControl {
public:
    Swatch()
    {
        setSize(48, 48);
        mPicture.setSize(48, 48);
        addChild(&mPicture, true);
    }
    ~Swatch() override { mPicture.detach(false, false); }
    void refreshState() override
    {
        TestControl::refreshState();
        const Kiv::Testing::TestStyleData* style = data();
        const char* region = style && style->mWord == 'a' ? "highlight" : "fill";
        if (mRegion != region) {
            mRegion = region;
            mPicture.setImage(Kiv::Testing::kUiAtlas, region);
            mPicture.setSize(48, 48);
        }
        static constexpr std::array<uint32_t, 3> kTints = {0xffffffffu, 0xff808080u, 0xff404040u};
        mPicture.setColor(kTints[std::min<size_t>(getState(), kTints.size() - 1)]);
    }

    Kiv::UI::Image mPicture;
    const char* mRegion = nullptr;
};

TEST(ControlStatesGoldenTest, PlainAndAccentSwatchesInTheirStates)
{
    Kiv::Testing::UiHarness harness(256, 128, true);
    ASSERT_TRUE(harness.ok());
    Kiv::UI::createThemeRegistry();
    ASSERT_NE(Kiv::Testing::registerTestTheme(), nullptr);
    {
        struct Case {
            const char* mStyle;
            uint8_t mState;
            float mX, mY;
        };
        const Case cases[] = {
            {"plain", 0, 8, 8}, {"plain", 1, 64, 8}, {"accent", 0, 8, 64}, {"accent", 2, 64, 64}};
        std::vector<std::unique_ptr<Swatch>> swatches;
        for (const Case& c : cases) {
            swatches.push_back(std::make_unique<Swatch>());
            Swatch& swatch = *swatches.back();
            swatch.setPosition({c.mX, c.mY});
            swatch.setStyleName(c.mStyle);
            harness.add(swatch);
            swatch.setState(c.mState, 1);
        }
        harness.step(2, 30.0f);
        EXPECT_EQ(harness.matchSnapshot("control-states"), "");
        for (auto& swatch : swatches)
            swatch->detach(false, false);
    }
    Kiv::Testing::TestControl::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace
