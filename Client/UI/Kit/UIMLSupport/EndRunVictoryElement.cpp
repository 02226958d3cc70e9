/*
 * Registers a markup element with the reflection system and, when a layout is built, pushes its
 * values into an item view. The two static descriptors tie the class name to its factory and to
 * declareMembers, which lists the members markup may fill. setupLayoutItem then applies the base
 * layout first, finds the card behind the node, and passes on size and item.
 */
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include <cmath>

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

GameElementPointerType<EndRunVictoryElement> sEndRunVictoryElementPointerType("Kiv::Solvane::EndRunVictoryElement*");
GameElementType<EndRunVictoryElement, UI::LayoutNodeElement, &EndRunVictoryElement::declareMembers>
    sEndRunVictoryElementType("Kiv::Solvane::EndRunVictoryElement");

} // namespace

uint32_t iconSizeFromMarkup(float value)
{
    // Both tests come before the cast, since converting NaN or an out-of-range float to an
    // unsigned integer is undefined. -3.5 gives 0 and 64.9 gives 64.
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 4294967296.0f)
        return UINT32_MAX;
    return uint32_t(value);
}

const R::ITypeInfo* EndRunVictoryElement::getTypeInfo() const { return &sEndRunVictoryElementType; }

void EndRunVictoryElement::declareMembers(R::TypeDescriptor* d)
{
    using E = EndRunVictoryElement;
    // The creator is the screens' (the item view is theirs).
    registerGameMember(d, &E::mIconKey, "mIconKey");
    registerGameMember(d, &E::mAtlasKey, "mAtlasKey");
    registerGameMember(d, &E::mItemName, "mItemName");
    registerGameMember(d, &E::mIconHeight, "mIconHeight");
    registerGameMember(d, &E::mIconWidth, "mIconWidth");
}

void EndRunVictoryElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    ItemIconCard* card = cardOf<ItemIconCard>(node);
    // A node that is not a controller view, or whose controller is no ItemIconCard, keeps just the
    // layout members.
    if (!card)
        return;
    // The height goes first: the view reads it as its width.
    card->setItemIconSize(iconSizeFromMarkup(readMember(mIconHeight, view)),
                          iconSizeFromMarkup(readMember(mIconWidth, view)));
    card->setItem(readMember(mAtlasKey, view), readMember(mIconKey, view), readMember(mItemName, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::EndRunVictoryElement>()
{
    return &Kiv::Solvane::sEndRunVictoryElementType;
}
} // namespace Kiv::RTTI
