// The menu pause stops game time whatever the simulation speed, and tells
// the game about it on the game bus.
#include "Common/Helpers/MenuPause.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/World/FrameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Kiv::Solvane;

namespace {

struct PauseListener {
    int paused = 0;
    int resumed = 0;
};

void onPause(void* subscriber) { ++static_cast<PauseListener*>(subscriber)->paused; }
void onResume(void* subscriber) { ++static_cast<PauseListener*>(subscriber)->resumed; }

class MenuPauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::gGameEventBus.subscribe(&mListener, MenuPause::kOnPauseSimulation, &onPause);
        Kiv::Base::gGameEventBus.subscribe(&mListener, MenuPause::kOnResumeSimulation, &onResume);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&mListener);
        MenuPause::leave();
        setSimulationSpeed(1.0);
    }

    // One frame of the clock with the game's time scale.
    Kiv::Base::FrameTick frame()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mClock.setTimeScale(getTimeScale());
        return mClock.tick(-1);
    }

    PauseListener mListener;
    Kiv::Base::FrameClock mClock;
};

} // namespace

TEST_F(MenuPauseTest, GameTimeStopsBetweenEnterAndLeave)
{
    for (double speed : {1.0, 0.25, 3.0}) {
        SCOPED_TRACE(speed);
        setSimulationSpeed(speed);
        MenuPause::enter();
        EXPECT_TRUE(MenuPause::isActive());
        EXPECT_EQ(getTimeScale(), 0.0);
        const Kiv::Base::FrameTick paused = frame();
        EXPECT_EQ(paused.mScaledDelta, 0.0);
        EXPECT_GT(mClock.rawDelta(), 0.0);

        MenuPause::leave();
        EXPECT_FALSE(MenuPause::isActive());
        EXPECT_EQ(getTimeScale(), speed);
        const Kiv::Base::FrameTick running = frame();
        EXPECT_GT(running.mScaledDelta, 0.0);
        EXPECT_DOUBLE_EQ(running.mScaledDelta, mClock.rawDelta() * speed);
    }
}

// A second enter while the pause is on publishes nothing: the listeners
// hear one pause, as they hear one resume.
TEST_F(MenuPauseTest, CallsDoNotNestAndOnlyTheFirstEnterPublishes)
{
    MenuPause::enter();
    MenuPause::enter();
    EXPECT_EQ(mListener.paused, 1);
    MenuPause::leave();
    EXPECT_EQ(mListener.resumed, 1);
    EXPECT_FALSE(MenuPause::isActive());
    EXPECT_EQ(getTimeScale(), 1.0);
    // Entered again after the leave, it publishes again.
    MenuPause::enter();
    EXPECT_EQ(mListener.paused, 2);
}

TEST_F(MenuPauseTest, TheSimulationSpeedIsNeverNegative)
{
    const double cases[][2] = {{-2.0, 0.0}, {0.0, 0.0}, {0.5, 0.5}, {4.0, 4.0}};
    for (const auto& c : cases) {
        setSimulationSpeed(c[0]);
        EXPECT_EQ(getSimulationSpeed(), c[1]);
        EXPECT_EQ(getTimeScale(), c[1]);
    }
}
