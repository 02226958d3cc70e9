// The reminder banner: what it shows, hides and keeps pending across
// reminders, clears, announcements and language changes, driven through the
// game and client event buses as the game raises them; and the reflected
// reminder type with its markup property holder.
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Client/Views/HUD/ReminderHelper.h"
#include "Common/Actions/HudActions.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using ReminderHelper::ReminderType;

// Steps of a case: a reminder, a clear, the announcement's start and end as
// the game raises them, a language change (the table's texts replaced
// first, so a re-read shows).
enum class Op { Show, Hide, Announce, Done, Language };
// Only Show and Hide read mType. It is signed so that a case can write -1, which run() casts to
// 4294967295, far outside the three types.
struct Step {
    Op mOp;
    int32_t mType = 0;
};

// Visible and active are separate: during an announcement the banner is hidden but stays active,
// and a new banner is active with nothing to show.
struct Expect {
    bool mbVisible;
    bool mbActive;
    // Bit per pending type.
    uint32_t mPending;
    // The icon type put last (-1: none) and its label.
    int32_t mIcon;
    // The label keeps its last text while the banner is hidden, so hidden cases may still expect
    // one.
    const char* mpLabel;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Case {
    const char* mpName;
    std::vector<Step> mSteps;
    Expect mExpect;
};

// Indexed by reminder type, as are the texts below and the banner's label keys; the three orders
// must agree.
const char* const kTexts[3] = {"Combat upgrades wait", "Fortune upgrades wait", "New artifacts"};
const char* const kOtherTexts[3] = {"Kampf", "Glueck", "Artefakte"};

// Taking a reference to an array of exactly three makes the compiler reject a list of another
// length. A second call loads the same keys into the same table, which is how a case changes the
// language.
void loadTexts(const char* const (&texts)[3])
{
    std::string data;
    for (uint32_t type = 0; type < 3; ++type)
        data += Kiv::Testing::stringsRecord(HUDPlayerReminder::kLabelKeys[type], texts[type]);
    ASSERT_TRUE(Kiv::Base::Localization::loadTable("reminders", data.data(), uint32_t(data.size()), false));
}

class ReminderTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        Kiv::Base::Localization::init();
        Kiv::Base::Localization::setDefaultTable("reminders");
        // The texts are in place before the banner is built, and TearDown destroys the banner
        // before it shuts localization down.
        loadTexts(kTexts);
        mpReminder = std::make_unique<HUDPlayerReminder>();
        mHarness.add(*mpReminder);
    }
    void TearDown() override
    {
        mpReminder->removeFromParent(false);
        mpReminder.reset();
        Kiv::Base::Localization::shutdown();
    }
    // Reminders are set and cleared by direct calls, while announcements and language changes
    // reach the banner only through its event subscriptions.
    void run(const Step& step)
    {
        switch (step.mOp) {
        case Op::Show: mpReminder->showReminder(uint32_t(step.mType)); break;
        case Op::Hide: mpReminder->hideReminder(uint32_t(step.mType)); break;
        case Op::Announce:
            // The casts fix the type of every argument: a bare nullptr would be passed as
            // nullptr_t and a bare 0 as int, not as the types written here.
            Kiv::Base::gGameEventBus.publish(kOnAnnouncement, uint32_t(7), (Kiv::Gameplay::CActor*)nullptr,
                                             (Kiv::Gameplay::CActor*)nullptr, int8_t(0), uint32_t(0), uint32_t(0),
                                             uint32_t(0), uint8_t(0));
            break;
        case Op::Done: Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onDoneAnnouncement")); break;
        case Op::Language:
            loadTexts(kOtherTexts);
            Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
            break;
        }
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    std::unique_ptr<HUDPlayerReminder> mpReminder;
};

