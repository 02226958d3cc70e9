#include "KivUI/Events/UIEventIds.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Events/EventId.h"
#include "UIEventIdsOtherSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using namespace Kiv::UI;

struct NamedId {
    const char* mpName;
    uint32_t mId;
};

const NamedId kPerSourceIds[] = {
    {"EVENT_NAVIGATION_WAS_POPPED", EVENT_NAVIGATION_WAS_POPPED},
    {"EVENT_NAVIGATION_WAS_PUSHED", EVENT_NAVIGATION_WAS_PUSHED},
    {"EVENT_NAVIGATION_WILL_POP", EVENT_NAVIGATION_WILL_POP},
    {"EVENT_DISMISS_NAVIGATION", EVENT_DISMISS_NAVIGATION},
    {"EVENT_DISMISS_ALL_NAVIGATION", EVENT_DISMISS_ALL_NAVIGATION},
    {"EVENT_VISIBILITY_CHANGED", EVENT_VISIBILITY_CHANGED},
    {"UI::EVENT_REQUEST_DISMISS_POPUP", EVENT_REQUEST_DISMISS_POPUP},
    {"UI::EVENT_POPUP_CLOSED", EVENT_POPUP_CLOSED},
};

TEST(UIEventIds, SelectHasTheDocumentedId)
{
    EXPECT_EQ(EVENT_SELECT, 16389153u);
    EXPECT_EQ(Kiv::Base::hashLookup2("UI::EVENT_SELECT", 16, 0x12345678u), 0x53FA13A1u);
}

// Every id equals the run-time rule of the composite layer over its name,
// lies in [128, 2^24 + 128) and no two names share an id.
TEST(UIEventIds, EveryIdFollowsTheRuleAtRunTime)
{
    std::set<uint32_t> seen;
    auto check = [&seen](const char* name, uint32_t id) {
        SCOPED_TRACE(name);
        const uint32_t length = uint32_t(std::strlen(name));
        EXPECT_EQ(id, (Kiv::Base::hashLookup2(name, length, Kiv::Base::kLookup2TypeSeed) & 0xFFFFFFu) + 128u);
        EXPECT_EQ(id, Kiv::Composite::eventIdFromName(name));
        EXPECT_GE(id, 128u);
        EXPECT_LT(id, (1u << 24) + 128u);
        EXPECT_TRUE(seen.insert(id).second);
    };
    for (const UIEventName& entry : kUIEventNames)
        check(entry.mpName, entry.mId);
    for (const NamedId& entry : kPerSourceIds)
        check(entry.mpName, entry.mId);
    EXPECT_EQ(seen.size(), 48u);
    EXPECT_STREQ(kUIEventNames[0].mpName, "UI::EVENT_FLICKABLE_LAYER_HORIZONTAL_MOVE");
    EXPECT_STREQ(kUIEventNames[kUIEventIdCount - 1].mpName, "UI::EVENT_KEYBOARD_BUTTON_RELEASED");
}

TEST(UIEventIds, CopiesEqualTheirIds)
{
    const NamedId copies[] = {
        {"UI::EVENT_SELECT", kSelectEventId},
        {"UI::EVENT_SCREEN", kScreenEventId},
        {"UI::EVENT_REQUEST_SHOW_TOOLTIP", kRequestShowTooltipEventId},
        {"UI::EVENT_REQUEST_HIDE_TOOLTIP", kRequestHideTooltipEventId},
        {"UI::EVENT_STYLE_STATE_ACTIVATED", kStyleStateActivatedEventId},
        {"UI::EVENT_GAMEPAD_BUTTON_TRIGGERED", kGamepadButtonTriggeredEventId},
        {"UI::EVENT_KEYBOARD_BUTTON_TRIGGERED", kKeyboardButtonTriggeredEventId},
    };
    for (const NamedId& copy : copies)
        EXPECT_EQ(copy.mId, Kiv::Composite::eventIdFromName(copy.mpName)) << copy.mpName;
}

TEST(UIEventIds, TwoSourcesHoldEqualPerSourceIdsInCopiesOfTheirOwn)
{
    const Kiv::UI::Testing::PerSourceIds other = Kiv::UI::Testing::perSourceIdsOfOtherSource();
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(other.mIds[i], kPerSourceIds[i].mId) << kPerSourceIds[i].mpName;
    EXPECT_EQ(*other.mpCopy, EVENT_NAVIGATION_WAS_POPPED);
}

TEST(UIEventIds, OtherConstants)
{
    EXPECT_EQ(kDefaultNameHash, 0x19DC307Eu);
    EXPECT_STREQ(kTabBarStyleName, "tabbar");
    EXPECT_FLOAT_EQ(kNarrowWideFactors.mFirst, 0.4f);
    EXPECT_FLOAT_EQ(kNarrowWideFactors.mSecond, 1.0f);
    EXPECT_FLOAT_EQ(kWideNarrowFactors.mFirst, 1.0f);
    EXPECT_FLOAT_EQ(kWideNarrowFactors.mSecond, 0.4f);
    for (void* word : kEmptyCallbackSlot.mWords)
        EXPECT_EQ(word, nullptr);
    EXPECT_EQ(gpInputDeviceImageCache, nullptr);
}

} // namespace
