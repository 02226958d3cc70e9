#include "KivUIML/Core/AttributeAssignment.h"

#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/UIMLDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstring>
#include <memory>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

// Registered descriptors are found by derivation; a type of the same name
// that was never registered is recognised by its name.
bool isKindOfNamed(const R::ITypeInfo* type, const char* name)
{
    if (!type)
        return false;
    if (type->getName() && std::strcmp(type->getName(), name) == 0)
        return true;
    const R::ITypeInfo* named = R::findDescriptorByName(name);
    return named && type->isKindOf(named);
}

constexpr char kPropertyHolderPrefix[] = "Kiv::UI::UIMLProperty<";

void* addressOf(BaseElement* target, const R::PropertyAccessor* property)
{
    void* address = nullptr;
    property->getAddress(target, &address);
    return address;
}

// A new element of the pointee's registered kind, or null.
BaseElement* createPointee(const R::ITypeInfo* pointerType)
{
    const FactoryEntry* creator = UIMLTypeRegistry::get().creatorForType(pointerType->getPointeeType());
    return creator && creator->mpFactory ? creator->mpFactory(*creator, nullptr) : nullptr;
}

// The member takes the element, deleting the one it held.
void storeElement(void* address, BaseElement* element)
{
    BaseElement*& slot = *static_cast<BaseElement**>(address);
    if (slot != element)
        delete slot;
    slot = element;
}

} // namespace

bool isPropertyHolderType(const R::ITypeInfo* type)
{
    if (type && type->getName() &&
        std::strncmp(type->getName(), kPropertyHolderPrefix, sizeof kPropertyHolderPrefix - 1) == 0)
        return true;
    return isKindOfNamed(type, "Kiv::UI::BaseProperty");
}

bool isEventActionType(const R::ITypeInfo* type) { return isKindOfNamed(type, "Kiv::UI::EventAction"); }

bool isElementPointerType(const R::ITypeInfo* type)
{
    const R::ITypeInfo* pointee = type && type->isPointer() ? type->getPointeeType() : nullptr;
    return pointee && pointee->isKindOf(R::typeOf<BaseElement>());
}

bool assignText(const EvaluationContext* reader, BaseElement* target, const R::PropertyAccessor* property,
                const char* text)
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    if (!target || !type)
        return false;
    void* address = addressOf(target, property);
    if (isEventActionType(type)) {
        // The previous action goes whatever the new text is.
        auto* action = static_cast<EventAction*>(address);
        delete action->mpAction;
        action->mpAction = nullptr;
        BaseProperty parsed;
        if (text)
            parsed.parse(text);
        action->mProperty.assign(parsed);
        return true;
    }
    if (applyMarkupText(reader, target, property, text))
        return true;
    if (convertText(target, property, text ? text : ""))
        return true;
    if (isElementPointerType(type)) {
        std::unique_ptr<BaseElement> element(createPointee(type));
        if (!element)
            return false;
        const bool taken = setElementText(reader, element.get(), text);
        if (!element->getTypeInfo()->isKindOf(type->getPointeeType()))
            return false;
        storeElement(address, element->clone());
        return taken;
    }
    return false;
}

bool applyMarkupText(const EvaluationContext* reader, BaseElement* target, const R::PropertyAccessor* property,
                     const char* text)
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    if (!text || !target || !type)
        return false;
    if (isPropertyHolderType(type)) {
        // The holder keeps the text whatever it makes of it.
        static_cast<BaseProperty*>(addressOf(target, property))->parse(text, target, property);
        return true;
    }
    const Kiv::Base::String braced = text;
    if (braced.size() < 2 || braced.front() != '{' || braced.back() != '}')
        return false;
    BaseProperty parsed;
    parsed.parse(text);
    const MarkupExtension* expression = parsed.expression();
    // A braced text that names no markup value stays a literal.
    if (!expression || expression->isEmpty() || dynamic_cast<const LiteralExtension*>(expression))
        return false;
    return expression->apply(reader, target, property);
}

bool convertText(BaseElement* target, const R::PropertyAccessor* property, const Kiv::Base::String& text)
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    if (!target || !type)
        return false;
    void* address = addressOf(target, property);
    if (type->isEnum())
        return assignPropertyValue(R::typeOf<Kiv::Base::String>(), &text, type, address);
    if (isElementPointerType(type)) {
        if (BaseElement* element = createPointee(type)) {
            if (element->setTextContent(text.c_str())) {
                storeElement(address, element);
                return true;
            }
            delete element;
        }
    }
    // The converter's own answer: a text it refuses leaves the member as it was.
    return assignPropertyValue(R::typeOf<Kiv::Base::String>(), &text, type, address);
}

bool setElementText(const EvaluationContext* reader, BaseElement* element, const char* text)
{
    if (!element || !text || !*text)
        return false;
    if (const R::PropertyAccessor* content = element->getContentProperty())
        return assignText(reader, element, content, text);
    return element->setTextContent(text);
}

bool assignElement(const EvaluationContext* reader, BaseElement* target, const R::PropertyAccessor* property,
                   const BaseElement* value)
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    if (!value || !target || !type)
        return false;
    // A pointer of the element's own kind takes a copy first: the texts a
    // style or an alias stand for never make such a pointer.
    if (type->isPointer() && type->getPointeeType() && value->getTypeInfo()->isKindOf(type->getPointeeType())) {
        storeElement(addressOf(target, property), value->clone());
        return true;
    }
    if (const auto* valueElement = dynamic_cast<const ValueElement*>(value))
        return valueElement->writeValue(addressOf(target, property), type);
    if (const auto* style = dynamic_cast<const StyleElement*>(value))
        return assignText(reader, target, property, style->mKey.c_str());
    if (const auto* alias = dynamic_cast<const AliasElement*>(value))
        return assignText(reader, target, property, alias->mValue.c_str());
    return false;
}

bool parseImageAssetMode(const char* name, ImageAsset::Mode* out)
{
    if (!name || !*name || !out)
        return false;
    // The kind's descriptor comes with the markup's type registration.
    const Kiv::RTTI::ITypeInfo* modeType = Kiv::RTTI::findDescriptorByName("Kiv::UI::ImageAsset::Mode");
    if (!modeType)
        return false;
    // The typed assignment stores enumerations as 32-bit values; the kind
    // is one byte.
    uint32_t value = 0;
    const Kiv::Base::String text = name;
    if (!assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &text, modeType, &value))
        return false;
    *out = ImageAsset::Mode(value);
    return true;
}

} // namespace Kiv::UI