// Pending types are bits: showing 1 and 2 gives 2 + 4 = 6, and hiding 2 leaves 2. That hide also
// turns the whole banner off, until the end of the next announcement brings it back for type 1,
// still with the icon and label of type 2. A language change goes through the pending types in
// rising order, so with 0 and 2 pending (1 + 4 = 5) type 2 is written last and its label stays.
const Case kCases[] = {
    {"StartsHiddenWithNothingPending", {}, {false, true, 0u, -1, ""}},
    {"AReminderShowsWithItsLabelAndIcon", {{Op::Show, 0}}, {true, true, 1u, 0, "Combat upgrades wait"}},
    {"AReminderDuringAnAnnouncementShowsWhenItEnds",
     {{Op::Announce}, {Op::Show, 1}},
     {false, true, 2u, 1, "Fortune upgrades wait"}},
    {"TheAnnouncementsEndShowsTheReminderRaisedDuringIt",
     {{Op::Announce}, {Op::Show, 1}, {Op::Done}},
     {true, true, 2u, 1, "Fortune upgrades wait"}},
    {"TheLastReminderSetsLabelAndIcon", {{Op::Show, 1}, {Op::Show, 2}}, {true, true, 6u, 2, "New artifacts"}},
    {"ClearingOnePendingTypeHidesTheWholeBanner",
     {{Op::Show, 1}, {Op::Show, 2}, {Op::Hide, 2}},
     {false, false, 2u, 2, "New artifacts"}},
    {"TheNextAnnouncementsEndShowsTheRestWithTheLastContent",
     {{Op::Show, 1}, {Op::Show, 2}, {Op::Hide, 2}, {Op::Announce}, {Op::Done}},
     {true, true, 2u, 2, "New artifacts"}},
    {"AnAnnouncementHidesTheBannerAndKeepsItActive",
     {{Op::Show, 0}, {Op::Announce}},
     {false, true, 1u, 0, "Combat upgrades wait"}},
    {"AnAnnouncementsEndWithNothingPendingShowsNothing", {{Op::Announce}, {Op::Done}}, {false, true, 0u, -1, ""}},
    {"ALanguageChangeRereadsThePendingTypesTheHighestLast",
     {{Op::Show, 2}, {Op::Show, 0}, {Op::Language}},
     {true, true, 5u, 2, "Artefakte"}},
    {"ALanguageChangeWithNothingPendingPutsNothing", {{Op::Language}}, {false, true, 0u, -1, ""}},
    {"ClearingATypeNotPendingChangesNothing", {{Op::Show, 1}, {Op::Hide, 0}}, {true, true, 2u, 1,
                                                                               "Fortune upgrades wait"}},
    {"TypesOutsideTheRangeShowNothing", {{Op::Show, 3}, {Op::Show, -1}}, {false, true, 0u, -1, ""}},
    {"TypesOutsideTheRangeClearNothing", {{Op::Show, 0}, {Op::Hide, 3}, {Op::Hide, -1}},
     {true, true, 1u, 0, "Combat upgrades wait"}},
};

// Checks only the state after the last step. Cases that differ by one final step, such as the
// announcement with and without its end, show together what that step changes.
TEST_P(ReminderTest, EndsInTheExpectedState)
{
    const Case& c = GetParam();
    for (const Step& step : c.mSteps)
        run(step);
    const Expect& e = c.mExpect;
    EXPECT_EQ(mpReminder->isVisible(), e.mbVisible);
    EXPECT_EQ(mpReminder->isActive(), e.mbActive);
    // Rebuilds the mask from the banner's per-type answers, so types 0 and 2 pending come out as
    // 5.
    uint32_t pending = 0;
    for (uint32_t type = 0; type < 3; ++type)
        pending |= mpReminder->isPending(type) ? 1u << type : 0u;
    EXPECT_EQ(pending, e.mPending);
    // Type 3 is the first value outside the range and must read as not pending, even after a case
    // has tried to show it.
    EXPECT_FALSE(mpReminder->isPending(3));
    EXPECT_EQ(mpReminder->shownIconType(), e.mIcon);
    EXPECT_EQ(mpReminder->shownLabel().str(), e.mpLabel);
}

INSTANTIATE_TEST_SUITE_P(Reminders, ReminderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.mpName; });

