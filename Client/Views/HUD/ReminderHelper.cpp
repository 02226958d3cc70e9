/*
 * Makes the reminder types known to reflection and turns a type into the name of its icon. The two
 * static descriptors are what the typeOf specialisations at the end return, and the converter
 * compares type addresses against those to decide how to read its source. Registration puts the
 * converter under the hash of its name.
 */
#include "Client/Views/HUD/ReminderHelper.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <algorithm>
#include <vector>

namespace Kiv::Solvane::ReminderHelper {
namespace {

namespace R = Kiv::RTTI;

void setupReminderType(R::TypeDescriptor* descriptor)
{
    descriptor->addEnumValue("COMBAT_UPGRADE", COMBAT_UPGRADE);
    descriptor->addEnumValue("FORTUNE_UPGRADE", FORTUNE_UPGRADE);
    descriptor->addEnumValue("ARTIFACTS", ARTIFACTS);
    // The count is a named value too, so a layout can name it, but it has no icon and the
    // converter refuses it.
    descriptor->addEnumValue("MAX", MAX);
    R::registerDescriptor(descriptor, &Kiv::UI::createZeroed<ReminderType>);
}

R::EnumDescriptor<ReminderType> sReminderType("Kiv::Solvane::ReminderHelper::ReminderType", &setupReminderType);
R::ClassDescriptor<Kiv::UI::UIMLProperty<ReminderType>> sReminderTypeProperty(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::ReminderHelper::ReminderType>", &Kiv::UI::setupPropertyHolder<ReminderType>);

} // namespace

const char* iconSource(uint32_t type)
{
    // Indexed by type: a type added before MAX without an icon here gets null, which the converter
    // reports as a failure.
    static const char* const kIcons[MAX] = {"HudImages:Reminder_CombatUpgrade", "HudImages:Reminder_FortuneUpgrade",
                                            "HudImages:Reminder_Artifacts"};
    return type < MAX ? kIcons[type] : nullptr;
}

bool convertToIconSource(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType,
                         void* target)
{
    if (targetType != R::typeOf<Kiv::Base::String>() || !source)
        return false;
    // 64 bits hold both source types unchanged: a signed -1 stays negative and an unsigned
    // 4294967295 stays above MAX, so both are refused.
    int64_t type = -1;
    if (sourceType == R::typeOf<ReminderType>() || sourceType == R::typeOf<uint32_t>())
        type = *static_cast<const uint32_t*>(source);
    else if (sourceType == R::typeOf<int32_t>())
        type = *static_cast<const int32_t*>(source);
    else
        return false;
    const char* icon = type >= 0 && type < MAX ? iconSource(uint32_t(type)) : nullptr;
    if (!icon)
        return false;
    *static_cast<Kiv::Base::String*>(target) = icon;
    return true;
}

void registerIconConverter()
{
    const uint32_t key = Kiv::Base::hashFnv1a(kIconConverterName);
    // One key can hold several converters, so the function's own address is looked for.
    const std::vector<Kiv::UI::Converter> present = Kiv::UI::UIMLTypeRegistry::get().findConverters(key);
    if (std::find(present.begin(), present.end(), &convertToIconSource) == present.end())
        Kiv::UI::registerKeyedConverter(key, &convertToIconSource);
}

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
