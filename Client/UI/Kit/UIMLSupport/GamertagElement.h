#pragma once
// The markup element of the gamertag label (tag "Gamertag"): it makes the
// label in its parent, styles it as any label element does, and then
// always hands it the player handle "mPlayerHandle" (empty unless given),
// so the label's own decision to show or hide the handle overrides the
// layout's visibility. Afterwards the member's setter passes a new handle
// (converted to a wide text; a value that does not convert is refused).
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

class GamertagElement : public Kiv::UI::LabelElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The label's creator, the handle's setter, then the handle.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<Kiv::Base::WString> mPlayerHandle;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::GamertagElement>();
}
