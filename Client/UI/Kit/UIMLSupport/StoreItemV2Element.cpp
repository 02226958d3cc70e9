/*
 * Moves six markup values into the fields of a store item card, by two paths. At setup,
 * setupLayoutItem reads the members through the view and stores them all; later the setters
 * registered in declareMembers, each made from the setCardField template, store one value at a
 * time. Both paths find the card with cardOf and store nothing when the node shows none.
 */
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::String;
using Kiv::Base::WString;

// The setter of one card field: a value of the field's type as it is,
// another converted (one that does not read whole into a flag is refused).
template <class V, void (StoreItemCardFields::*Set)(const V&)>
bool setCardField(UI::BaseElement*, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value,
                  uint32_t converterKey)
{
    // The card is looked up again at each call, since no pointer to it is kept here. A null item
    // counts as having no card and is refused.
    StoreItemCardFields* card = item ? StoreItemV2Element::cardOf(item->getNode()) : nullptr;
    if (!card || !valueType || !value)
        return false;
    const R::ITypeInfo* memberType = R::typeOf<V>();
    if (memberType->isKindOf(valueType)) {
        (card->*Set)(*static_cast<const V*>(value));
        return true;
    }
    if (!mayConvertIntoMember(valueType, value, memberType, converterKey))
        return false;
    // The conversion writes into a local and not into the card, so one that fails partway cannot
    // leave a half-changed field. The card's setter runs only after success.
    V local = UI::memberStartValue<V>();
    if (!UI::assignPropertyValue(valueType, value, memberType, &local, converterKey))
        return false;
    (card->*Set)(local);
    return true;
}

GameElementPointerType<StoreItemV2Element> sStoreItemV2ElementPointerType("Kiv::Solvane::StoreItemV2Element*");
GameElementType<StoreItemV2Element, UI::LayoutNodeElement, &StoreItemV2Element::declareMembers>
    sStoreItemV2ElementType("Kiv::Solvane::StoreItemV2Element");

} // namespace

const R::ITypeInfo* StoreItemV2Element::getTypeInfo() const { return &sStoreItemV2ElementType; }

void StoreItemV2Element::declareMembers(R::TypeDescriptor* d)
{
    using E = StoreItemV2Element;
    using F = StoreItemCardFields;
    // The template accepts only setters that take a const V&, which is why even setLocked takes
    // its flag by reference.
    registerGameMember(d, &E::mItemName, "mItemName", &setCardField<WString, &F::setItemName>);
    registerGameMember(d, &E::mItemDescription, "mItemDescription", &setCardField<WString, &F::setItemDescription>);
    registerGameMember(d, &E::mItemCategory, "mItemCategory", &setCardField<WString, &F::setItemCategory>);
    registerGameMember(d, &E::mIconSource, "mIconSource", &setCardField<String, &F::setIconSource>);
    registerGameMember(d, &E::mLocked, "mLocked", &setCardField<bool, &F::setLocked>);
    registerGameMember(d, &E::mTag, "mTag", &setCardField<String, &F::setButtonTag>);
}

StoreItemCardFields* StoreItemV2Element::cardOf(C::Node* node)
{
    // Two conditions must hold: the node is a ControllerView, and its controller implements
    // StoreItemCardFields. A null node or controller also gives null, because dynamic_cast passes
    // null through.
    auto* view = dynamic_cast<UI::ControllerView*>(node);
    return view ? dynamic_cast<StoreItemCardFields*>(view->controller()) : nullptr;
}

void StoreItemV2Element::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // This runs before the card is looked up, so a node without a card still gets its layout
    // members.
    LayoutNodeElement::setupLayoutItem(view, node);
    StoreItemCardFields* card = cardOf(node);
    if (!card)
        return;
    card->setItemName(readMember(mItemName, view));
    card->setItemDescription(readMember(mItemDescription, view));
    card->setItemCategory(readMember(mItemCategory, view));
    card->setIconSource(readMember(mIconSource, view));
    card->setLocked(readMember(mLocked, view));
    card->setButtonTag(readMember(mTag, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::StoreItemV2Element>() { return &Kiv::Solvane::sStoreItemV2ElementType; }
} // namespace Kiv::RTTI
