#include "KivUIML/Elements/LayoutElements.h"

#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <algorithm>

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<LayoutItemElement> sLayoutItemPointerType("Kiv::UI::LayoutItemElement*");
ElementDescriptor<LayoutItemElement, BaseElement> sLayoutItemType("Kiv::UI::LayoutItemElement");
ElementPointerDescriptor<LayoutNodeElement> sLayoutNodePointerType("Kiv::UI::LayoutNodeElement*");
// The event-action descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* eventActionType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::EventAction");
}

void declareLayoutNode(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&LayoutNodeElement::mCreated), "mCreated", &eventActionType);
}

ElementDescriptor<LayoutNodeElement, LayoutItemElement, ElementFactoryKind::Registered, &declareLayoutNode>
    sLayoutNodeType("Kiv::UI::LayoutNodeElement");
ElementPointerDescriptor<LabelElement> sLabelPointerType("Kiv::UI::LabelElement*");
ElementDescriptor<LabelElement, LayoutNodeElement> sLabelType("Kiv::UI::LabelElement");
ElementPointerDescriptor<ImageElement> sImagePointerType("Kiv::UI::ImageElement*");
ElementDescriptor<ImageElement, LayoutNodeElement> sImageType("Kiv::UI::ImageElement");
ElementPointerDescriptor<PanelButtonElement> sPanelButtonPointerType("Kiv::UI::PanelButtonElement*");
ElementDescriptor<PanelButtonElement, ImageElement> sPanelButtonType("Kiv::UI::PanelButtonElement");
ElementPointerDescriptor<ContentPageElement> sContentPagePointerType("Kiv::UI::ContentPageElement*");
ElementDescriptor<ContentPageElement, LayoutNodeElement> sContentPageType("Kiv::UI::ContentPageElement");
ElementPointerDescriptor<ExternalElement> sExternalPointerType("Kiv::UI::ExternalElement*");
ElementDescriptor<ExternalElement, LayoutNodeElement> sExternalType("Kiv::UI::ExternalElement");

} // namespace

const Kiv::RTTI::ITypeInfo* LayoutItemElement::getTypeInfo() const { return &sLayoutItemType; }
const Kiv::RTTI::ITypeInfo* LayoutNodeElement::getTypeInfo() const { return &sLayoutNodeType; }

Kiv::Composite::Tintable* LayoutNodeElement::getTintTarget(Kiv::Composite::Node* node) const
{
    return dynamic_cast<Kiv::Composite::Tintable*>(node);
}

const char* LayoutNodeElement::stateName(uint32_t) const { return nullptr; }

PageContext* ContentPageElement::createPageContext(ViewController* view) const { return new PageContext(view); }

LayoutItemElement::~LayoutItemElement()
{
    for (BaseElement* reference : mAttributes)
        delete reference;
}

bool LayoutItemElement::addAttribute(uint32_t key, BaseElement* reference)
{
    if (!reference)
        return false;
    const auto at = std::lower_bound(mAttributeKeys.begin(), mAttributeKeys.end(), key);
    const size_t index = size_t(at - mAttributeKeys.begin());
    if (at != mAttributeKeys.end() && *at == key) {
        if (mAttributes[index] != reference)
            delete mAttributes[index];
        mAttributes[index] = reference;
        return true;
    }
    mAttributeKeys.insert(at, key);
    mAttributes.insert(mAttributes.begin() + std::ptrdiff_t(index), reference);
    return true;
}

BaseElement* LayoutItemElement::findAttribute(uint32_t key) const
{
    const auto at = std::lower_bound(mAttributeKeys.begin(), mAttributeKeys.end(), key);
    return at != mAttributeKeys.end() && *at == key ? mAttributes[size_t(at - mAttributeKeys.begin())] : nullptr;
}

void LayoutItemElement::invokeSetter(ViewController*, Kiv::Composite::LayoutItem* item, const uint32_t* setterKey,
                                     const Kiv::Base::String* text, Kiv::Composite::Event*)
{
    if (!setterKey || !text)
        return;
    if (MemberSetter setter = findMemberSetter(getTypeInfo(), memberForSetterKey(*setterKey)))
        setter(this, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), text, 0);
}

const Kiv::RTTI::ITypeInfo* LabelElement::getTypeInfo() const { return &sLabelType; }
const Kiv::RTTI::ITypeInfo* ImageElement::getTypeInfo() const { return &sImageType; }
const Kiv::RTTI::ITypeInfo* PanelButtonElement::getTypeInfo() const { return &sPanelButtonType; }

const char* PanelButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

const Kiv::RTTI::ITypeInfo* ContentPageElement::getTypeInfo() const { return &sContentPageType; }
const Kiv::RTTI::ITypeInfo* ExternalElement::getTypeInfo() const { return &sExternalType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutItemElement>() { return &Kiv::UI::sLayoutItemType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutNodeElement>() { return &Kiv::UI::sLayoutNodeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LabelElement>() { return &Kiv::UI::sLabelType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageElement>() { return &Kiv::UI::sImageType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PanelButtonElement>() { return &Kiv::UI::sPanelButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ContentPageElement>() { return &Kiv::UI::sContentPageType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement>() { return &Kiv::UI::sExternalType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutItemElement*>() { return &Kiv::UI::sLayoutItemPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutNodeElement*>() { return &Kiv::UI::sLayoutNodePointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LabelElement*>() { return &Kiv::UI::sLabelPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageElement*>() { return &Kiv::UI::sImagePointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PanelButtonElement*>() { return &Kiv::UI::sPanelButtonPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ContentPageElement*>() { return &Kiv::UI::sContentPagePointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement*>() { return &Kiv::UI::sExternalPointerType; }
} // namespace Kiv::RTTI
