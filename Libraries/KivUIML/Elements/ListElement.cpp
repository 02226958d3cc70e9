#include "KivUIML/Elements/ListElement.h"

#include "KivComposite/Layout/Layout.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ListItemElement.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <iterator>
#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

const char* const kListStates[] = {"ENABLED", "DISABLED"};

List* listOf(C::LayoutItem* item) { return item ? dynamic_cast<List*>(item->getNode()) : nullptr; }

} // namespace

void readListPadding(const StyleElement& style, const char* stateName, ListPadding& padding, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const std::pair<const char*, uint32_t*> fields[] = {
        {"Padding", &padding.mPadding},         {"PaddingLeft", &padding.mPaddingLeft},
        {"PaddingRight", &padding.mPaddingRight}, {"PaddingTop", &padding.mPaddingTop},
        {"PaddingBottom", &padding.mPaddingBottom}};
    for (const auto& [key, field] : fields)
        readStyleValue(style, stateName, (base + key).c_str(), R::typeOf<uint32_t>(), field);
}

void ListElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = ListElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<List>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mEnabled), "mEnabled");
    addMember<UIMLProperty<List::SelectionMode>>(descriptor, elementMemberOffset(&E::mSelectionMode),
                                                 "mSelectionMode");
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&E::mSpacing), "mSpacing");
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&E::mSelectedItem), "mSelectedItem");
    descriptor->addPropertyOfType(elementMemberOffset(&E::mItemSelected), "mItemSelected", &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&E::mItemDeselected), "mItemDeselected", &eventActionType);
}

const Kiv::RTTI::ITypeInfo* ListElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ListElement>(); }

const char* ListElement::stateName(uint32_t index) const { return stateNameAt(kListStates, index); }

void ListElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    ImageElement::setupLayoutItem(view, node);
    auto* list = dynamic_cast<List*>(node);
    if (!list)
        return;
    if (isSetInMarkup(mStyle)) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
        if (!style.empty())
            list->setStyleName(style.c_str());
    }
    if (isSetInMarkup(mEnabled))
        list->setEnabled(effectiveBool(mEnabled, view));
    static_cast<C::Node*>(list)->setFlag(C::kNodeHittable, true);
    list->setSelectionMode(effectiveValue(mSelectionMode, view, R::typeOf<List::SelectionMode>()));
    const int32_t spacing = effectiveInt(mSpacing, view);
    list->setSpacing(uint32_t(spacing < 0 ? 0 : spacing));
    if (isSetInMarkup(mSelectedItem)) {
        // selectItem skips an index past the entries, plain content and a
        // selected entry.
        const int32_t index = effectiveInt(mSelectedItem, view);
        if (index >= 0)
            list->selectItem(uint32_t(index));
    }
    EventAction::bind(this, list, view, EVENT_SELECT_ITEM, &mItemSelected);
    EventAction::bind(this, list, view, EVENT_DESELECT_ITEM, &mItemDeselected);
}

C::LayoutItem* ListElement::addChildItem(ViewController*, C::LayoutItem* parentItem, C::LayoutNode* node,
                                         BaseElement* child)
{
    List* list = listOf(parentItem);
    if (!list || !node)
        return nullptr;
    if (dynamic_cast<const ListItemElement*>(child))
        return list->addSelectableItem(node, false);
    return list->addItem(node, false);
}

bool ListElement::attachLayout(ViewController*, C::LayoutItem* item, C::Layout* layout, BaseElement*)
{
    List* list = listOf(item);
    if (!list || !layout)
        return false;
    auto* holder = new C::LayoutNode;
    holder->setFlag(C::kNodeOwnedByParent, true);
    holder->setLayout(layout);
    // The holder owns the layout now, so a refused holder takes it along
    // and the layout still counts as taken.
    if (!list->addItem(holder, false))
        C::deleteNode(holder);
    return true;
}

bool ListElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(List::styles(), theme, style, &readStateStyles);
}

void ListElement::unregisterStyle(void* theme, const char* key) { unregisterMarkupStyle(List::styles(), theme, key); }

void ListElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    ListStyleStates& states = List::Styles::of(control.mpStyle)->mData;
    readStyleStates<ListStyleState>(control, *style, kListStates, uint32_t(std::size(kListStates)), states.mStates,
                                    &readListStateStyle);
}

void ListElement::readListStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                     ListStyleState& record, const char* prefix)
{
    const char* base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, record.mAsset, base);
    readImageStyle(style, state, record.mAsset, base);
    readListPadding(style, state, record.mPadding, base);
}

} // namespace Kiv::UI
