#pragma once
// The markup element of an artifact card (tag "ArtifactsWidget"). The card
// is the artifact screens' widget, which registers the element's creator at
// start-up (the kit does not link the screens); without it the element
// makes nothing. Applied to a new card, the element lets it lay out while
// hidden and pushes its fifteen members into it, each setter refreshing the
// card: icon, level, price, price state, locked, name, equip button,
// selected, badge, show badge, equip text, enabled, new, previously
// equipped; last the tag as the card's "ButtonTag", only while the card's
// document is loaded. Afterwards each member's setter (also "SetLevel" and
// the others) passes a bound value on; one that does not convert is refused
// and the card keeps its value. The element's own values never change.
#include "Client/UI/Kit/MarkupProperty.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

// What the element fills in a card; the card implements it.
class ArtifactCard {
public:
    virtual ~ArtifactCard() = default;
    virtual void setLevel(int32_t level) = 0;
    virtual void setPrice(int32_t price) = 0;
    virtual void setPriceState(ArtifactWidgetPriceState state) = 0;
    virtual void setLocked(bool on) = 0;
    virtual void setEquipButton(bool on) = 0;
    virtual void setArtifactSelected(bool on) = 0;
    virtual void setShowBadge(bool on) = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setNewArtifact(bool on) = 0;
    virtual void setPreviouslyEquipped(bool on) = 0;
    virtual void setUpgradeName(const Kiv::Base::WString& name) = 0;
    virtual void setEquipText(const Kiv::Base::WString& text) = 0;
    virtual void setUpgradeIcon(const Kiv::Base::String& icon) = 0;
    virtual void setBadge(const Kiv::Base::String& badge) = 0;
};

class ArtifactsElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Each member's setter, then the member.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<ArtifactWidgetPriceState> mPriceState{ArtifactWidgetPriceState(1)};
    MarkupProperty<Kiv::Base::WString> mUpgradeName;
    MarkupProperty<Kiv::Base::String> mUpgradeIcon;
    MarkupProperty<Kiv::Base::String> mTag;
    MarkupProperty<Kiv::Base::String> mBadge;
    MarkupProperty<Kiv::Base::WString> mEquipText;
    MarkupProperty<int32_t> mLevel{0};
    MarkupProperty<int32_t> mPrice{0};
    MarkupProperty<bool> mLocked{true};
    MarkupProperty<bool> mEquipButton{false};
    MarkupProperty<bool> mArtifactSelected{false};
    MarkupProperty<bool> mShowBadge{false};
    MarkupProperty<bool> mEnabled{false};
    MarkupProperty<bool> mNewArtifact{false};
    MarkupProperty<bool> mPreviouslyEquipped{false};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::ArtifactsElement>();
} // namespace Kiv::RTTI
