#include "Client/Views/HUD/ReminderHelper.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"

namespace Kiv::Solvane::ReminderHelper {
namespace {

namespace R = Kiv::RTTI;

void setupReminderType(R::TypeDescriptor* descriptor)
{
    descriptor->addEnumValue("COMBAT_UPGRADE", COMBAT_UPGRADE);
    descriptor->addEnumValue("FORTUNE_UPGRADE", FORTUNE_UPGRADE);
    descriptor->addEnumValue("ARTIFACTS", ARTIFACTS);
    descriptor->addEnumValue("MAX", MAX);
    R::registerDescriptor(descriptor, &Kiv::UI::createZeroed<ReminderType>);
}

R::EnumDescriptor<ReminderType> sReminderType("Kiv::Solvane::ReminderHelper::ReminderType", &setupReminderType);
R::ClassDescriptor<Kiv::UI::UIMLProperty<ReminderType>> sReminderTypeProperty(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>", &Kiv::UI::setupPropertyHolder<ReminderType>);

} // namespace
} // namespace Kiv::Solvane::ReminderHelper

namespace Kiv::RTTI {

template <> const ITypeInfo* typeOf<Kiv::Solvane::ReminderHelper::ReminderType>()
{
    return &Kiv::Solvane::ReminderHelper::sReminderType;
}

template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>>()
{
    return &Kiv::Solvane::ReminderHelper::sReminderTypeProperty;
}

} // namespace Kiv::RTTI
