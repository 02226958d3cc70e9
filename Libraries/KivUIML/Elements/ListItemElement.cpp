/*
 * Turns a list-entry element of markup into a ListItem control and copies style elements into that
 * control's style records. Member declaration registers the creator and the by-name setters, and
 * setup then pushes the element's effective values into the node it is given. Styles take a
 * separate path: registering one passes readStateStyles to the shared style tables as its reader,
 * and that reader finds the bound style again through a 64-bit word and fills the state records
 * one by one.
 */
#include "KivUIML/Elements/ListItemElement.h"

#include "KivBase/Math/Size.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <iterator>
#include <string>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A name's position is its state index: stateName looks names up by it, and readStyleStates
// receives this array together with the array of state records. Reordering one without the other
// would pair names with the wrong states.
const char* const kListItemStates[] = {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"};

void applyEnabled(ListItem& item, const bool& on) { item.setEnabled(on); }
void applyLabel(ListItem& item, const Kiv::Base::WString& label) { item.setText(label); }

} // namespace

ListItemElement::ListItemElement() { mHittable.mValue = true; }

void ListItemElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = ListItemElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<ListItem>);
    registerMemberAccessor(descriptor, "mEnabled", &setMember<ListItem, bool, &applyEnabled>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mEnabled), "mEnabled");
    registerMemberAccessor(descriptor, "mLabel", &setMember<ListItem, Kiv::Base::WString, &applyLabel>);
    addMember<UIMLProperty<Kiv::Base::WString>>(descriptor, elementMemberOffset(&E::mLabel), "mLabel");
}

const Kiv::RTTI::ITypeInfo* ListItemElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ListItemElement>(); }

const char* ListItemElement::stateName(uint32_t index) const { return stateNameAt(kListItemStates, index); }

void ListItemElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    ImageElement::setupLayoutItem(view, node);
    // A node that is not a ListItem keeps just the image setup done above.
    auto* item = dynamic_cast<ListItem*>(node);
    if (!item)
        return;
    // A style left out of markup and one whose effective value is empty are treated alike: the
    // item's style name is not touched.
    if (isSetInMarkup(mStyle)) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
        if (!style.empty())
            item->setStyleName(style.c_str());
    }
    // Set after the image setup and without consulting mHittable, so turning that member off in
    // markup does not stop the entry from being hit.
    static_cast<C::Node*>(item)->setFlag(C::kNodeHittable, true);
    item->setEnabled(effectiveBool(mEnabled, view));
    item->setText(effectiveValue(mLabel, view, R::typeOf<Kiv::Base::WString>()));
}

bool ListItemElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(ListItem::styles(), theme, style, &readStateStyles);
}

void ListItemElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(ListItem::styles(), theme, key);
}

void ListItemElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    // Without a current style record on the control there is nothing to write into.
    if (!style || !control.mpStyle)
        return;
    ListItemStyleStates& states = ListItem::Styles::of(control.mpStyle)->mData;
    readStyleStates<ListItemStyleState>(control, *style, kListItemStates, uint32_t(std::size(kListItemStates)),
                                        states.mStates, &readListItemStateStyle);
}

void ListItemElement::readListItemStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                             ListItemStyleState& record, const char* prefix)
{
    // A null prefix becomes an empty one, since a std::string must not be built from a null
    // pointer. With the prefix "Big" the icon keys start with "BigIcon" and the minimum size is
    // read from "BigMin".
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mAsset, base.c_str());
    readImageAssetStyle(theme, style, state, record.mIcon, (base + "Icon").c_str());
    readLabelStyle(theme, style, state, record.mText, (base + "Label").c_str());
    // Both numbers are checked before either field is written, so a minimum of -1 by 40 leaves the
    // width and the height as they were. The sign check also keeps negative values away from the
    // unsigned conversion.
    Kiv::Base::Size min{float(record.mMinWidth), float(record.mMinHeight)};
    if (readStyleValue(style, state, (base + "Min").c_str(), R::typeOf<Kiv::Base::Size>(), &min) &&
        min.mWidth >= 0.0f && min.mHeight >= 0.0f) {
        record.mMinWidth = uint32_t(truncateComponent(min.mWidth));
        record.mMinHeight = uint32_t(truncateComponent(min.mHeight));
    }
    readListPadding(style, state, record.mPadding, base.c_str());
}

} // namespace Kiv::UI
