#pragma once
// The kinds of reminder the HUD's reminder banner shows, reflected so that a
// layout can bind an icon to one: the enumeration
// "Kiv::Solvane::ReminderHelper::ReminderType" (four names, 4 bytes,
// default 0) and its markup property holder
// "Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>", both
// built and registered before the program's entry.
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseProperty.h"

#include <cstdint>

namespace Kiv::Solvane::ReminderHelper {

enum ReminderType : uint32_t {
    COMBAT_UPGRADE = 0,
    FORTUNE_UPGRADE = 1,
    ARTIFACTS = 2,
    // The count.
    MAX = 3,
};

} // namespace Kiv::Solvane::ReminderHelper

namespace Kiv::RTTI {
class ITypeInfo;
template <> const ITypeInfo* typeOf<Kiv::Solvane::ReminderHelper::ReminderType>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>>();
} // namespace Kiv::RTTI
