#include "KivUIML/Core/BaseElement.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"


namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

// Offsets measured on a real object: the element classes are not
// standard-layout, so offsetof does not apply.
template <class T, class M>
uint32_t offsetIn(M T::*member)
{
    const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

template <class Derived, class Base>
int32_t baseOffset()
{
    const Derived probe{};
    return int32_t(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                   reinterpret_cast<const char*>(&probe));
}

R::ClassDescriptor<BaseElement> sBaseElementType("Kiv::UI::BaseElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<R::RTTIObject>(), baseOffset<BaseElement, R::RTTIObject>());
});
R::PointerDescriptor<BaseElement*> sBaseElementPointerType("Kiv::UI::BaseElement*");
// No factory: the class is only ever a base.
R::ClassDescriptor<ActionElement> sActionElementType("Kiv::UI::ActionElement", [](R::TypeDescriptor* d) {
    d->setClassTag(1);
    d->addBaseType(R::typeOf<BaseElement>(), baseOffset<ActionElement, BaseElement>());
    d->addProperty<float>(offsetIn(&ActionElement::mDuration), "mDuration");
});
// Its factory gives a null pointer slot.
R::PointerDescriptor<ActionElement*> sActionElementPointerType("Kiv::UI::ActionElement*", [](R::TypeDescriptor* d) {
    R::registerDescriptor(d, [] { return static_cast<void*>(new ActionElement*(nullptr)); });
});
R::ClassDescriptor<StyleElement> sStyleElementType("Kiv::UI::StyleElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), baseOffset<StyleElement, BaseElement>());
    d->addProperty<Kiv::Base::String>(offsetIn(&StyleElement::mKey), "mKey");
});
R::PointerDescriptor<StyleElement*> sStyleElementPointerType("Kiv::UI::StyleElement*");
R::ClassDescriptor<AliasElement> sAliasElementType("Kiv::UI::AliasElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), baseOffset<AliasElement, BaseElement>());
    d->addProperty<Kiv::Base::String>(offsetIn(&AliasElement::mKey), "mKey");
    d->addProperty<Kiv::Base::String>(offsetIn(&AliasElement::mValue), "mValue");
});
R::ClassDescriptor<ValueElement> sValueElementType("Kiv::UI::ValueElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), baseOffset<ValueElement, BaseElement>());
});
R::ClassDescriptor<IntValueElement> sIntValueElementType("Kiv::UI::IntValueElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<ValueElement>(), baseOffset<IntValueElement, ValueElement>());
    d->addProperty<int>(offsetIn(&IntValueElement::mValue), "mValue");
});

} // namespace

BaseElement::~BaseElement()
{
    for (BaseElement* child : mChildren)
        delete child;
}

const R::ITypeInfo* BaseElement::getTypeInfo() const { return &sBaseElementType; }

void BaseElement::addChild(BaseElement* child)
{
    if (child)
        mChildren.push_back(child);
}

void BaseElement::registerBinding(uint32_t memberHash, uint32_t pathHash, uint32_t converterHash)
{
    mBindings.push_back({memberHash, pathHash, converterHash});
}

const R::ITypeInfo* ActionElement::getTypeInfo() const { return &sActionElementType; }

const R::ITypeInfo* StyleElement::getTypeInfo() const { return &sStyleElementType; }

BaseElement* StyleElement::clone() const
{
    auto* copy = new StyleElement();
    copy->mKey = mKey;
    return copy;
}

const R::ITypeInfo* AliasElement::getTypeInfo() const { return &sAliasElementType; }

BaseElement* AliasElement::clone() const
{
    auto* copy = new AliasElement();
    copy->mKey = mKey;
    copy->mValue = mValue;
    return copy;
}

const R::ITypeInfo* ValueElement::getTypeInfo() const { return &sValueElementType; }

bool ValueElement::writeValue(void* destination, const R::ITypeInfo* type) const
{
    return assignPropertyValue(valueType(), valueAddress(), type, destination);
}

const R::ITypeInfo* IntValueElement::getTypeInfo() const { return &sIntValueElementType; }
const R::ITypeInfo* IntValueElement::valueType() const { return R::typeOf<int>(); }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BaseElement>() { return &Kiv::UI::sBaseElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::BaseElement*>() { return &Kiv::UI::sBaseElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ActionElement>() { return &Kiv::UI::sActionElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ActionElement*>() { return &Kiv::UI::sActionElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StyleElement>() { return &Kiv::UI::sStyleElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StyleElement*>() { return &Kiv::UI::sStyleElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::AliasElement>() { return &Kiv::UI::sAliasElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ValueElement>() { return &Kiv::UI::sValueElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::IntValueElement>() { return &Kiv::UI::sIntValueElementType; }
} // namespace Kiv::RTTI
