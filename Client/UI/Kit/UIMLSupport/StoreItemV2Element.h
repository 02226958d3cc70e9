#pragma once
// The markup element of a store item card (tag "StoreItemWidgetV2"). The
// card itself is the store screens' widget, which registers the element's
// creator at start-up (the kit does not link the screens); without it the
// element makes nothing. Applied to a new card, the element stores its six
// members into the card's fields, in order, without a refresh: the card
// shows them at its next refresh, which the store screens run. Afterwards
// a member's setter stores a value that follows a binding, again without a
// refresh; a value that does not convert is refused and the field kept.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

// The fields of a card that the element fills; the card implements them.
class StoreItemCardFields {
public:
    virtual ~StoreItemCardFields() = default;
    virtual void setItemName(const Kiv::Base::WString& text) = 0;
    virtual void setItemDescription(const Kiv::Base::WString& text) = 0;
    virtual void setItemCategory(const Kiv::Base::WString& text) = 0;
    virtual void setIconSource(const Kiv::Base::String& source) = 0;
    virtual void setLocked(const bool& on) = 0;
    virtual void setButtonTag(const Kiv::Base::String& tag) = 0;
};

class StoreItemV2Element : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Each member's setter, then the member.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout members, then the six values into the card.
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The card a node shows (the node of its view); null for another node.
    static StoreItemCardFields* cardOf(Kiv::Composite::Node* node);

    MarkupProperty<Kiv::Base::WString> mItemName;
    MarkupProperty<Kiv::Base::WString> mItemDescription;
    MarkupProperty<Kiv::Base::WString> mItemCategory;
    MarkupProperty<Kiv::Base::String> mIconSource;
    MarkupProperty<bool> mLocked{false};
    MarkupProperty<Kiv::Base::String> mTag;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::StoreItemV2Element>();
} // namespace Kiv::RTTI
