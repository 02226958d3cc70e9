// Markup attribute texts: parsed as property texts (with an owner and a
// member, so bindings register), read as argument lists, and evaluated into
// a String, an int, enumerations (a test one, easing curves, keys and
// buttons) and an action element pointer, against a view with a few
// resources, one test action tag and the markup's own action tags. The text
// is also read as the key=value list of an inline element of one of the
// action tags (chosen by the first byte), whose action is built and run on a
// node. Finally every built-in converter from a text reads it into a new
// value of its destination type, and its text setter into another, with the
// same answer.
#include "FuzzSupport.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Node/Node.h"
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/ParseArguments.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/Converters.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <iterator>
#include <map>
#include <string>
#include <memory>

namespace {

namespace R = Kiv::RTTI;

enum class FuzzAxis : uint32_t { Pitch = 0, Yaw = 1, Roll = 2 };

class FuzzMoveElement : public Kiv::UI::ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    float mX = 0.0f;
    int mCount = 0;
    Kiv::Base::String mName;
    FuzzAxis mAxis = FuzzAxis::Pitch;
};

template <class M>
uint32_t offsetIn(M FuzzMoveElement::*member)
{
    const FuzzMoveElement probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

R::EnumDescriptor<FuzzAxis> sAxisType("FuzzAxis", [](R::TypeDescriptor* d) {
    d->addEnumValue("Pitch", 0);
    d->addEnumValue("Yaw", 1);
    d->addEnumValue("Roll", 2);
});

R::ClassDescriptor<FuzzMoveElement> sMoveType("FuzzMoveElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<Kiv::UI::ActionElement>(), 0);
    d->addProperty<float>(offsetIn(&FuzzMoveElement::mX), "mX");
    d->addProperty<int>(offsetIn(&FuzzMoveElement::mCount), "mCount");
    d->addProperty<Kiv::Base::String>(offsetIn(&FuzzMoveElement::mName), "mName");
    d->addPropertyOfType(offsetIn(&FuzzMoveElement::mAxis), "mAxis", &sAxisType);
});

const R::ITypeInfo* FuzzMoveElement::getTypeInfo() const { return &sMoveType; }

class FuzzResources : public Kiv::UI::EvaluationContext {
public:
    FuzzResources()
    {
        auto* style = new Kiv::UI::StyleElement();
        style->mKey = "panelbutton";
        add("Style", style);
        auto* alias = new Kiv::UI::AliasElement();
        alias->mValue = "Yaw";
        add("Alias", alias);
        add("Count", new Kiv::UI::IntValueElement(3));
        add("Plain", new Kiv::UI::BaseElement());
    }
    Kiv::UI::BaseElement* findResource(uint32_t nameHash) const override
    {
        const auto found = mElements.find(nameHash);
        return found == mElements.end() ? nullptr : found->second.get();
    }

private:
    void add(const char* name, Kiv::UI::BaseElement* element) { mElements[Kiv::Base::hashFnv1a(name)].reset(element); }
    std::map<uint32_t, std::unique_ptr<Kiv::UI::BaseElement>> mElements;
};

// An enum value written by a conversion is one of the table's values, or
// the integer the text read as.
template <class E>
void checkEnum(const Kiv::UI::BaseProperty& property, const Kiv::UI::EvaluationContext* context, int number)
{
    const R::ITypeInfo* type = R::typeOf<E>();
    uint32_t value = 0xDEADBEEFu;
    if (!property.resolve(context, &value, type) || value == 0xDEADBEEFu || value == uint32_t(number))
        return;
    const R::EnumValue* values = type->getEnumValues();
    for (uint32_t i = 0; i < type->getEnumValueCount(); ++i)
        if (values[i].mValue == value)
            return;
    __builtin_trap();
}

// Builds the element's action, plays it on a node for a few frames and
// returns it to the pool with the node.
void playAction(Kiv::UI::ActionElement* element)
{
    if (!element)
        return;
    Kiv::Composite::Node node;
    if (Kiv::Composite::Action* action = element->createAction(nullptr, element, &node, nullptr)) {
        node.runAction(action);
        for (int frame = 0; frame < 4; ++frame)
            node.update(0.25f);
        node.stopAllActions();
    }
}

