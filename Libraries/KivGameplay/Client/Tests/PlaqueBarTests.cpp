// The plaque bar: slots and totals, the trail, hits and flashes, and its
// recorded quads in the stacked and the separate kind.
#include "KivGameplay/Client/UI/PlaqueBar.h"

#include "KivGameplay/Client/Tests/PlaqueFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kiv::Testing::RecordedQuad;
using Kiv::UI::PlaqueBar;

// Drives a plaque bar by hand, with frames of a chosen length, and compares its slots, timers and
// recorded quads with numbers worked out beside the tests. The checks set maximums and values, let
// time pass through frame() or run(), then read the bar back, so the number and length of the
// frames is part of what is expected. Recorded quads are compared in draw order. The held atlas
// postpones the style's images, to show what a bar keeps before its slots are in use.
class PlaqueBarTest : public Kiv::Testing::PlaqueTest {
public:
    // Runs frames of dt until the seconds have passed.
    void run(PlaqueBar& bar, float seconds, float dt = 0.125f)
    {
        // The half step makes the loop round to whole frames instead of trusting exact float sums:
        // 0.375 s gives 3 frames of 0.125, and 0.6 s gives 5, since 0.5 + 0.0625 is still below
        // 0.6. The bar then lives through 0.625 s.
        for (float t = 0.0f; t + dt * 0.5f < seconds; t += dt)
            frame(bar, dt);
    }
};

