// Markup attribute texts: parsed as property texts (with an owner and a
// member, so bindings register), read as argument lists, and evaluated into
// a String, an int, an enumeration and an action element pointer, against a
// view with a few resources and one registered action tag.
#include "FuzzSupport.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/ParseArguments.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <map>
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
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
    Kiv::UI::ActionElement* action = nullptr;
    if (property.resolve(&resources, &action, R::typeOf<Kiv::UI::ActionElement*>()))
        delete action;

    Kiv::UI::BaseProperty copy;
    copy.assign(property);
    if (copy.text() != property.text())
        __builtin_trap();
    return 0;
}
