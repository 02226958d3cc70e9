/*
 * Carries the values of a run details item from markup to the view that a node shows. The members
 * are registered without setters, so setupLayoutItem is the one place here that passes them on. It
 * reaches the view through two interfaces, ItemIconCard for size and content and ItemFocusCard for
 * focus, each looked up from the node.
 */
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"

#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivUIML/Core/MarkupExtension.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

GameElementPointerType<RunDetailsElement> sRunDetailsElementPointerType("Kiv::Solvane::RunDetailsElement*");
GameElementType<RunDetailsElement, UI::ExternalElement, &RunDetailsElement::declareMembers> sRunDetailsElementType(
    "Kiv::Solvane::RunDetailsElement");

} // namespace

const R::ITypeInfo* RunDetailsElement::getTypeInfo() const { return &sRunDetailsElementType; }

void RunDetailsElement::declareMembers(R::TypeDescriptor* d)
{
    using E = RunDetailsElement;
    // The creator is the screens' (the item view is theirs).
    registerGameMember(d, &E::mIconKey, "mIconKey");
    registerGameMember(d, &E::mAtlasKey, "mAtlasKey");
    registerGameMember(d, &E::mItemName, "mItemName");
    registerGameMember(d, &E::mIconHeight, "mIconHeight");
    registerGameMember(d, &E::mIconWidth, "mIconWidth");
}

void RunDetailsElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // 1. The external element's step, with the extra attributes.
    ExternalElement::setupLayoutItem(view, node);
    // A node without an ItemIconCard ends the setup here, so its focus is not passed on either.
    ItemIconCard* card = cardOf<ItemIconCard>(node);
    if (!card)
        return;
    // 2. The icon size, the height first as the view reads it.
    card->setItemIconSize(iconSizeFromMarkup(readMember(mIconHeight, view)),
                          iconSizeFromMarkup(readMember(mIconWidth, view)));
    // 3. The content.
    card->setItem(readMember(mAtlasKey, view), readMember(mIconKey, view), readMember(mItemName, view));
    // 4. The focus, only for a value an extension yields.
    const UI::MarkupExtension* focus = mAcceptsFocus.expression();
    // The evaluation only decides whether the card is told about focus at all. What it is told
    // comes from the node's state below.
    bool yielded = false;
    if (!focus || dynamic_cast<const UI::LiteralExtension*>(focus) ||
        !focus->evaluate(view, &yielded, R::typeOf<bool>()))
        return;
    if (auto* focusCard = cardOf<ItemFocusCard>(node)) {
        // One of the two focus flags is enough, but the node must also be visible and active: a
        // hidden node with kNodeAcceptsFocus gives false.
        const bool focusable = node->isVisible() && node->isActive() &&
                               (node->hasByteFlag(C::kNodeAcceptsFocus) || node->hasByteFlag(C::kNodePrefersFocus));
        focusCard->setAcceptsFocus(focusable);
    }
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::RunDetailsElement>() { return &Kiv::Solvane::sRunDetailsElementType; }
} // namespace Kiv::RTTI
