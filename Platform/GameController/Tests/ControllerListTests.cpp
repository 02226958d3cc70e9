// The game-controller stand-in: the controller list and its notifications,
// the current controller, value injection and the symbol images.
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/SymbolImages.h"
#include "Platform/GameController/SystemVersion.h"
#include "Platform/GameController/VirtualController.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Platform;

namespace {

// What an observer saw: the name, the object and whether the object was
// listed at that moment.
struct Seen {
    std::string mName;
    const void* mpObject;
    bool mbListed;
};

// Runs inside the posting call. It calls copyControllers, which locks the table, so it would
// deadlock if notifications were posted with that lock held.
void recordNotification(void* observer, const NSNotification& notification)
{
    std::vector<ControllerRef> listed;
    copyControllers(listed);
    bool found = false;
    for (const ControllerRef& controller : listed)
        found = found || controller.get() == notification.mpObject;
    static_cast<std::vector<Seen>*>(observer)->push_back(Seen{notification.mName, notification.mpObject, found});
}

// Observes both notifications for the length of a test and starts it with an empty list. The
// profile is shared state, so the version text is saved and put back for the tests that change it.
class ControllerListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameControllers();
        mSavedVersion = DeviceProfile::current().mSystemVersion;
        NSNotificationCenter::defaultCenter().addObserver(&mSeen, &recordNotification,
                                                          kGCControllerDidConnectNotification);
        NSNotificationCenter::defaultCenter().addObserver(&mSeen, &recordNotification,
                                                          kGCControllerDidDisconnectNotification);
    }
    void TearDown() override
    {
        // The observer is the address of mSeen, so it has to be unregistered before the fixture
        // and its vector are destroyed.
        NSNotificationCenter::defaultCenter().removeObserver(&mSeen);
        resetGameControllers();
        DeviceProfile::current().mSystemVersion = mSavedVersion;
    }

    std::vector<Seen> mSeen;
    std::string mSavedVersion;
};

using ControllerList = ControllerListFixture;

} // namespace

// Follows ids 7 and 9 through connection, refusal, removal and reuse, then checks the
// notifications gathered on the way.
TEST_F(ControllerList, ConnectionsAreListedBeforeTheyAreAnnounced)
{
    ControllerRef first = connectVirtualController(7, "DualShock 4", "DUALSHOCK 4");
    ControllerRef second = connectVirtualController(9, "Xbox One", "Xbox");
    // Asserted rather than expected, because first is dereferenced below.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(connectVirtualController(7, "Xbox One", "Xbox"), nullptr); // id taken
    EXPECT_EQ(controllerAtIndex(0), first);
    EXPECT_EQ(controllerAtIndex(1), second);
    EXPECT_EQ(controllerAtIndex(2), nullptr);
    EXPECT_EQ(findVirtualController(9), second);
    EXPECT_EQ(first->productCategory(), "DualShock 4");
    EXPECT_EQ(first->vendorName(), "DUALSHOCK 4");

    EXPECT_TRUE(disconnectVirtualController(7));
    EXPECT_FALSE(disconnectVirtualController(7));
    // Removal closes the gap: the second controller moves from index 1 to index 0.
    EXPECT_EQ(controllerAtIndex(0), second);
    EXPECT_EQ(findVirtualController(7), nullptr);
    // The id is free again.
    EXPECT_NE(connectVirtualController(7, "Xbox360", "Xbox"), nullptr);

    // Connect 7, connect 9, disconnect 7, connect 7 again. The refused connection and the repeated
    // disconnection add nothing.
    ASSERT_EQ(mSeen.size(), 4u);
    EXPECT_EQ(mSeen[0].mName, "GCControllerDidConnectNotification");
    // The test still holds first, so its address cannot have been reused by the later controller
    // with id 7.
    EXPECT_EQ(mSeen[0].mpObject, first.get());
    EXPECT_TRUE(mSeen[0].mbListed);
    EXPECT_EQ(mSeen[2].mName, "GCControllerDidDisconnectNotification");
    EXPECT_EQ(mSeen[2].mpObject, first.get());
    // Unlisted by the time the observer ran, although the object was still alive.
    EXPECT_FALSE(mSeen[2].mbListed);
}

// Covers both reasons for a null answer: an empty list at version 14.2, and a version below 14
// while a controller is listed.
TEST_F(ControllerList, CurrentControllerFromVersion14)
{
    DeviceProfile::current().mSystemVersion = "14.2";
    EXPECT_EQ(currentController(), nullptr);
    ControllerRef first = connectVirtualController(1, "Xbox One", "Xbox");
    ControllerRef second = connectVirtualController(2, "Xbox One", "Xbox");
    EXPECT_EQ(currentController(), second);
    disconnectVirtualController(2);
    // The current controller falls back to the latest one that remains.
    EXPECT_EQ(currentController(), first);
    DeviceProfile::current().mSystemVersion = "13.9";
    EXPECT_EQ(currentController(), nullptr);
}

