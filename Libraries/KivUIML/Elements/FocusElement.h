#pragma once
// A focus neighbour record of a layout node.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class FocusElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the four directions as plain text members, without setters.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The short form "left,up,right,down": the fields in text order go to
    // left, up, right and down; reading stops at the first empty field or
    // at the end, and spaces belong to the names. True for one to four
    // fields; false, nothing assigned, for an empty text, a leading comma
    // or a field longer than kMaxNameLength characters.
    bool setTextContent(const char* text) override;
    static constexpr size_t kMaxNameLength = 255;

    // The name, or path of names joined by "/", of the element that takes
    // the focus in each direction; empty for none.
    Kiv::Base::String mUp;
    Kiv::Base::String mDown;
    Kiv::Base::String mLeft;
    Kiv::Base::String mRight;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement*>();
} // namespace Kiv::RTTI
