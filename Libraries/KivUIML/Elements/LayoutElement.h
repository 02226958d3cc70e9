#pragma once
// The base of the box, grid and stack layouts.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class LayoutElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the two safe-area members, each after its run-time setter;
    // a setter changes its own flag on the item's layout and keeps the
    // other as the layout has it.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Writes the two safe-area members into the layout's options in one
    // update; the other options stay.
    virtual void applySafeArea(ViewController* view, Kiv::Composite::Layout* layout);

    UIMLProperty<bool> mRespectSafeArea{false};
    UIMLProperty<bool> mCollapseSafeArea{true};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement*>();
} // namespace Kiv::RTTI