TEST_F(PlaqueBarTest, SlotsTotalsTrailsHitsAndFlashes)
{
    struct Case {
        const char* mpWhat;
        const char* mpStyle;
        std::function<void(PlaqueBarTest&, PlaqueBar&)> mCheck;
    };
    const Case cases[] = {
        {"slot 0's maximum of 80 on four stacked slots totals 380; an unchanged maximum changes nothing",
         "bar-stacked",
         [](PlaqueBarTest&, PlaqueBar& bar) {
             // A slot starts with a maximum of 100, so four slots give 80 + 3 x 100 = 380. Setting
             // slot 1 to the 100 it already has must count as no change, or its trail would be
             // lifted from 0.
             EXPECT_EQ(bar.slotCount(), 4u);
             bar.setMaximum(0, 80.0f);
             EXPECT_EQ(bar.total(), 380.0f);
             bar.setMaximum(0, 80.0f);
             bar.setMaximum(1, 100.0f);
             EXPECT_EQ(bar.total(), 380.0f);
             EXPECT_EQ(bar.slot(1).mTrail, 0.0f) << "an unchanged maximum does not raise the trail";
         }},
        {"a style with the images of slots 0 and 1 gives two slots", "bar-two",
         [](PlaqueBarTest&, PlaqueBar& bar) {
             EXPECT_EQ(bar.slotCount(), 2u);
             // The total adds the slots in use, 100 + 50 = 150, so the call for slot 2 leaves it
             // alone.
             bar.setMaximum(1, 50.0f);
             bar.setMaximum(2, 50.0f);
             EXPECT_EQ(bar.total(), 150.0f) << "slot 2 is not in use";
             bar.setValue(3, 20.0f, false);
             EXPECT_EQ(bar.slot(3).mValue, 0.0f);
             bar.setStyleName("bar-stacked");
             EXPECT_EQ(bar.slotCount(), 4u);
         }},
        {"drops of 5 and of all snap, a drop of half leaves a trail that waits, then drains", "bar-two",
         [](PlaqueBarTest& test, PlaqueBar& bar) {
             bar.setValue(0, 100.0f, false);
             EXPECT_EQ(bar.slot(0).mTrail, 100.0f);
             test.frame(bar, 0.125f); // no trail: the timers are reset to 0.5 and 1
             // A drop of 5 from a maximum of 100 is a fraction of 0.05, too small for a trail, so
             // the trail snaps to 95 although animation was asked for. The drop to 50 that follows
             // is 0.45 and leaves it behind.
             bar.setValue(0, 95.0f, true);
             EXPECT_EQ(bar.slot(0).mTrail, 95.0f);
             bar.setValue(0, 50.0f, true);
             EXPECT_EQ(bar.slot(0).mTrail, 95.0f);
             EXPECT_EQ(bar.trailDelayTimer(), 0.5f);
             // Three frames use 0.375 s of the 0.5 s delay. The fourth uses up the rest and
             // already drains for its whole length: 100 x 0.5 x 0.125 = 6.25, so 88.75, then 82.5
             // a frame later.
             for (int i = 0; i < 3; ++i)
                 test.frame(bar, 0.125f);
             EXPECT_EQ(bar.slot(0).mTrail, 95.0f) << "still within the delay";
             test.frame(bar, 0.125f);
             EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 95.0f - 100.0f * 0.5f * 0.125f);
             test.frame(bar, 0.125f);
             EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 95.0f - 2.0f * 100.0f * 0.5f * 0.125f);
             test.run(bar, 2.0f);
             EXPECT_EQ(bar.slot(0).mTrail, 50.0f) << "never below the value";
             bar.setValue(0, 100.0f, false);
             // Losing the whole maximum at once is too large a drop for a trail, so it snaps as
             // the small one did.
             bar.setValue(0, 0.0f, true);
             EXPECT_EQ(bar.slot(0).mTrail, 0.0f);
             bar.setValue(0, 500.0f, false);
             EXPECT_EQ(bar.slot(0).mValue, 100.0f) << "clamped to the maximum";
         }},
        {"a maximum above the trail lifts the trail, which drains to the value", "bar-two",
         [](PlaqueBarTest& test, PlaqueBar& bar) {
             bar.setValue(0, 50.0f, false);
             test.frame(bar, 0.125f);
             // Raising the maximum to 120 puts the trail at the new maximum, not at the value of
             // 50. The total becomes 120 + 100 = 220.
             bar.setMaximum(0, 120.0f);
             EXPECT_EQ(bar.slot(0).mTrail, 120.0f);
             EXPECT_EQ(bar.total(), 220.0f);
             test.run(bar, 0.375f);
             EXPECT_EQ(bar.slot(0).mTrail, 120.0f) << "the delay first";
             test.run(bar, 3.0f);
             EXPECT_EQ(bar.slot(0).mTrail, 50.0f);
         }},
        {"a weaker hit early in a stronger one is ignored, a close one replaces it, a flash blocks hits",
         "bar-two",
         [](PlaqueBarTest& test, PlaqueBar& bar) {
             bar.hit(0.6f);
             EXPECT_EQ(bar.hitStrength(), 0.6f);
             EXPECT_EQ(bar.hitTimer(), 1.0f);
             // 0.39 s long: after 0.125 s the timer is about 0.68.
             test.frame(bar, 0.125f);
             EXPECT_NEAR(bar.hitTimer(), 1.0f - 0.125f / 0.39f, 1e-5f);
             // With about 0.68 of the first hit left, 0.3 is too weak to replace the 0.6, while
             // the 0.45 below is close enough. An accepted hit takes over the strength and
             // restarts the timer at 1, even when it is weaker than the one it ends.
             bar.hit(0.3f);
             EXPECT_EQ(bar.hitStrength(), 0.6f);
             EXPECT_NEAR(bar.hitTimer(), 1.0f - 0.125f / 0.39f, 1e-5f);
             bar.hit(0.45f);
             EXPECT_EQ(bar.hitStrength(), 0.45f);
             EXPECT_EQ(bar.hitTimer(), 1.0f);
             test.frame(bar, 0.125f);
             EXPECT_NEAR(bar.hitTimer(), 1.0f - 0.125f / (0.15f + 0.4f * 0.45f), 1e-5f);
             // A flash ends the hit by clearing its timer but leaves the strength of 0.45
             // standing, so the timer, not the strength, tells whether a hit is running.
             bar.flash();
             EXPECT_EQ(bar.hitTimer(), 0.0f);
             EXPECT_EQ(bar.flashTimer(), 1.0f);
             bar.hit(1.0f);
             EXPECT_EQ(bar.hitStrength(), 0.45f);
             EXPECT_EQ(bar.hitTimer(), 0.0f);
             test.frame(bar, 0.125f);
             EXPECT_EQ(bar.hitTimer(), 0.0f) << "the flash stopped the hit's timer";
             EXPECT_NEAR(bar.flashTimer(), 1.0f - 0.125f / 0.65f, 1e-5f);
             // The flash lasts 0.65 s. One frame has passed and run() adds five, 0.75 s in all, so
             // the timer has stopped at exactly 0.
             test.run(bar, 0.6f);
             EXPECT_EQ(bar.flashTimer(), 0.0f);
             bar.hit(0.2f);
             EXPECT_EQ(bar.hitStrength(), 0.2f) << "hits count again after the flash";
         }},
        {"the flash overlay grows from 0 to 10 pixels out as it fades", "bar-two",
         [](PlaqueBarTest& test, PlaqueBar& bar) {
             bar.setRect({10.0f, 20.0f}, {100.0f, 12.0f});
             bar.flash();
             // The steps take the flash timer through 1, 0.75, 0.5, 0.25 and about 0.02, which
             // puts the overlay 0, 2.5, 5, 7.5 and about 9.8 pixels outside the rectangle. The
             // first step runs no frame, so the start of the flash is seen too.
             const float steps[] = {0.0f, 0.1625f, 0.1625f, 0.1625f, 0.15f};
             for (float step : steps) {
                 if (step > 0.0f)
                     test.frame(bar, step);
                 const float t = bar.flashTimer();
                 const std::vector<RecordedQuad> quads = Kiv::Testing::recordQuads(bar);
                 ASSERT_FALSE(quads.empty());
                 const RecordedQuad& overlay = quads.back();
                 EXPECT_EQ(overlay.mImage, "flash");
                 const float grow = 10.0f - 10.0f * t;
                 EXPECT_NEAR(overlay.mX0, 10.0f - grow, 1e-4f) << "t " << t;
                 EXPECT_NEAR(overlay.mY1, 32.0f + grow, 1e-4f) << "t " << t;
                 // The alpha is cut to a whole number, not rounded: at a timer of 0.75, 172.125
                 // becomes 172.
                 EXPECT_EQ(overlay.mRgba, Kiv::UI::packRgba(255, 32, 0, uint32_t(t * 229.5f)));
             }
             EXPECT_NEAR(10.0f - 10.0f * bar.flashTimer(), 10.0f, 0.25f) << "nearly 10 out at the end";
             test.frame(bar, 0.1f);
             for (const RecordedQuad& quad : Kiv::Testing::recordQuads(bar))
                 EXPECT_NE(quad.mImage, "flash") << "no overlay once the flash is over";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        PlaqueBar bar;
        bar.setStyleName(c.mpStyle);
        ASSERT_NE(bar.barStyle(), nullptr);
        c.mCheck(*this, bar);
    }
}

