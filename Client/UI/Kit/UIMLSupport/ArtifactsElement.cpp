/*
 * Feeds an ArtifactCard from markup in two ways that have to stay in step. setupLayoutItem pushes
 * the current value of each member when a node is set up, while declareMembers registers beside
 * each member the setter for values that arrive later. A new member therefore needs a line in both
 * methods. The tag is the exception on both paths, as it does not go through the ArtifactCard
 * interface.
 */
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::String;
using Kiv::Base::WString;

GameElementPointerType<ArtifactsElement> sArtifactsElementPointerType("Kiv::Solvane::ArtifactsElement*");
// Both getTypeInfo and typeOf return this one object, so the two lookups give the same address.
GameElementType<ArtifactsElement, UI::LayoutNodeElement, &ArtifactsElement::declareMembers> sArtifactsElementType(
    "Kiv::Solvane::ArtifactsElement");

using F = ArtifactCard;

} // namespace

const R::ITypeInfo* ArtifactsElement::getTypeInfo() const { return &sArtifactsElementType; }

void ArtifactsElement::declareMembers(R::TypeDescriptor* d)
{
    using E = ArtifactsElement;
    // The creator is the screens' (the card is theirs).
    registerGameMember(d, &E::mLevel, "mLevel", &setCardField<F, int32_t, &F::setLevel>);
    // The template arguments name the value type and the card method that takes it, so a change to
    // a parameter in ArtifactCard has to be repeated here.
    registerGameMember(d, &E::mPrice, "mPrice", &setCardField<F, int32_t, &F::setPrice>);
    registerGameMember(d, &E::mLocked, "mLocked", &setCardField<F, bool, &F::setLocked>);
    registerGameMember(d, &E::mEquipButton, "mEquipButton", &setCardField<F, bool, &F::setEquipButton>);
    registerGameMember(d, &E::mArtifactSelected, "mArtifactSelected",
                       &setCardField<F, bool, &F::setArtifactSelected>);
    registerGameMember(d, &E::mShowBadge, "mShowBadge", &setCardField<F, bool, &F::setShowBadge>);
    registerGameMember(d, &E::mEnabled, "mEnabled", &setCardField<F, bool, &F::setEnabled>);
    registerGameMember(d, &E::mNewArtifact, "mNewArtifact", &setCardField<F, bool, &F::setNewArtifact>);
    registerGameMember(d, &E::mPreviouslyEquipped, "mPreviouslyEquipped",
                       &setCardField<F, bool, &F::setPreviouslyEquipped>);
    registerGameMember(d, &E::mUpgradeName, "mUpgradeName", &setCardField<F, WString, &F::setUpgradeName>);
    registerGameMember(d, &E::mEquipText, "mEquipText", &setCardField<F, WString, &F::setEquipText>);
    registerGameMember(d, &E::mUpgradeIcon, "mUpgradeIcon", &setCardField<F, String, &F::setUpgradeIcon>);
    registerGameMember(d, &E::mBadge, "mBadge", &setCardField<F, String, &F::setBadge>);
    registerGameMember(d, &E::mPriceState, "mPriceState",
                       &setCardField<F, ArtifactWidgetPriceState, &F::setPriceState>);
    // ArtifactCard has no method for the tag, so it gets a setter of its own in place of
    // setCardField.
    registerGameMember(d, &E::mTag, "mTag", &setCardButtonTag);
}

void ArtifactsElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    // Set before the card is looked up, so the node gets the option even when it turns out not to
    // be a card.
    node->setLayoutOption(true);
    ArtifactCard* card = cardOf<ArtifactCard>(node);
    if (!card)
        return;
    card->setUpgradeIcon(readMember(mUpgradeIcon, view));
    card->setLevel(readMember(mLevel, view));
    card->setPrice(readMember(mPrice, view));
    card->setPriceState(readMember(mPriceState, view));
    // mLocked is the one flag that starts as true, so an element that does not set it gives a
    // locked card.
    card->setLocked(readMember(mLocked, view));
    card->setUpgradeName(readMember(mUpgradeName, view));
    card->setEquipButton(readMember(mEquipButton, view));
    card->setArtifactSelected(readMember(mArtifactSelected, view));
    card->setBadge(readMember(mBadge, view));
    card->setShowBadge(readMember(mShowBadge, view));
    card->setEquipText(readMember(mEquipText, view));
    card->setEnabled(readMember(mEnabled, view));
    card->setNewArtifact(readMember(mNewArtifact, view));
    card->setPreviouslyEquipped(readMember(mPreviouslyEquipped, view));
    // The same node is looked up again as a ViewController, which publishButtonTag takes. Without
    // one only the tag is left out; the fourteen values above are already in the card.
    if (UI::ViewController* controller = cardOf<UI::ViewController>(node))
        publishButtonTag(*controller, readMember(mTag, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::ArtifactsElement>() { return &Kiv::Solvane::sArtifactsElementType; }
} // namespace Kiv::RTTI