// The banner dies at the end of the inner block with a reminder still pending, so its destructor
// has to drop the subscriptions on both buses.
TEST(ReminderLifetimeTest, AGoneBannerHearsNoMoreEvents)
{
    Kiv::Testing::UiHarness harness{256, 128};
    {
        HUDPlayerReminder reminder;
        reminder.showReminder(0);
    }
    // A dangling subscription would reach freed memory here.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onDoneAnnouncement"));
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    // The event's entry is still found after its last subscriber has left. The count covers the
    // whole bus, so 0 also means that no banner of an earlier test is still subscribed.
    EXPECT_EQ(Kiv::Base::gGameEventBus.find(hashFnv1a("gameEvent_onDoneAnnouncement"))->mCount, 0u);
}

TEST(ReminderTypeTest, TheEnumerationIsRegisteredWithItsFourNames)
{
    const R::ITypeInfo* type = R::findDescriptorByName("Kiv::Solvane::ReminderHelper::ReminderType");
    ASSERT_NE(type, nullptr);
    // Looking the type up by name and by C++ type must give the same descriptor object, not two
    // equal ones.
    EXPECT_EQ(type, R::typeOf<ReminderType>());
    EXPECT_TRUE(type->isEnum());
    EXPECT_EQ(type->getSize(), 4u);
    // Compared by index, so the registration order counts as well as the values. MAX is registered
    // like the others, which makes four names for three usable types.
    const struct {
        const char* mpName;
        uint32_t mValue;
    } names[] = {{"COMBAT_UPGRADE", 0}, {"FORTUNE_UPGRADE", 1}, {"ARTIFACTS", 2}, {"MAX", 3}};
    ASSERT_EQ(type->getEnumValueCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(type->getEnumValues()[i].mName, names[i].mpName);
        EXPECT_EQ(type->getEnumValues()[i].mValue, names[i].mValue);
    }
    // Starts at 7 so that a construct() that wrote nothing would be noticed. The size check above
    // makes a uint32_t large enough for the value.
    uint32_t value = 7;
    type->construct(&value);
    EXPECT_EQ(value, 0u);
}

TEST(ReminderTypeTest, TheHolderIsAPropertyMadeWithTheDefaultValue)
{
    const char* name = "Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>";
    const R::ITypeInfo* type = R::findDescriptorByName(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, R::typeOf<Kiv::UI::UIMLProperty<ReminderType>>());
    EXPECT_TRUE(type->isClass());
    EXPECT_TRUE(type->isKindOf(R::typeOf<Kiv::UI::BaseProperty>()));
    EXPECT_EQ(type->getSize(), sizeof(Kiv::UI::UIMLProperty<ReminderType>));
    R::TypeFactory factory = R::findFactoryByName(name);
    ASSERT_NE(factory, nullptr);
    // The factory makes a new object that the caller owns; it is deleted below through its
    // concrete type.
    auto* holder = static_cast<Kiv::UI::UIMLProperty<ReminderType>*>(factory());
    EXPECT_EQ(holder->mValue, ReminderHelper::COMBAT_UPGRADE);
    delete holder;
}

TEST(ReminderTypeTest, AHolderCopiesOnlyFromAHolderOfTheSameType)
{
    Kiv::UI::UIMLProperty<ReminderType> target(ReminderHelper::FORTUNE_UPGRADE);
    const Kiv::UI::UIMLProperty<ReminderType> same(ReminderHelper::ARTIFACTS);
    // Holds 2, the same number as ARTIFACTS, and is still refused: the holder's type decides, not
    // whether the value would fit. A refused assign() returns false and leaves the target at
    // FORTUNE_UPGRADE.
    const Kiv::UI::UIMLProperty<uint32_t> number(2u);
    const Kiv::UI::UIMLProperty<int> other(0);
    EXPECT_FALSE(target.assign(number));
    EXPECT_FALSE(target.assign(other));
    EXPECT_EQ(target.mValue, ReminderHelper::FORTUNE_UPGRADE);
    EXPECT_TRUE(target.assign(same));
    EXPECT_EQ(target.mValue, ReminderHelper::ARTIFACTS);
}

} // namespace
} // namespace Kiv::Solvane
