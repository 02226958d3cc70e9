/*
 * Ties the platform family icon control to markup. Static type objects describe the element, its
 * pointer, the family enumeration and its holder, and the typeOf specialisations at the end hand
 * out those same objects. A family reaches the control through one function, setFamily, both when
 * a new node is set up and when the registered member setter runs.
 */
#include "Client/UI/Kit/UIMLSupport/PlatformFamilyIconElement.h"

#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivGameplay/Client/ClientPlatform.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Gameplay::ClientPlatformFamily;

// The member's default, 3, has no name in this table.
constexpr GameEnumerator kFamilies[] = {{"XBOX", 0}, {"PLAYSTATION", 1}, {"OTHER", 2}};

GameElementPointerType<PlatformFamilyIconElement> sPlatformFamilyIconElementPointerType(
    "Kiv::Solvane::PlatformFamilyIconElement*");
GameElementType<PlatformFamilyIconElement, UI::ImageElement, &PlatformFamilyIconElement::declareMembers>
    sPlatformFamilyIconElementType("Kiv::Solvane::PlatformFamilyIconElement");
GameEnumType<ClientPlatformFamily, kFamilies> sFamilyType("Kiv::Gameplay::ClientPlatformFamily");
GameEnumHolderType<ClientPlatformFamily> sFamilyHolderType("Kiv::UI::UIMLProperty<Kiv::Gameplay::ClientPlatformFamily>");

void setFamily(PlatformFamilyIcon& icon, const ClientPlatformFamily& family)
{
    // The style comes from the control itself, so a family set later is matched with the style the
    // control has at that moment.
    Kiv::Gameplay::setPlatformFamilyIcon(icon, icon.currentIconStyle(), int32_t(family));
}

} // namespace

const R::ITypeInfo* PlatformFamilyIconElement::getTypeInfo() const { return &sPlatformFamilyIconElementType; }

void PlatformFamilyIconElement::declareMembers(R::TypeDescriptor* descriptor)
{
    registerGameNodeCreator<PlatformFamilyIcon>(descriptor);
    registerGameMember(descriptor, &PlatformFamilyIconElement::mPlatformFamily, "mPlatformFamily",
                       &setGameMember<PlatformFamilyIcon, ClientPlatformFamily, &setFamily>);
}

// The base step must come first: a family can replace the image, and in the other order the
// markup's own source would cover the family icon. A node that is not a PlatformFamilyIcon gets
// the image members only.
void PlatformFamilyIconElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // 1. The image members.
    ImageElement::setupLayoutItem(view, node);
    // 2-3. The family, always and last.
    if (auto* icon = dynamic_cast<PlatformFamilyIcon*>(node))
        setFamily(*icon, readMember(mPlatformFamily, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::PlatformFamilyIconElement>()
{
    return &Kiv::Solvane::sPlatformFamilyIconElementType;
}
template <> const ITypeInfo* typeOf<Kiv::Gameplay::ClientPlatformFamily>() { return &Kiv::Solvane::sFamilyType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Gameplay::ClientPlatformFamily>>()
{
    return &Kiv::Solvane::sFamilyHolderType;
}
} // namespace Kiv::RTTI
