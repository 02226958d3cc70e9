#pragma once
// The kinds of reminder the HUD's reminder banner shows, reflected so that a
// layout can bind an icon to one: the enumeration
// "Kiv::Solvane::ReminderHelper::ReminderType" (four names, 4 bytes,
// default 0) and its markup property holder
// "Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>", both
// built and registered before the program's entry. The markup converter
// "ReminderIcon" turns a reminder type into the image source of its icon,
// so a layout's image binds its source to the type; the banner registers
// it.
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseProperty.h"

#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::Solvane::ReminderHelper {

enum ReminderType : uint32_t {
    COMBAT_UPGRADE = 0,
    FORTUNE_UPGRADE = 1,
    ARTIFACTS = 2,
    // The count.
    MAX = 3,
};

// The icon of each reminder type ("HudImages:Reminder_..."); null for a
// type outside 0..2.
const char* iconSource(uint32_t type);

// The markup converter "ReminderIcon": a reminder type (or a 32-bit
// integer) into the text of its icon's source; false for another type of
// either side or a type outside 0..2.
constexpr const char* kIconConverterName = "ReminderIcon";
bool convertToIconSource(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                         const Kiv::RTTI::ITypeInfo* targetType, void* target);
// Enters the converter into the markup's type registry; a second call
// changes nothing. The reminder banner calls it before loading its layout.
void registerIconConverter();

} // namespace Kiv::Solvane::ReminderHelper

namespace Kiv::RTTI {
class ITypeInfo;
template <> const ITypeInfo* typeOf<Kiv::Solvane::ReminderHelper::ReminderType>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>>();
} // namespace Kiv::RTTI
