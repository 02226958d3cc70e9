// The reminder banner over its shipped layout: the icon follows the waiting
// reminder's type through the "ReminderIcon" converter, and a type without
// an icon leaves the last one.
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Client/Views/HUD/ReminderHelper.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Kiv::Solvane {
namespace {

using ReminderHelper::ReminderType;

// Calls the converter directly with a source type, a pointer to the value, a target type and a
// pointer to the result, so no layout is needed here. The layout test further down pushes the same
// enum values through a real HUDPlayerReminder and reads the icon it changes.
TEST(ReminderIcon, EachTypeHasItsIconAndOtherValuesNone)
{
    // Each row hands over the address of an int32_t, whatever type mpType claims. The float row
    // therefore has to be refused by its type alone.
    const struct {
        const Kiv::RTTI::ITypeInfo* mpType;
        int32_t mValue;
        const char* mpIcon; // null: no conversion
    } cases[] = {
        {Kiv::RTTI::typeOf<ReminderType>(), 0, "HudImages:Reminder_CombatUpgrade"},
        {Kiv::RTTI::typeOf<ReminderType>(), 1, "HudImages:Reminder_FortuneUpgrade"},
        {Kiv::RTTI::typeOf<ReminderType>(), 2, "HudImages:Reminder_Artifacts"},
        {Kiv::RTTI::typeOf<ReminderType>(), 3, nullptr},
        {Kiv::RTTI::typeOf<int32_t>(), 2, "HudImages:Reminder_Artifacts"},
        {Kiv::RTTI::typeOf<int32_t>(), -1, nullptr},
        {Kiv::RTTI::typeOf<float>(), 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mValue));
        // The starting text shows whether a refused conversion wrote to its output: a false return
        // must leave "unchanged" in place.
        Kiv::Base::String out("unchanged");
        const bool converted =
            ReminderHelper::convertToIconSource(c.mpType, &c.mValue, Kiv::RTTI::typeOf<Kiv::Base::String>(), &out);
        EXPECT_EQ(converted, c.mpIcon != nullptr);
        EXPECT_EQ(out, c.mpIcon ? c.mpIcon : "unchanged");
    }
    // An int32_t source is accepted in the table and 0 has an icon, so the float target is what
    // makes this call fail.
    int32_t type = 0;
    float notText = 0.0f;
    EXPECT_FALSE(ReminderHelper::convertToIconSource(Kiv::RTTI::typeOf<int32_t>(), &type, Kiv::RTTI::typeOf<float>(),
                                                     &notText));
}

class ReminderIconLayoutTest : public Testing::HudMarkupTest {
protected:
    ReminderIconLayoutTest() : HudMarkupTest({"UI/Layouts/HUD/HUDPlayerReminder.xaml"}, {}) {}
};

TEST_F(ReminderIconLayoutTest, TheIconFollowsThePushedType)
{
    HUDPlayerReminder reminder;
    auto* icon = dynamic_cast<Kiv::UI::Image*>(reminder.findNamedNode(Kiv::Base::hashFnv1a("Icon")));
    ASSERT_NE(icon, nullptr);
    // The rows share one reminder and their order matters. MAX expects the Fortune image only
    // because the row before it set that.
    const struct {
        ReminderType mType;
        const char* mpImage;
    } cases[] = {{ReminderHelper::ARTIFACTS, "Reminder_Artifacts"},
                 {ReminderHelper::COMBAT_UPGRADE, "Reminder_CombatUpgrade"},
                 {ReminderHelper::FORTUNE_UPGRADE, "Reminder_FortuneUpgrade"},
                 // No icon: the last one stays.
                 {ReminderHelper::MAX, "Reminder_FortuneUpgrade"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mType));
        reminder.setValue(HUDPlayerReminder::kIconValue, &c.mType, Kiv::RTTI::typeOf<ReminderType>());
        EXPECT_EQ(icon->mImageName, c.mpImage);
        EXPECT_EQ(icon->mImagePath, "build://HudImages.atlas");
    }
}

} // namespace
} // namespace Kiv::Solvane