TEST_F(PlaqueBarTest, WithoutStyleOrImagesNothingIsDrawnAndOutOfRangeSlotsAreIgnored)
{
    PlaqueBar bar;
    EXPECT_EQ(bar.defaultStyleId(), 0xcd9723c7u);
    bar.setRect({0.0f, 0.0f}, {50.0f, 10.0f});
    EXPECT_TRUE(Kiv::Testing::recordQuads(bar).empty());
    // No style: values are refused, maximums still count.
    bar.setValue(0, 10.0f, false);
    EXPECT_EQ(bar.slot(0).mValue, 0.0f);
    bar.setIndicatorPosition(0, 3.0f);
    EXPECT_EQ(bar.slot(0).mIndicatorPosition, 1.0f);
    bar.setIndicatorPosition(0, -1.0f);
    EXPECT_EQ(bar.slot(0).mIndicatorPosition, 0.0f);
    // Slots are numbered 0 to 3, so 4, 7 and 9 are out of range, and these calls have to return
    // without writing anywhere.
    bar.setIndicatorShown(true, 4);
    bar.setMaximum(7, 5.0f);
    bar.setIndicatorPosition(9, 0.5f);
    Kiv::Rasterizer::Texture* textures[Kiv::Composite::kMaxDrawableTextures] = {};
    EXPECT_EQ(bar.getTextures(textures), 0u);
    bar.setStyleName("bar-sized");
    bar.setMaximum(0, 60.0f);
    // The total of 160 is the 60 just set plus a second slot at its default maximum of 100.
    EXPECT_EQ(bar.preferredSize().x, 1.0f + 160.0f / 400.0f) << "the style's size function of scale x total";
    EXPECT_EQ(bar.preferredSize().y, 2.0f);
    EXPECT_EQ(bar.getTextures(textures), 1u);
}

