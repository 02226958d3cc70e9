/*
 * Holds the parts of the element frame that need no template. One function decides whether a
 * pushed value may be converted, another places a card's view in the tree, and two more carry a
 * button tag from markup to a card's layout. The setters in the header call the first before
 * converting, so a refused text leaves the widget untouched.
 */
#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include "KivBase/Text/WString.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace R = Kiv::RTTI;

bool mayConvertIntoMember(const R::ITypeInfo* valueType, const void* value, const R::ITypeInfo* memberType,
                          uint32_t converterKey)
{
    // With a piece missing there is no text to judge, so the decision is left to the caller's own
    // checks and conversion.
    if (!valueType || !value || !memberType)
        return true;
    // Key 0 names no converter. A key that is not found falls through to the whole-text test
    // below.
    if (converterKey != 0 && Kiv::UI::UIMLTypeRegistry::get().findKeyedConverter(converterKey))
        return true;
    if (valueType == R::typeOf<Kiv::Base::String>())
        return Kiv::UI::textReadsWhole(*static_cast<const Kiv::Base::String*>(value), memberType);
    if (valueType == R::typeOf<Kiv::Base::WString>()) {
        // textReadsWhole is given narrow text, so a wide value is converted first and judged by
        // the same rule.
        Kiv::Base::String narrow;
        static_cast<const Kiv::Base::WString*>(value)->toString(narrow);
        return Kiv::UI::textReadsWhole(narrow, memberType);
    }
    return true;
}

Kiv::Composite::LayoutItem* placeCard(Kiv::UI::ViewController* card, Kiv::UI::ViewController* view,
                                      Kiv::UI::LayoutNodeElement* element, Kiv::UI::BaseElement* parent,
                                      Kiv::Composite::LayoutItem* parentItem)
{
    if (!card) {
        Kiv::UI::logChildNotAdded(element, parent);
        return nullptr;
    }
    Kiv::UI::ControllerView* node = card->getView();
    node->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    // The view frees the card once it belongs to the tree.
    card->giveToView();
    // A null parent takes the same path as a parent that refuses the node.
    Kiv::Composite::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, element) : nullptr;
    if (!item) {
        Kiv::UI::logChildNotAdded(element, parent);
        // The view already holds the card here, so deleting the node is enough; deleting the card
        // as well would free it twice.
        Kiv::Composite::deleteNode(node);
        return nullptr;
    }
    element->setupLayoutItem(view, node);
    return item;
}

bool publishButtonTag(Kiv::UI::ViewController& card, const Kiv::Base::String& tag)
{
    if (!card.document())
        return false;
    card.setValue("ButtonTag", &tag, R::typeOf<Kiv::Base::String>());
    return true;
}

bool setCardButtonTag(Kiv::UI::BaseElement*, Kiv::Composite::LayoutItem* item, const R::ITypeInfo* valueType,
                      const void* value, uint32_t converterKey)
{
    Kiv::UI::ViewController* card = item ? cardOf<Kiv::UI::ViewController>(item->getNode()) : nullptr;
    if (!card || !valueType || !value)
        return false;
    Kiv::Base::String tag;
    // A text is copied as it stands and the converter key is not consulted; other types go through
    // the conversion.
    if (R::typeOf<Kiv::Base::String>()->isKindOf(valueType))
        tag = *static_cast<const Kiv::Base::String*>(value);
    else if (!Kiv::UI::assignPropertyValue(valueType, value, R::typeOf<Kiv::Base::String>(), &tag, converterKey))
        return false;
    publishButtonTag(*card, tag);
    return true;
}

} // namespace Kiv::Solvane
