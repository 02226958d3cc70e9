// The input map's listener lists, its ring of input contexts with the
// context announcements, the splash input set with the mouse lock, and the
// names of the pad buttons' release notifications.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/InputMap.h"
#include "Testing/LogCapture.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

struct Heard {
    std::vector<std::string> mCalls;
    static void first(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("first " + std::to_string(value));
    }
    static void second(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("second " + std::to_string(value));
    }
    static void third(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("third " + std::to_string(value));
    }
    static void context(void* self, uint8_t top)
    {
        static_cast<Heard*>(self)->mCalls.push_back("context " + std::to_string(unsigned(top)));
    }
};

TEST(InputMap, ListenersAreNotDuplicatedAndASwapRemovalKeepsTheOthers)
{
    InputMap map;
    Heard heard;
    const InputMap::InputListener a{&heard, nullptr, &Heard::first};
    const InputMap::InputListener b{&heard, nullptr, &Heard::second};
    const InputMap::InputListener c{&heard, nullptr, &Heard::third};
    for (uint32_t list : {uint32_t(InputMap::kListBack), uint32_t(InputMap::kListRightOption0 + 7),
                          uint32_t(InputMap::kListNumberedSelection)}) {
        SCOPED_TRACE(list);
        heard.mCalls.clear();
        EXPECT_TRUE(map.addInputListener(list, a));
        EXPECT_FALSE(map.addInputListener(list, a));
        EXPECT_TRUE(map.addInputListener(list, b));
        EXPECT_TRUE(map.addInputListener(list, c));
        EXPECT_EQ(map.inputListenerCount(list), 3u);
        EXPECT_TRUE(map.removeInputListener(list, a));
        EXPECT_FALSE(map.removeInputListener(list, a));
        // The last one took the removed one's place.
        ASSERT_EQ(map.inputListenerCount(list), 2u);
        EXPECT_EQ(*map.inputListenerAt(list, 0), c);
        EXPECT_EQ(*map.inputListenerAt(list, 1), b);
        map.notify(list, 2);
        EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"third 2", "second 2"}));
    }
    EXPECT_FALSE(map.addInputListener(InputMap::kListCount, a));
    EXPECT_EQ(map.inputListenerCount(InputMap::kListCount), 0u);
    EXPECT_EQ(map.inputListenerAt(InputMap::kListBack, 5), nullptr);
}

TEST(InputMap, TheContextRingSkipsTheTopReadsSlotZeroAndRefusesASeventeenth)
{
    Kiv::Testing::LogCapture log;
    InputMap map;
    Heard heard;
    EXPECT_EQ(map.topInputContext(), 254);
    EXPECT_TRUE(map.addContextListener(&heard, &Heard::context));
    EXPECT_FALSE(map.addContextListener(&heard, &Heard::context));
    // The first push of 254 is kept: the empty stack holds nothing.
    EXPECT_TRUE(map.pushContext(254));
    EXPECT_FALSE(map.pushContext(254));
    EXPECT_TRUE(map.pushContext(128));
    EXPECT_EQ(map.topInputContext(), 0);
    EXPECT_FALSE(map.pushContext(0));
    EXPECT_EQ(map.inputContextCount(), 2u);
    for (uint8_t slot = 1; map.inputContextCount() < InputMap::kContextCapacity; ++slot)
        EXPECT_TRUE(map.pushContext(slot));
    EXPECT_EQ(log.count(), 0u);
    EXPECT_FALSE(map.pushContext(100));
    EXPECT_EQ(map.inputContextCount(), 16u);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(log.messages()[0].text,
              "[InputMap] Input context overflow. Contexts: 254,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(map.topInputContext(), 14);
    EXPECT_TRUE(map.popContext());
    EXPECT_EQ(map.topInputContext(), 13);
    map.setLocalCoopInput(true);
    EXPECT_TRUE(map.isLocalCoopInput());
    map.clearContexts();
    EXPECT_EQ(map.inputContextCount(), 0u);
    EXPECT_EQ(map.topInputContext(), 254);
    EXPECT_FALSE(map.popContext());
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 13", "context 254"}));
    // After a wrap of the ring the order still holds.
    for (uint8_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(map.pushContext(slot));
    EXPECT_EQ(map.topInputContext(), 2);
    EXPECT_TRUE(map.removeContextListener(&heard, &Heard::context));
    EXPECT_FALSE(map.removeContextListener(&heard, &Heard::context));
}

TEST(InputMap, TheSplashInputReleasesTheMouseLockAndLeavingRestoresIt)
{
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock);
        Kiv::Testing::UserSettingsFile user;
        ClientSettings::setMouseLock(lock);
        InputMap map;
        map.leaveSplashInput();
        EXPECT_EQ(map.isMouseLocked(), lock);
        map.enterSplashInput();
        EXPECT_TRUE(map.isSplashInputOn());
        EXPECT_FALSE(map.isMouseLocked());
        map.leaveSplashInput();
        EXPECT_FALSE(map.isSplashInputOn());
        EXPECT_EQ(map.isMouseLocked(), lock);
    }
}

TEST(InputMap, ReleasedNotificationsAreNamedPerPad)
{
    EXPECT_EQ(InputMap::releasedNotificationName(0, 0), "GamepadStickLeftClick_0_released");
    EXPECT_EQ(InputMap::releasedNotificationName(8, 2), "Gamepad_FaceB__2_released");
    EXPECT_EQ(InputMap::releasedNotificationName(15, 7), "GamepadDpadBottom_7_released");
    EXPECT_EQ(InputMap::releasedNotificationName(16, 0), "");
    EXPECT_EQ(InputMap::releasedNotificationName(0, 8), "");
}

} // namespace
} // namespace Kiv::Solvane
