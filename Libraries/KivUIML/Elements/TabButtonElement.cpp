/*
 * Turns a tab button tag into a call on the bar of its parent rather than into a layout item.
 * createLayoutItem checks the parent element's type first, then takes the bar from the parent's
 * item, resolves the icon, label and style for the view, and appends the tab. The enabled and
 * focus switches come last because they address the tab by its index.
 */
#include "KivUIML/Elements/TabButtonElement.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>

namespace Kiv::UI {

namespace {

namespace R = Kiv::RTTI;

// Where the refusal of a tab button is reported from.
constexpr const char* kTabButtonSource = "Libraries/KivUIML/Elements/TabNavigatorElement";
constexpr int kTabButtonLine = 473;

// Gives the log's %s a printable text in each case: a null element, a missing type and a type
// without a name all read as "(null)".
const char* typeNameOf(const BaseElement* element)
{
    const R::ITypeInfo* type = element ? element->getTypeInfo() : nullptr;
    return type && type->getName() ? type->getName() : "(null)";
}

} // namespace

void TabButtonElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = TabButtonElement;
    addMember<UIMLProperty<Kiv::Base::WString>>(descriptor, elementMemberOffset(&E::mLabel), "mLabel");
    addMember<UIMLProperty<Kiv::Base::String>>(descriptor, elementMemberOffset(&E::mSource), "mSource");
    addMember<UIMLProperty<Kiv::Base::String>>(descriptor, elementMemberOffset(&E::mStyle), "mStyle");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mEnabled), "mEnabled");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mAcceptsFocus), "mAcceptsFocus");
}

const Kiv::RTTI::ITypeInfo* TabButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabButtonElement>(); }

const R::PropertyAccessor* TabButtonElement::getContentProperty() const
{
    const R::ITypeInfo* type = getTypeInfo();
    // The lookup uses the name under which declareMembers adds the member, so the two strings must
    // stay the same.
    return type ? type->findProperty("mLabel") : nullptr;
}

Kiv::Composite::LayoutItem* TabButtonElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                               Kiv::Composite::LayoutItem* parentItem)
{
    const R::ITypeInfo* parentType = parent ? parent->getTypeInfo() : nullptr;
    // isKindOf also accepts elements derived from the tab bar element, which an equality test of
    // the types would refuse.
    if (!parentType || !parentType->isKindOf(R::typeOf<TabBarElement>())) {
        uimlLog(Kiv::Base::kLogError, kTabButtonSource, kTabButtonLine, "Failed to add TabButtonElement to parent %s",
                typeNameOf(parent));
        return nullptr;
    }
    auto* bar = parentItem ? dynamic_cast<TabBar*>(parentItem->getNode()) : nullptr;
    if (!bar)
        return nullptr;
    char atlas[kImageSourceFieldSize] = "";
    char image[kImageSourceFieldSize] = "";
    const Kiv::Base::String source = effectiveValue(mSource, view, R::typeOf<Kiv::Base::String>());
    // When the source does not resolve, both names are emptied, so addTab gets no partly filled
    // atlas or image and the button has no icon.
    if (!resolveImageSource(source.c_str(), atlas, image)) {
        atlas[0] = '\0';
        image[0] = '\0';
    }
    const Kiv::Base::WString label = effectiveValue(mLabel, view, R::typeOf<Kiv::Base::WString>());
    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    // Stops when the bar refuses the tab; going on could apply the switches below to a button
    // added earlier.
    if (!bar->addTab(label, atlas, image, style))
        return nullptr;
    // The new tab is the last one, so with 4 tabs after the append its index is 3.
    const int32_t last = int32_t(bar->tabCount()) - 1;
    // Only a false switch leads to a call; a true one leaves the state that the bar gave the new
    // tab.
    if (!effectiveBool(mEnabled, view))
        bar->setTabEnabled(last, false);
    if (!effectiveBool(mAcceptsFocus, view))
        bar->setTabAcceptsFocus(last, false);
    return nullptr;
}

} // namespace Kiv::UI