// The fixture atlas, answered only when told: until then the bar's style
// images are on their way, as the game's are while its atlases load.
class HeldAtlasTextures : public Kiv::Testing::UiAtlasTextures {
public:
    // Copies the url into a string, since the caller's pointer need not last until the answer, but
    // keeps the texture record by pointer, so the record has to outlive the wait. Returning true
    // reports the request as taken.
    bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override
    {
        mHeld.emplace_back(url, texture);
        return true;
    }
    // Passes the held requests on in the order they came. The qualified call goes past the
    // override above, which would otherwise append to the list being walked. The list is then
    // emptied, so a second call repeats nothing.
    void answer()
    {
        for (const auto& [url, texture] : mHeld)
            UiAtlasTextures::request(url.c_str(), texture);
        mHeld.clear();
    }
    size_t held() const { return mHeld.size(); }

private:
    std::vector<std::pair<std::string, Kiv::Rasterizer::TextureRecord*>> mHeld;
};

TEST_F(PlaqueBarTest, ValuesSetWhileTheImagesAreOnTheirWayAreShownOnceTheyArrive)
{
    // The theme again, its images requested through the held atlas.
    Kiv::Testing::clearPlaqueTestTheme();
    mpTextures.reset();
    // The held atlas takes the place of the fixture's before the theme is registered, so the
    // theme's images are asked from it. The reference below stays valid until the atlas is
    // released near the end, after the bar's scope has closed.
    auto held = std::make_unique<HeldAtlasTextures>();
    HeldAtlasTextures& textures = *held;
    mpTheme = Kiv::Testing::registerPlaqueTestTheme();
    ASSERT_NE(mpTheme, nullptr);
    {
        PlaqueBar bar;
        bar.setStyleName("bar-two");
        ASSERT_NE(bar.barStyle(), nullptr);
        ASSERT_GT(textures.held(), 0u);
        EXPECT_EQ(bar.slotCount(), 0u) << "no slot is in use before its images";
        bar.setRect({10.0f, 20.0f}, {100.0f, 12.0f});
        bar.setMaximum(0, 80.0f);
        bar.setValue(0, 60.0f, false);
        bar.setMaximum(1, 120.0f);
        bar.setValue(1, 30.0f, false);
        bar.setValue(3, 20.0f, false); // the style has no images for slot 3
        EXPECT_TRUE(Kiv::Testing::recordQuads(bar).empty());
        frame(bar, 0.125f);
        EXPECT_EQ(bar.slotCount(), 0u);
        EXPECT_EQ(bar.total(), 0.0f);

        textures.answer();
        // The bar is read after a further frame, by which time it has counted its slots and holds
        // the values set while it had none.
        frame(bar, 0.125f);
        ASSERT_EQ(bar.slotCount(), 2u);
        EXPECT_EQ(bar.slot(0).mMaximum, 80.0f);
        EXPECT_EQ(bar.slot(0).mValue, 60.0f);
        EXPECT_EQ(bar.slot(0).mTrail, 60.0f);
        EXPECT_EQ(bar.slot(1).mMaximum, 120.0f);
        EXPECT_EQ(bar.slot(1).mValue, 30.0f);
        EXPECT_EQ(bar.slot(3).mValue, 0.0f) << "a slot the style cannot fill keeps nothing";
        EXPECT_EQ(bar.total(), 200.0f);
        // Inner 96 wide over a total of 200: slot 0 is round(60 x 96 / 200)
        // = 29 wide, slot 1 round(14.4) = 14.
        const std::vector<RecordedQuad> quads = Kiv::Testing::recordQuads(bar);
        ASSERT_GE(quads.size(), 5u);
        EXPECT_EQ(quads[1].mImage, "fill");
        EXPECT_EQ(quads[1].mX1 - quads[1].mX0, 29.0f);
        EXPECT_EQ(quads[3].mImage, "fill");
        EXPECT_EQ(quads[3].mX1 - quads[3].mX0, 14.0f);
    }
    // The fixture's own theme and atlas back for the tear-down.
    Kiv::Testing::clearPlaqueTestTheme();
    held.reset();
    mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
    mpTheme = Kiv::Testing::registerPlaqueTestTheme();
}

