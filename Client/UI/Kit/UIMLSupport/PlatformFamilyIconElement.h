#pragma once
// The markup element of a platform family icon (tag "PlatformFamilyIcon"):
// it makes the icon control in its parent, applies the image members (a
// source among them), then always sets the family "mPlatformFamily" (3, no
// family, unless given): a family 0-2 replaces the image with the family's
// icon from the control's style; 3 and above, or a control without a
// style, change nothing. Afterwards the member's setter sets a new family
// (by name or value; a value that does not convert is refused). The family
// enumeration and its holder are registered for markup here.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivGameplay/Client/ClientPlatformFamily.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

class PlatformFamilyIconElement : public Kiv::UI::ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The icon's creator, the family's setter, then the family.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<Kiv::Gameplay::ClientPlatformFamily> mPlatformFamily{Kiv::Gameplay::ClientPlatformFamily(3)};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::PlatformFamilyIconElement>();
template <> const ITypeInfo* typeOf<Kiv::Gameplay::ClientPlatformFamily>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Gameplay::ClientPlatformFamily>>();
} // namespace Kiv::RTTI
