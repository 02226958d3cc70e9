// Buff counters drawn on a UI harness root through the quad renderer on the
// Metal stand-in: a single picture with the count 1 (label shifted left), the
// same at 3 in its threshold colour and scale, and the repeated picture at 7
// capped at five, against one golden.
#include "../../../../KivComposite/Tests/TextFixture.h"

#include "Client/Helpers/BuffCounterAttachment.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "Testing/BuffCounterStyleFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiv::Gameplay::BuffCounterControl;

class BuffCounterGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        // The plain label style's font is DejaVuSans at 12 pixels.
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("buff-theme"));
        Kiv::Testing::registerLabelStyles(theme);
        Kiv::Testing::registerBuffCounterStyles(theme);
    }
    void TearDown() override
    {
        for (auto& holder : mHolders)
            holder->detachChildren(false, false);
        mCounters.clear();
        mHolders.clear();
        BuffCounterControl::styles().clear();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    BuffCounterControl& add(const char* style, float x, float y, float width, float height, int32_t count)
    {
        mHolders.push_back(std::make_unique<Kiv::Composite::Node>());
        mHolders.back()->setPosition({x, y});
        mpHarness->add(*mHolders.back());
        mCounters.push_back(std::make_unique<BuffCounterControl>());
        BuffCounterControl& counter = *mCounters.back();
        counter.setStyleName(style);
        counter.setSize(width, height);
        counter.countLabel.setSize(width, height);
        mHolders.back()->addChild(&counter, true);
        Kiv::Client::setBuffCounterCount(counter, count);
        return counter;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Kiv::Composite::Node>> mHolders;
    std::vector<std::unique_ptr<BuffCounterControl>> mCounters;
};

TEST_F(BuffCounterGoldenTest, SingleThresholdAndCappedRepeat)
{
    add("counter", 16, 16, 32, 32, 1);
    add("counter", 72, 16, 32, 32, 3);
    add("pips", 16, 80, 16, 16, 7);
    mpHarness->step(2, 30.0f);
    EXPECT_EQ(mpHarness->matchSnapshot("buff-counters"), "");
}

} // namespace
