#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include "KivBase/Text/WString.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

namespace Kiv::Solvane {

namespace R = Kiv::RTTI;

bool mayConvertIntoMember(const R::ITypeInfo* valueType, const void* value, const R::ITypeInfo* memberType,
                          uint32_t converterKey)
{
    if (!valueType || !value || !memberType)
        return true;
    if (converterKey != 0 && Kiv::UI::UIMLTypeRegistry::get().findKeyedConverter(converterKey))
        return true;
    if (valueType == R::typeOf<Kiv::Base::String>())
        return Kiv::UI::textReadsWhole(*static_cast<const Kiv::Base::String*>(value), memberType);
    if (valueType == R::typeOf<Kiv::Base::WString>()) {
        Kiv::Base::String narrow;
        static_cast<const Kiv::Base::WString*>(value)->toString(narrow);
        return Kiv::UI::textReadsWhole(narrow, memberType);
    }
    return true;
}

} // namespace Kiv::Solvane
