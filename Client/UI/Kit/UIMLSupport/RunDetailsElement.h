#pragma once
// The markup element of a run details item (tag "RunDetailsWidget"), on
// the external element. The item view is the run details screens', which
// register the element's creator at start-up (the kit does not link the
// screens); that creator takes the place of the external element's own
// view, so "mSource" changes nothing. Applied to a new item, the element
// runs the external element's step (attributes beyond its members reach
// the item's layout as named values), then hands the item its icon size as
// the pair (mIconHeight, mIconWidth) and its atlas, icon and name; last,
// only when "mAcceptsFocus" came from an extension with a value, whether
// the item's node can take focus now. The values are read once: the
// element has no setters.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ExternalElement.h"

namespace Kiv::Solvane {

// What the element tells an item view of its focus; the view implements it.
class ItemFocusCard {
public:
    virtual ~ItemFocusCard() = default;
    virtual void setAcceptsFocus(bool on) = 0;
};

class RunDetailsElement : public Kiv::UI::ExternalElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<Kiv::Base::String> mIconKey;
    MarkupProperty<Kiv::Base::String> mAtlasKey;
    MarkupProperty<Kiv::Base::WString> mItemName;
    MarkupProperty<float> mIconHeight{0.0f};
    MarkupProperty<float> mIconWidth{0.0f};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::RunDetailsElement>();
} // namespace Kiv::RTTI
