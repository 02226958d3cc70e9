#include "KivUIML/Core/BaseElement.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

ElementPointerDescriptor<BaseElement> sBaseElementPointerType("Kiv::UI::BaseElement*");
// The object base lets pointers to elements find their dynamic type.
ElementDescriptor<BaseElement, R::RTTIObject> sBaseElementType("Kiv::UI::BaseElement");
// Its factory gives a null pointer slot.
R::PointerDescriptor<ActionElement*> sActionElementPointerType("Kiv::UI::ActionElement*", [](R::TypeDescriptor* d) {
    R::registerDescriptor(d, [] { return static_cast<void*>(new ActionElement*(nullptr)); });
});
// No factory: the class is only ever a base.
R::ClassDescriptor<ActionElement> sActionElementType("Kiv::UI::ActionElement", [](R::TypeDescriptor* d) {
    d->setClassTag(1);
    d->addBaseType(R::typeOf<BaseElement>(), elementBaseOffset<ActionElement, BaseElement>());
    d->addProperty<float>(elementMemberOffset(&ActionElement::mDuration), "mDuration");
});

void declareStyle(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StyleElement::mKey), "mKey");
}
void declareAlias(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&AliasElement::mKey), "mKey");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&AliasElement::mValue), "mValue");
}
void declareIntValue(R::TypeDescriptor* d)
{
    d->addProperty<int>(elementMemberOffset(&IntValueElement::mValue), "mValue");
}

ElementPointerDescriptor<StyleElement> sStyleElementPointerType("Kiv::UI::StyleElement*");
ElementDescriptor<StyleElement, BaseElement, ElementFactoryKind::Registered, &declareStyle>
    sStyleElementType("Kiv::UI::StyleElement");
ElementPointerDescriptor<AliasElement> sAliasElementPointerType("Kiv::UI::AliasElement*");
ElementDescriptor<AliasElement, BaseElement, ElementFactoryKind::Registered, &declareAlias>
    sAliasElementType("Kiv::UI::AliasElement");
ElementPointerDescriptor<ValueElement> sValueElementPointerType("Kiv::UI::ValueElement*");
// No factory: only its typed subclasses are made.
ElementDescriptor<ValueElement, BaseElement, ElementFactoryKind::Abstract> sValueElementType("Kiv::UI::ValueElement");
ElementPointerDescriptor<IntValueElement> sIntValueElementPointerType("Kiv::UI::IntValueElement*");
ElementDescriptor<IntValueElement, ValueElement, ElementFactoryKind::Registered, &declareIntValue>
    sIntValueElementType("Kiv::UI::IntValueElement");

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
template <> const ITypeInfo* typeOf<Kiv::UI::AliasElement*>() { return &Kiv::UI::sAliasElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ValueElement>() { return &Kiv::UI::sValueElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ValueElement*>() { return &Kiv::UI::sValueElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::IntValueElement>() { return &Kiv::UI::sIntValueElementType; }
template <> const ITypeInfo* typeOf<Kiv::UI::IntValueElement*>() { return &Kiv::UI::sIntValueElementPointerType; }
} // namespace Kiv::RTTI
