/*
 * Ties the upgrade station element's markup members to a button seen only through the
 * UpgradeStationCard interface. The member table pairs each property with a setter that forwards a
 * later value, while the set-up step reads the same properties once and fills a new button. Both
 * routes end in the same card setters, so a new property needs a line in each. The descriptor
 * objects near the top are what getTypeInfo and typeOf hand out.
 */
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::String;
using F = UpgradeStationCard;

GameElementPointerType<UpgradeStationElement> sUpgradeStationElementPointerType(
    "Kiv::Solvane::UpgradeStationElement*");
GameElementType<UpgradeStationElement, UI::LayoutNodeElement, &UpgradeStationElement::declareMembers>
    sUpgradeStationElementType("Kiv::Solvane::UpgradeStationElement");

} // namespace

const R::ITypeInfo* UpgradeStationElement::getTypeInfo() const { return &sUpgradeStationElementType; }

void UpgradeStationElement::declareMembers(R::TypeDescriptor* d)
{
    using E = UpgradeStationElement;
    // The creator is the screens' (the button is theirs).
    registerGameMember(d, &E::mState, "mState", &setCardField<F, UpgradeStationWidgetState, &F::setState>);
    registerGameMember(d, &E::mCurrencyState, "mCurrencyState",
                       &setCardField<F, UpgradeStationWidgetCurrencyState, &F::setCurrencyState>);
    registerGameMember(d, &E::mLevel, "mLevel", &setCardField<F, int32_t, &F::setLevel>);
    registerGameMember(d, &E::mPrice, "mPrice", &setCardField<F, int32_t, &F::setPrice>);
    registerGameMember(d, &E::mShowBadge, "mShowBadge", &setCardField<F, bool, &F::setShowBadge>);
    registerGameMember(d, &E::mUpgradeIcon, "mUpgradeIcon", &setCardField<F, String, &F::setIcon>);
    registerGameMember(d, &E::mBadge, "mBadge", &setCardField<F, String, &F::setBadge>);
    registerGameMember(d, &E::mPriceState, "mPriceState", &setCardField<F, bool, &F::setPriceState>);
    registerGameMember(d, &E::mTag, "mTag", &setCardButtonTag);
}

void UpgradeStationElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    // Set after the base set-up, so that a value the base applied from the layout does not
    // override it.
    node->setLayoutOption(true);
    // A node that yields no UpgradeStationCard keeps the base set-up and the layout option but
    // gets none of the values below, nor the tag.
    UpgradeStationCard* card = cardOf<UpgradeStationCard>(node);
    if (!card)
        return;
    card->setState(readMember(mState, view));
    card->setCurrencyState(readMember(mCurrencyState, view));
    card->setIcon(readMember(mUpgradeIcon, view));
    card->setLevel(readMember(mLevel, view));
    card->setPrice(readMember(mPrice, view));
    card->setPriceState(readMember(mPriceState, view));
    card->setBadge(readMember(mBadge, view));
    // Follows setBadge, so the badge is already in place when the switch that shows it arrives.
    card->setShowBadge(readMember(mShowBadge, view));
    // UpgradeStationCard has no tag setter, so the tag goes through the node's controller, which
    // takes a second lookup.
    if (UI::ViewController* controller = cardOf<UI::ViewController>(node))
        publishButtonTag(*controller, readMember(mTag, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationElement>()
{
    return &Kiv::Solvane::sUpgradeStationElementType;
}
} // namespace Kiv::RTTI
