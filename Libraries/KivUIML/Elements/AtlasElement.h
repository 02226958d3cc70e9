#pragma once
// A texture atlas a document keeps loaded: its path ("mPath", also the
// tag's text), used as written. It makes no scene object of its own; an
// atlas cache loads it.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class AtlasElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // "mPath" takes the tag's text.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;
    // "mPath", a plain member without a setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mPath;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement*>();
} // namespace Kiv::RTTI
