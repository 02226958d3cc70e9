#pragma once
// The markup element of an end-of-run item (tag "EndRunVictoryWidget").
// The item view is the end-of-run screens', which register the element's
// creator at start-up (the kit does not link the screens); without it the
// element makes nothing. Applied to a new item, the element hands it the
// icon size as the pair (mIconHeight, mIconWidth), which the view takes as
// width then height, and then the atlas, icon and name; the view falls
// back to its own icon and atlas for empty keys. The values are read once:
// the element has no setters.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

// What the item elements fill in an item view; the view implements it.
class ItemIconCard {
public:
    virtual ~ItemIconCard() = default;
    // The view's width and height.
    virtual void setItemIconSize(uint32_t width, uint32_t height) = 0;
    virtual void setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                         const Kiv::Base::WString& name) = 0;
};

// A markup size as a whole number: truncated, a negative value or NaN 0,
// and 4294967295 from 2^32 up.
uint32_t iconSizeFromMarkup(float value);

class EndRunVictoryElement : public Kiv::UI::LayoutNodeElement {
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
template <> const ITypeInfo* typeOf<Kiv::Solvane::EndRunVictoryElement>();
} // namespace Kiv::RTTI