TEST_F(PlaqueBarTest, StackedBarQuadsFollowTheDrawSteps)
{
    PlaqueBar bar;
    bar.setStyleName("bar-two");
    bar.mFillVariant = 1;
    bar.setRect({10.0f, 20.0f}, {100.0f, 12.0f});
    bar.setValue(0, 60.0f, false);
    // 50 and then an animated 30 is a drop of 0.2 of the maximum, which leaves slot 1 a trail of
    // 20. No frame runs before the recording, so the trail still has its full length.
    bar.setValue(1, 50.0f, false);
    bar.setValue(1, 30.0f, true);
    bar.setIndicatorShown(true, 0);
    bar.setIndicatorPosition(0, 0.5f);
    bar.addMarker(150.0f);
    // Insets 2, 1, 2, 1: inner (12, 21) 96 x 10; total 200. Slot 0 is
    // round(60 x 96 / 200) = 29 wide, slot 1 round(14.4) = 14, the trail
    // round((110 - 90) x 96 / 200) = 10. Ticks every 12 pixels left of
    // 55 - 1, 2 wide; the marker at 12 + 150 x 96 / 200.
    const uint32_t white = 0xFFFFFFFFu;
    const uint32_t edge = Kiv::Testing::kFixtureEdgeColour;
    const uint32_t tick = Kiv::UI::packRgba(0, 0, 0, 127);
    // An edge is one pixel wide, ends where its fill begins and covers the full height from 20 to
    // 32, while the fills stay within 21 to 31. The last tick is the marker: 12 + 72 = 84.
    Kiv::Testing::expectQuads(Kiv::Testing::recordQuads(bar),
                              {
                                  {"background", 10, 20, 110, 32, white},
                                  {"fill-red", 12, 21, 41, 31, white},
                                  {"edge", 11, 20, 12, 32, edge},
                                  {"indicator", 56, 21, 60, 31, white},
                                  {"fill-red", 41, 21, 55, 31, white},
                                  {"edge", 40, 20, 41, 32, edge},
                                  {"trail", 55, 21, 65, 31, 0xFF000000u | Kiv::Testing::kFixtureTrailColour},
                                  {"tick", 23, 21, 25, 31, tick},
                                  {"tick", 35, 21, 37, 31, tick},
                                  {"tick", 47, 21, 49, 31, tick},
                                  {"tick", 84, 21, 86, 31, tick},
                              });

    // A hit shakes the rectangle by (7 - 7(1 - N)^2) x strength x sin(8 pi N)
    // and lays a white overlay 5N out at alpha N x 229.5 x strength.
    bar.hit(0.5f);
    frame(bar, 0.04375f); // N = 1 - 0.04375 / 0.35 = 0.875
    const float n = bar.hitTimer();
    ASSERT_NEAR(n, 0.875f, 1e-5f);
    const float shake = (7.0f - 7.0f * (1.0f - n) * (1.0f - n)) * 0.5f * std::sin(8.0f * 3.14159265358979f * n);
    const std::vector<RecordedQuad> shaken = Kiv::Testing::recordQuads(bar);
    // The eleven quads listed above plus the overlay; the trail is still among them, as the short
    // frame lies within its delay.
    ASSERT_EQ(shaken.size(), 12u);
    EXPECT_NEAR(shaken[0].mY0, 20.0f + shake, 1e-4f);
    EXPECT_EQ(shaken.back().mImage, "flash");
    EXPECT_NEAR(shaken.back().mX0, 10.0f - 5.0f * n, 1e-4f);
    EXPECT_NEAR(shaken.back().mY0, 20.0f + shake - 5.0f * n, 1e-4f);
    EXPECT_EQ(shaken.back().mRgba, Kiv::UI::packRgba(255, 255, 255, uint32_t(n * 229.5f * 0.5f)));
}

