// The review prompt's rule over the device's stored numbers: the first
// attempt, the seven days between prompts, the three prompts at most, a
// clock set back, kiosk mode and a system without the prompt.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/PromptForReviewManager.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivServices/DeviceServices.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/StoreKit/StoreReview.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/ProbedDevice.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace R = PromptForReviewManager;
using Kiv::Platform::SKStoreReviewController;

// A whole number of seconds, so the cast to uint64_t in the expectations drops nothing and the
// sums with the stored time come out exact.
constexpr double kNow = 1700000000.0;

class ReviewPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Platform::DeviceProfile::current().reset();
        SKStoreReviewController::reset();
        ASSERT_TRUE(SKStoreReviewController::setValue("storekit", "1"));
        // The version goes in after the profile's reset, which would otherwise be free to undo it,
        // and before the manager is created.
        useSystem("13.7");
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        R::create();
    }
    void TearDown() override
    {
        R::destroy();
        mpDevice.reset();
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        SKStoreReviewController::reset();
        Kiv::Platform::DeviceProfile::current().reset();
    }

    // Before 14.0 the request reaches the system at once.
    void useSystem(const char* version)
    {
        // The old device is dropped before the version changes and the new one is built after it,
        // so that no ProbedDevice spans two versions.
        mpDevice.reset();
        ASSERT_TRUE(Kiv::Platform::DeviceProfile::current().setValue("version", version));
        mpDevice = std::make_unique<Kiv::Testing::ProbedDevice>();
    }
    static void attempt() { Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_AttemptPromptForReview")); }
    // The fallback is 0, so a key that was never written and a stored 0 read alike.
    static uint64_t stored(const char* key) { return Kiv::Services::serviceGetStoredNumber(key, 0); }
    static size_t prompts() { return SKStoreReviewController::requests().size(); }
    // The stored defaults as raw bytes, to compare the file before and after an attempt. A file
    // that can't be opened gives an empty string.
    static std::string defaultsFile()
    {
        std::ifstream file(Kiv::Platform::NSUserDefaults::filePath(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::ScopedWallClock mWall{kNow};
    std::unique_ptr<Kiv::Testing::ProbedDevice> mpDevice;
};

TEST_F(ReviewPrompt, TheFirstAttemptPromptsAndTheNextWaitsMoreThanSevenDays)
{
    attempt();
    EXPECT_EQ(prompts(), 1u);
    EXPECT_EQ(stored(R::kShownTimeKey), uint64_t(kNow));
    EXPECT_EQ(stored(R::kShownCountKey), 1u);

    // 604800 is 7 * 86400. The limit itself still refuses, and the refusal must leave the stored
    // time alone: one second later the distance is 604801 and the second prompt comes.
    mWall.advance(604800.0);
    attempt();
    EXPECT_EQ(prompts(), 1u) << "exactly seven days later";
    mWall.advance(1.0);
    attempt();
    EXPECT_EQ(prompts(), 2u);
    EXPECT_EQ(stored(R::kShownTimeKey), uint64_t(kNow) + 604801u);
    EXPECT_EQ(stored(R::kShownCountKey), 2u);
}

TEST_F(ReviewPrompt, ThreePromptsAreTheMostAndAClockSetBackCountsAsLongAgo)
{
    // The stored time lies a day ahead of the clock, so now minus then is -86400. The count of 2
    // leaves room for exactly one more prompt.
    ASSERT_TRUE(Kiv::Services::serviceSetStoredNumber(R::kShownTimeKey, uint64_t(kNow) + 86400u));
    ASSERT_TRUE(Kiv::Services::serviceSetStoredNumber(R::kShownCountKey, 2));
    attempt();
    EXPECT_EQ(prompts(), 1u) << "a time in the future";
    EXPECT_EQ(stored(R::kShownCountKey), 3u);
    // Each step is 30 days, far past the seven, so only the count of 3 can hold these attempts
    // back.
    for (int week = 1; week <= 3; ++week) {
        mWall.advance(30.0 * 86400.0);
        attempt();
    }
    EXPECT_EQ(prompts(), 1u);
    EXPECT_EQ(stored(R::kShownCountKey), 3u);
}

TEST_F(ReviewPrompt, KioskModeReadsAndWritesNothing)
{
    // A prompt long ago: outside kiosk mode the attempt would prompt.
    ASSERT_TRUE(Kiv::Services::serviceSetStoredNumber(R::kShownTimeKey, 1000));
    ASSERT_TRUE(Kiv::Services::serviceSetStoredNumber(R::kShownCountKey, 1));
    mUser.use({"--kiosk"});
    ClientSettings::initKiosk();
    ASSERT_TRUE(ClientSettings::isKioskMode());
    const std::string before = defaultsFile();
    // Shows that the stored numbers have reached the file. Without this, two empty strings would
    // compare equal below and prove nothing.
    ASSERT_NE(before.find("ReviewDialogShownCount"), std::string::npos);
    attempt();
    // The direct call has to refuse as well, not just the path through the event.
    R::promptForReview();
    EXPECT_EQ(prompts(), 0u);
    EXPECT_EQ(defaultsFile(), before);
    // TearDown does not leave kiosk mode, so it ends here.
    ClientSettings::releaseKiosk();
    mUser.use({});
}

TEST_F(ReviewPrompt, WithoutTheSystemPromptNothingIsStoredAndTheNextAttemptTriesAgain)
{
    // The system review prompt first came with iOS 10.3, so 10.2 is just too old. Had the failed
    // attempt stored its time, the one after the change of version would fall within the seven
    // days.
    useSystem("10.2");
    attempt();
    EXPECT_EQ(stored(R::kShownTimeKey), 0u);
    EXPECT_EQ(stored(R::kShownCountKey), 0u);
    EXPECT_EQ(prompts(), 0u);
    useSystem("13.7");
    attempt();
    EXPECT_EQ(prompts(), 1u);
    EXPECT_EQ(stored(R::kShownCountKey), 1u);
}

// Once destroyed the manager hears the event no more.
TEST_F(ReviewPrompt, TheManagerListensBetweenCreateAndDestroy)
{
    R::destroy();
    attempt();
    EXPECT_EQ(prompts(), 0u);
    // A repeated create is allowed: one event still gives one prompt.
    R::create();
    R::create();
    attempt();
    EXPECT_EQ(prompts(), 1u);
}

} // namespace
} // namespace Kiv::Solvane
