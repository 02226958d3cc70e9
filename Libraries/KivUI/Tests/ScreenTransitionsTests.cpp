#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/ScreenTransitions.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace C = Kiv::Composite;

namespace {

class FadeTransitionTest : public Kiv::Testing::ActionPoolTest {};

} // namespace

TEST_F(FadeTransitionTest, TheOldScreenFadesOutAndGoesInactiveWhileTheNewOneFadesIn)
{
    C::Node oldScreen, newScreen;
    Kiv::UI::fadeScreenTransition(&oldScreen, &newScreen);
    struct Step {
        float mDt;
        uint8_t mOldAlpha, mNewAlpha;
        bool mOldActive;
    };
    const Step steps[] = {
        {0.0f, 255, 0, true},
        {0.125f, 127, 127, true},
        {0.125f, 0, 255, true},
        // The fade is over; the next pass runs the deactivation.
        {0.0f, 0, 255, false},
    };
    for (const Step& step : steps) {
        oldScreen.update(step.mDt);
        newScreen.update(step.mDt);
        EXPECT_EQ(oldScreen.getAlpha(), step.mOldAlpha);
        EXPECT_EQ(newScreen.getAlpha(), step.mNewAlpha);
        EXPECT_EQ(oldScreen.isActive(), step.mOldActive);
    }
    EXPECT_FALSE(newScreen.hasActions());
    EXPECT_TRUE(newScreen.isActive());
    oldScreen.stopAllActions();
}

TEST_F(FadeTransitionTest, MissingSlotsOrScreensSkipTheirActions)
{
    Kiv::Testing::LogCapture log;
    std::vector<C::DelayAction*> held;
    while (C::ActionPool::getTakenCount() + 1 < C::ActionPool::kSlotCount)
        held.push_back(C::DelayAction::create(1.0f));
    // One slot left: the old screen's fade takes it, the rest is missing, so
    // its part is dropped and the slot goes to the new screen's fade.
    C::Node oldScreen, newScreen;
    Kiv::UI::fadeScreenTransition(&oldScreen, &newScreen);
    EXPECT_FALSE(oldScreen.hasActions());
    EXPECT_TRUE(newScreen.hasActions());
    oldScreen.update(0.5f);
    newScreen.update(0.5f);
    EXPECT_TRUE(oldScreen.isActive());
    EXPECT_EQ(oldScreen.getAlpha(), 255);
    EXPECT_EQ(newScreen.getAlpha(), 255);

    // None left: nothing runs and nothing breaks; null screens are fine.
    held.push_back(C::DelayAction::create(1.0f));
    Kiv::UI::fadeScreenTransition(&oldScreen, &newScreen);
    Kiv::UI::fadeScreenTransition(nullptr, nullptr);
    EXPECT_FALSE(oldScreen.hasActions());
    EXPECT_FALSE(newScreen.hasActions());
    for (C::DelayAction* action : held)
        C::Action::release(action);
}