// Runs every converter whose source is a text on the text, into a value of
// its destination type built through that type's descriptor. Only the
// colour, vector and size readers may refuse a text.
void convertText(const Kiv::Base::String& text)
{
    uint32_t count = 0;
    const Kiv::UI::ConverterPair* pairs = Kiv::UI::builtInConverters(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (pairs[i].mpSource != R::typeOf<Kiv::Base::String>())
            continue;
        const R::ITypeInfo* type = pairs[i].mpDestination;
        alignas(16) unsigned char storage[64];
        if (type->getSize() > sizeof storage)
            __builtin_trap();
        type->construct(storage);
        const bool converted = pairs[i].mpConvert(pairs[i].mpSource, &text, type, storage);
        const bool mayRefuse = type == R::typeOf<Kiv::Base::Color>() || type == R::typeOf<Kiv::Math::Vector2>() ||
                               type == R::typeOf<Kiv::Math::Vector3>() || type == R::typeOf<Kiv::Math::Vector4>() ||
                               type == R::typeOf<Kiv::Base::Size>();
        if (!converted && !mayRefuse)
            __builtin_trap();
        if (type == R::typeOf<Kiv::UI::ActionElement*>()) {
            Kiv::UI::ActionElement* action = *reinterpret_cast<Kiv::UI::ActionElement**>(storage);
            if (!action)
                __builtin_trap();
            delete action;
        }
        type->destruct(storage);
        // The text setter answers as its converter does; set twice, an
        // action pointer keeps only the newer element.
        if (const Kiv::UI::TextSetter setter = pairs[i].mpSetFromText) {
            const R::PropertyAccessor member("mValue", 0, type, 1);
            type->construct(storage);
            if (setter(storage, member, text) != converted)
                __builtin_trap();
            if (type == R::typeOf<Kiv::UI::ActionElement*>()) {
                if (!setter(storage, member, text))
                    __builtin_trap();
                delete *reinterpret_cast<Kiv::UI::ActionElement**>(storage);
            }
            type->destruct(storage);
        }
    }
}

const char* const kActionTags[] = {"Actions", "ParallelActions", "Dispatch", "Trigger", "AlphaTo", "TintTo",
                                   "ScaleTo", "RotateTo", "Delay", "MoveTo", "MoveBy"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Composite::ActionPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::UI::registerElementType(Kiv::Base::hashFnv1a("Move"), &sMoveType,
                                 &Kiv::UI::createElement<FuzzMoveElement>);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers take zero-terminated texts: a zero byte ends the text.
    const std::string text = Kiv::Fuzz::asString(data, size);
    static const FuzzResources resources;

    size_t pairs = 0;
    for (const auto& [key, value] : Kiv::UI::parseArguments(text.c_str()))
        pairs += key.size() + value.size();
    if (pairs > size)
        __builtin_trap(); // every byte is read at most once

    Kiv::UI::BaseElement owner;
    const R::PropertyAccessor member("mName", 0, R::typeOf<Kiv::Base::String>(), 1);
    Kiv::UI::BaseProperty property;
    const bool parsed = property.parse(text.c_str(), &owner, &member);
    if (parsed == property.isEmpty())
        __builtin_trap();

    Kiv::Base::String textValue;
    property.resolve(&resources, &textValue, R::typeOf<Kiv::Base::String>());
    int number = 0;
    property.resolve(&resources, &number, R::typeOf<int>());
    FuzzAxis axis = FuzzAxis::Pitch;
    property.resolve(&resources, &axis, &sAxisType);
    if (uint32_t(axis) > 2 && uint32_t(axis) != uint32_t(number))
        __builtin_trap(); // only a name or an integer sets the axis
    checkEnum<Kiv::Math::EasingType>(property, &resources, number);
    checkEnum<Kiv::Input::Key>(property, &resources, number);
    checkEnum<Kiv::Input::GamepadButton>(property, &resources, number);
    Kiv::UI::ActionElement* action = nullptr;
    if (property.resolve(&resources, &action, R::typeOf<Kiv::UI::ActionElement*>())) {
        playAction(action);
        delete action;
    }

    // The same text as the arguments of an inline action element.
    const char* tag = kActionTags[(size ? data[0] : 0) % std::size(kActionTags)];
    const std::string inlineText = std::string("{") + tag + " " + (text.empty() ? text : text.substr(1)) + "}";
    Kiv::UI::BaseProperty element;
    element.parse(inlineText.c_str());
    Kiv::UI::ActionElement* built = nullptr;
    if (element.resolve(&resources, &built, R::typeOf<Kiv::UI::ActionElement*>())) {
        if (!built)
            __builtin_trap();
        playAction(built);
        delete built;
    }

    convertText(Kiv::Base::String(text.c_str()));

    Kiv::UI::BaseProperty copy;
    copy.assign(property);
    if (copy.text() != property.text())
        __builtin_trap();
    return 0;
}