// In the separate kind a slot has the whole inner width for its own maximum, so both fills start
// at the same end and overlap instead of standing side by side.
TEST_F(PlaqueBarTest, SeparateBarQuadsFollowTheDrawSteps)
{
    struct Case {
        const char* mpStyle;
        std::vector<RecordedQuad> mExpected;
    };
    const uint32_t white = 0xFFFFFFFFu;
    const uint32_t edge = Kiv::Testing::kFixtureEdgeColour;
    const uint32_t tick = Kiv::UI::packRgba(0, 0, 0, 127);
    const uint32_t trail = 0xFF000000u | Kiv::Testing::kFixtureTrailColour;
    // Inner (1, 1) 98 x 8. Slot 0: value 80 of 100 with a trail at 100;
    // slot 1: 25 of 100. Fills run over the value's fraction with the edge
    // offsets (0, 0)-(2, 0) interpolated along it; ticks every 49 pixels
    // inside the fill, 3 wide.
    const Case cases[] = {
        {"bar-separate",
         {
             {"background", 0, 0, 100, 10, white},
             {"fill", 1, 1, 1 + 78.4f + 1.6f, 9, white},
             {"edge", 0, 0, 1, 10, edge},
             {"tick", 48.5f, 1, 51.5f, 9, tick},
             {"trail", 79.4f, 1, 99, 9, trail},
             {"fill", 1, 1, 25.5f + 0.5f, 9, white},
             {"edge", 0, 0, 1, 10, edge},
         }},
        {"bar-separate-reversed",
         {
             {"background", 0, 0, 100, 10, white},
             {"fill", 20.6f + 0.4f, 1, 99 + 2, 9, white},
             {"edge", 0, 0, 1, 10, edge},
             {"tick", 68.1f, 1, 71.1f, 9, tick},
             {"trail", 1, 1, 20.6f, 9, trail},
             {"fill", 74.5f + 1.5f, 1, 99 + 2, 9, white},
             {"edge", 0, 0, 1, 10, edge},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpStyle);
        PlaqueBar bar;
        bar.setStyleName(c.mpStyle);
        bar.setRect({0.0f, 0.0f}, {100.0f, 10.0f});
        // The animated drop leaves a trail from 1 + 98 x 0.8 = 79.4 to 99. The edge offset adds 2
        // x 0.8 = 1.6 to the fill's right side, hence 81. Reversed, the fill runs from 99 - 78.4 =
        // 20.6, plus 2 x 0.2, to 99 + 2.
        bar.setValue(0, 100.0f, false);
        bar.setValue(0, 80.0f, true);
        // A value of 25 is 24.5 pixels wide, short of the first tick at 49, so slot 1 has no tick
        // while slot 0, 78.4 wide, has one.
        bar.setValue(1, 25.0f, false);
        Kiv::Testing::expectQuads(Kiv::Testing::recordQuads(bar), c.mExpected);
    }
}

} // namespace
