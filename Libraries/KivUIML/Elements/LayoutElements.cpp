#include "KivUIML/Elements/LayoutElements.h"

#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* LayoutItemElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutItemElement>(); }
const Kiv::RTTI::ITypeInfo* LayoutNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutNodeElement>(); }

namespace {

// The event-action descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* eventActionType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::EventAction");
}

const Kiv::RTTI::ITypeInfo* vector4HolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Math::Vector4>");
}

const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<bool>");
}

} // namespace

// The focus links are not declared: they are not the element's to copy or
// destroy.
void LayoutNodeElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = LayoutNodeElement;
    d->addPropertyOfType(elementMemberOffset(&E::mOnCreate), "mOnCreate", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mCreated), "mCreated", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseTriggered), "mMouseTriggered", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseDown), "mMouseDown", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseUp), "mMouseUp", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mHoverChanged), "mHoverChanged", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mHitMargins), "mHitMargins", &vector4HolderType);
    d->addPropertyOfType(elementMemberOffset(&E::mAcceptsFocus), "mAcceptsFocus", &boolHolderType);
    d->addPropertyOfType(elementMemberOffset(&E::mPrefersFocus), "mPrefersFocus", &boolHolderType);
}

Kiv::Composite::Tintable* LayoutNodeElement::getTintTarget(Kiv::Composite::Node* node) const
{
    return dynamic_cast<Kiv::Composite::Tintable*>(node);
}

const char* LayoutNodeElement::stateName(uint32_t) const { return nullptr; }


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

const Kiv::RTTI::ITypeInfo* ImageElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ImageElement>(); }
const Kiv::RTTI::ITypeInfo* PanelButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PanelButtonElement>(); }

const char* PanelButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}


} // namespace Kiv::UI
