#pragma once
// The type record of a markup element class: its name and its one base
// class, whose offset is measured on a real object (element classes are not
// standard-layout). Include only in files that declare element records:
//
//   ElementRecord<LabelElement, LayoutNodeElement> sLabelType("Kiv::UI::LabelElement");
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstdint>

namespace Kiv::UI {

template <class T, class Base>
class ElementRecord : public Kiv::RTTI::ClassDescriptor<T> {
public:
    explicit ElementRecord(const char* name) : Kiv::RTTI::ClassDescriptor<T>(name, &addBase) {}

private:
    static void addBase(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        descriptor->addBaseType(Kiv::RTTI::typeOf<Base>(), elementBaseOffset<T, Base>());
    }
};

} // namespace Kiv::UI
