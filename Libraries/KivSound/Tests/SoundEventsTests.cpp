// The headless sound layer: starts are recorded as given, the five declared
// global parameters keep the last value any event set, other parameters
// stay with their event, and an empty path starts nothing.
#include "KivSound/SoundLayer.h"

#include <gtest/gtest.h>

using namespace Kiv::Sound;

// The layer keeps its started events and global parameters outside the fixture, so each test has
// to begin and end by emptying both.
class SoundEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearStartedEvents();
        resetGlobalParameters();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SoundEventsTest, StartsAreRecordedWithParametersAndAnchoring)
{
    // The last argument comes back as mbFollowing: true for the first start, false for the second.
    EXPECT_TRUE(startEvent("event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Light", {{"Intensity", 0.5f}}, true));
    EXPECT_TRUE(startEvent("event:/DEBUG/BEEPS/DEBUG_EVENT", {}, false));
    // A fatal check, because the lines below index the list and would read past its end if a start
    // were missing.
    ASSERT_EQ(startedEvents().size(), 2u);
    EXPECT_EQ(startedEvents()[0].mPath, "event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Light");
    ASSERT_EQ(startedEvents()[0].mParameters.size(), 1u);
    EXPECT_EQ(startedEvents()[0].mParameters[0].mName, "Intensity");
    EXPECT_FLOAT_EQ(startedEvents()[0].mParameters[0].mValue, 0.5f);
    EXPECT_TRUE(startedEvents()[0].mbFollowing);
    EXPECT_FALSE(startedEvents()[1].mbFollowing);
}

TEST_F(SoundEventsTest, GlobalParametersKeepTheLastValueAndOthersStayLocal)
{
    struct Case {
        const char* mpName;
        bool mbGlobal;
    };
    const Case cases[] = {
        {"PARAM_PRIMARY_GLOBAL", true},  {"PARAM_STRIKE_GLOBAL", true},
        {"PARAM_TOOL_GLOBAL", true},     {"PARAM_SPECIAL_GLOBAL", true},
        {"PARAM_DASH_GLOBAL", true},     {"Intensity", false},
        {"param_primary_global", false}, {"", false},
    };
    // Each pass sends a different number, 1 for the first name up to 8 for the empty one, so a
    // value left by an earlier pass cannot satisfy a later check.
    float value = 1.0f;
    for (const Case& c : cases) {
        EXPECT_EQ(isGlobalParameter(c.mpName), c.mbGlobal) << c.mpName;
        startEvent(kGlobalParameterEvent, {{c.mpName, value}}, false);
        // A name that is not global reads back as 0 even though an event has just carried it. The
        // lower case spelling shows that names match by case.
        EXPECT_FLOAT_EQ(globalParameter(c.mpName), c.mbGlobal ? value : 0.0f) << c.mpName;
        value += 1.0f;
    }
    startEvent(kGlobalParameterEvent, {{"PARAM_PRIMARY_GLOBAL", 2.0f}}, false);
    EXPECT_FLOAT_EQ(globalParameter("PARAM_PRIMARY_GLOBAL"), 2.0f);
    // The 2 comes from the second pass of the loop.
    EXPECT_FLOAT_EQ(globalParameter("PARAM_STRIKE_GLOBAL"), 2.0f) << "another global keeps its own value";
}

TEST_F(SoundEventsTest, AnEmptyPathStartsNothingAndSetsNothing)
{
    // The event carries a declared global on purpose: a refused start must also leave its
    // parameters unapplied, so the value still reads 0 below.
    EXPECT_FALSE(startEvent("", {{"PARAM_DASH_GLOBAL", 5.0f}}, false));
    EXPECT_FALSE(startEvent(nullptr, {{"PARAM_DASH_GLOBAL", 5.0f}}, false));
    EXPECT_TRUE(startedEvents().empty());
    EXPECT_FLOAT_EQ(globalParameter("PARAM_DASH_GLOBAL"), 0.0f);
}