// Uses the fixture for its restoring of the version text, which each case overwrites.
TEST_F(ControllerList, SystemVersionReadsTheLeadingNumber)
{
    const struct {
        const char* mText;
        int mMajor;
    } cases[] = {{"17.0", 17}, {"9.3.5", 9}, {"14", 14}, {"", 0}, {"beta", 0}};
    for (const auto& c : cases) {
        DeviceProfile::current().mSystemVersion = c.mText;
        EXPECT_EQ(systemMajorVersion(), c.mMajor) << c.mText;
    }
}

// Checks that each setter refuses elements of another sort, and that accepted values are brought
// into range before they are read back.
TEST(VirtualController, ValuesAreClampedAndSorted)
{
    VirtualController pad("DualSense", "DUALSENSE", true);
    EXPECT_TRUE(pad.setPressed(kElementDpadLeft, true));
    // A trigger has no pressed bit; it takes its value through setTrigger.
    EXPECT_FALSE(pad.setPressed(kElementLeftTrigger, true));
    EXPECT_FALSE(pad.setThumbstick(kElementButtonA, 1.0f, 1.0f));
    EXPECT_FALSE(pad.setTrigger(kElementLeftThumbstick, 1.0f));
    EXPECT_TRUE(pad.setThumbstick(kElementLeftThumbstick, 3.0f, -2.0f));
    // The not-a-number axis becomes 0 while the other axis keeps its 0.25.
    EXPECT_TRUE(pad.setThumbstick(kElementRightThumbstick, NAN, 0.25f));
    EXPECT_TRUE(pad.setTrigger(kElementRightTrigger, -0.5f));
    EXPECT_TRUE(pad.setTrigger(kElementLeftTrigger, 7.0f));

    GCExtendedGamepadValues values;
    ASSERT_TRUE(pad.readExtendedGamepad(values));
    EXPECT_TRUE(values.isPressed(kElementDpadLeft));
    // The refused setThumbstick call on this button left its bit alone.
    EXPECT_FALSE(values.isPressed(kElementButtonA));
    EXPECT_EQ(values.mLeftThumbstickX, 1.0f);
    EXPECT_EQ(values.mLeftThumbstickY, -1.0f);
    EXPECT_EQ(values.mRightThumbstickX, 0.0f);
    EXPECT_EQ(values.mRightThumbstickY, 0.25f);
    EXPECT_EQ(values.mRightTrigger, 0.0f);
    EXPECT_EQ(values.mLeftTrigger, 1.0f);

    // Without the extended profile a read fails whatever the values are.
    VirtualController basic("Xbox One", "Remote", false);
    EXPECT_FALSE(basic.readExtendedGamepad(values));
}

// Every element's name must parse back to the same element, which also catches a name that appears
// twice in the table.
TEST(VirtualController, ElementNamesRoundTrip)
{
    for (uint32_t element = 0; element < kElementCount; ++element) {
        // Starts at a value no element has, so a parse that left it unset would show.
        GCElement parsed = kElementCount;
        ASSERT_TRUE(elementFromName(elementName(element), parsed)) << element;
        EXPECT_EQ(parsed, element);
    }
    GCElement parsed = kElementButtonA;
    // Names are matched by exact case.
    EXPECT_FALSE(elementFromName("buttona", parsed));
    EXPECT_FALSE(elementFromName(nullptr, parsed));
    // One past the last element gives an empty string, not null.
    EXPECT_STREQ(elementName(kElementCount), "");
}

// Both lookups fail because no placeholder has these names; the log records the request, not its
// success.
TEST(SymbolImages, LookupsAreLoggedOnlyWhileAsked)
{
    SymbolImage image;
    SymbolConfiguration configuration;
    // The table outlives a single test, so the starting state is set explicitly.
    setSymbolLookupLogging(false);
    EXPECT_FALSE(findSymbolImage("gamecontroller", configuration, image));
    setSymbolLookupLogging(true);
    EXPECT_FALSE(findSymbolImage("dpad", configuration, image));
    EXPECT_EQ(takeSymbolLookups(), std::vector<std::string>{"dpad"});
    // Taking the log empties it but leaves logging on.
    EXPECT_TRUE(takeSymbolLookups().empty());
    setSymbolLookupLogging(false);
}
