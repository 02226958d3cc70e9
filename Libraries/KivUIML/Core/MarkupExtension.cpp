#include "KivUIML/Core/MarkupExtension.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/ParseArguments.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLLog.h"

#include <cstring>
#include <strings.h>

namespace Kiv::UI {

namespace R = Kiv::RTTI;
using Kiv::Base::String;

namespace {

// The markup values report under the property holder's source, each failure
// at its own line.
constexpr char kValueSource[] = "Libraries/KivUIML/Core/BaseProperty";
constexpr int kLiteralLine = 99;
constexpr int kResourceLine = 155;
constexpr int kLocalizedLine = 203;
constexpr int kElementLine = 381;
constexpr int kElementApplyLine = 411;

const char* typeName(const R::ITypeInfo* type) { return type && type->getName() ? type->getName() : "(none)"; }

void* memberAddress(BaseElement* element, const R::PropertyAccessor* member)
{
    if (!element || !member)
        return nullptr;
    void* address = nullptr;
    member->getAddress(element, &address);
    return address;
}

// A text into any destination: copied into a String, else converted.
bool assignText(const String& text, void* destination, const R::ITypeInfo* type)
{
    if (!destination || !type)
        return false;
    if (type == R::typeOf<String>()) {
        *static_cast<String*>(destination) = text;
        return true;
    }
    return assignPropertyValue(R::typeOf<String>(), &text, type, destination);
}

uint32_t idiomKey(int32_t idiom) { return Kiv::Base::hashLookup2(&idiom, uint32_t(sizeof idiom), 0); }

int32_t idiomOfKey(const String& key)
{
    static constexpr const char* kIdioms[] = {"phone", "tablet", "desktop", "console", "default"};
    for (int32_t i = 0; i < 5; ++i) {
        if (strcasecmp(key.c_str(), kIdioms[i]) == 0)
            return i;
    }
    return -1;
}

} // namespace

// --- Literal ---

namespace {

bool refuseLiteral(const String& text, const R::ITypeInfo* type)
{
    uimlLog(Kiv::Base::kLogError, kValueSource, kLiteralLine, "Failed to convert value for %s to %s", text.c_str(),
            typeName(type));
    return false;
}

} // namespace

namespace {

// The types whose conversion from a text depends on nothing but the text
// and the converter table, kept as their bytes. An enumeration reads its
// names, which only grow with the first match winning, so a kept value
// stays what a new reading would give. The colour, hashed name and vector
// conversions write the whole value when they succeed.
bool keptAsBytes(const R::ITypeInfo* type)
{
    if (type->isEnum())
        return true;
    return type == R::typeOf<bool>() || type == R::typeOf<char>() || type == R::typeOf<unsigned char>() ||
           type == R::typeOf<short>() || type == R::typeOf<unsigned short>() || type == R::typeOf<int>() ||
           type == R::typeOf<unsigned int>() || type == R::typeOf<float>() || type == R::typeOf<double>() ||
           type == R::typeOf<Kiv::Base::Color>() || type == R::typeOf<Kiv::Base::HashedString>() ||
           type == R::typeOf<Kiv::Math::Vector2>() || type == R::typeOf<Kiv::Math::Vector3>() ||
           type == R::typeOf<Kiv::Math::Vector4>();
}

// Enumerations are written as 32-bit values.
uint32_t keptSize(const R::ITypeInfo* type) { return type->isEnum() ? uint32_t(sizeof(uint32_t)) : type->getSize(); }

} // namespace

bool LiteralExtension::takeConverted(void* destination, const R::ITypeInfo* type) const
{
    if (!type || type != mpConvertedType || mConvertedRevision != UIMLTypeRegistry::get().converterRevision())
        return false;
    if (type == R::typeOf<Kiv::Base::WString>())
        *static_cast<Kiv::Base::WString*>(destination) = mConvertedWide;
    else
        std::memcpy(destination, mConvertedBytes, keptSize(type));
    return true;
}

bool LiteralExtension::convertAndKeep(void* destination, const R::ITypeInfo* type) const
{
    if (!assignText(mText, destination, type))
        return false;
    const bool wide = type == R::typeOf<Kiv::Base::WString>();
    if (!wide && (!keptAsBytes(type) || keptSize(type) > sizeof mConvertedBytes))
        return true;
    if (wide)
        mConvertedWide = *static_cast<const Kiv::Base::WString*>(destination);
    else
        std::memcpy(mConvertedBytes, destination, keptSize(type));
    mConvertedSize = wide ? 0 : keptSize(type);
    mpConvertedType = type;
    mConvertedRevision = UIMLTypeRegistry::get().converterRevision();
    mbConvertedWhole = textReadsWhole(mText, type);
    return true;
}

const void* LiteralExtension::keptWholeBytes(const R::ITypeInfo* type, uint32_t size) const
{
    if (!type || type != mpConvertedType || !mbConvertedWhole || size == 0 || mConvertedSize != size ||
        mConvertedRevision != UIMLTypeRegistry::get().converterRevision())
        return nullptr;
    return mConvertedBytes;
}

const Kiv::Base::WString* LiteralExtension::keptWholeWide() const
{
    const R::ITypeInfo* wide = R::typeOf<Kiv::Base::WString>();
    if (!mpConvertedType || mpConvertedType != wide || !mbConvertedWhole ||
        mConvertedRevision != UIMLTypeRegistry::get().converterRevision())
        return nullptr;
    return &mConvertedWide;
}

bool LiteralExtension::evaluate(const EvaluationContext*, void* destination, const R::ITypeInfo* type) const
{
    if (destination && takeConverted(destination, type))
        return true;
    if (convertAndKeep(destination, type))
        return true;
    return refuseLiteral(mText, type);
}

bool LiteralExtension::evaluateWhole(const EvaluationContext* context, void* destination,
                                     const R::ITypeInfo* type) const
{
    if (!type)
        return evaluate(context, destination, type);
    const bool kept = type == mpConvertedType && mConvertedRevision == UIMLTypeRegistry::get().converterRevision();
    if (kept ? mbConvertedWhole : textReadsWhole(mText, type))
        return evaluate(context, destination, type);
    return refuseLiteral(mText, type);
}

bool LiteralExtension::apply(const EvaluationContext* context, BaseElement* element,
                             const R::PropertyAccessor* member) const
{
    // The attribute road: an event action, a holder, an enumeration name, an
    // element made from the text, a converted literal.
    return Kiv::UI::assignText(context, element, member, mText.c_str());
}

// --- Resource ---

ResourceExtension::ResourceExtension(const char* argument, uint32_t level, bool& tooDeep)
{
    mName.parseNested(argument, nullptr, nullptr, level + 1, tooDeep);
}

BaseElement* ResourceExtension::findResource(const EvaluationContext* context) const
{
    if (!context)
        return nullptr;
    String name;
    if (mName.expression() && !mName.expression()->isEmpty()) {
        if (!mName.resolve(context, &name, R::typeOf<String>()))
            return nullptr;
    } else {
        name = mName.text();
    }
    return context->findResource(name.empty() ? 0 : Kiv::Base::hashFnv1a(name.c_str()));
}

bool ResourceExtension::evaluate(const EvaluationContext* context, void* destination, const R::ITypeInfo* type) const
{
    BaseElement* resource = findResource(context);
    if (!resource || !destination || !type)
        return false;
    // An element pointer of the resource's kind gets a copy (a style into a
    // style pointer, say); otherwise a style stands for its key and an alias
    // for its value text, and a value element writes its own value.
    const R::ITypeInfo* resourceType = resource->getTypeInfo();
    if (type->isPointer() && type->getPointeeType() && resourceType && resourceType->isKindOf(type->getPointeeType())) {
        // The destination owns what it receives.
        if (BaseElement* copy = resource->clone()) {
            *static_cast<BaseElement**>(destination) = copy;
            return true;
        }
    } else if (auto* style = dynamic_cast<StyleElement*>(resource)) {
        if (assignText(style->mKey, destination, type))
            return true;
    } else if (auto* alias = dynamic_cast<AliasElement*>(resource)) {
        if (assignText(alias->mValue, destination, type))
            return true;
    } else if (auto* value = dynamic_cast<ValueElement*>(resource)) {
        if (value->writeValue(destination, type))
            return true;
    }
    uimlLog(Kiv::Base::kLogError, kValueSource, kResourceLine, "Failed to use resource value");
    return false;
}

bool ResourceExtension::apply(const EvaluationContext* context, BaseElement* element,
                              const R::PropertyAccessor* member) const
{
    BaseElement* resource = findResource(context);
    if (!resource)
        return false;
    // A style's key or an alias' text may itself name a resource; a chain
    // that comes back to itself ends at the nesting limit.
    static uint32_t sDepth = 0;
    if (sDepth >= kMaxPropertyNesting)
        return false;
    ++sDepth;
    const bool applied = assignElement(context, element, member, resource);
    --sDepth;
    return applied;
}

// --- Localize ---

LocalizeExtension::LocalizeExtension(const char* argument)
{
    const String text = argument ? argument : "";
    mKey = text.substr(0, text.find(','));
}

bool LocalizeExtension::evaluate(const EvaluationContext*, void* destination, const R::ITypeInfo* type) const
{
    if (!destination || !type)
        return false;
    const Kiv::Base::WString& text = Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(mKey.c_str()));
    if (type == R::typeOf<Kiv::Base::WString>()) {
        *static_cast<Kiv::Base::WString*>(destination) = text;
        return true;
    }
    if (assignPropertyValue(R::typeOf<Kiv::Base::WString>(), &text, type, destination))
        return true;
    uimlLog(Kiv::Base::kLogError, kValueSource, kLocalizedLine, "Failed to convert localized string value for %s",
            mKey.c_str());
    return false;
}

bool LocalizeExtension::apply(const EvaluationContext* context, BaseElement* element,
                              const R::PropertyAccessor* member) const
{
    String text;
    Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(mKey.c_str())).toString(text);
    return Kiv::UI::assignText(context, element, member, text.c_str());
}

// --- Idiom ---

IdiomExtension::IdiomExtension(const char* argument, uint32_t level, bool& tooDeep)
{
    for (const auto& [key, value] : parseArguments(argument)) {
        const int32_t idiom = idiomOfKey(key);
        if (idiom < 0)
            continue;
        auto* variant = new BaseProperty();
        variant->parseNested(value.c_str(), nullptr, nullptr, level + 1, tooDeep);
        Kiv::Base::HashPair* pair = mVariants.insert(idiomKey(idiom));
        if (!pair) {
            delete variant;
            continue;
        }
        if (pair->index != Kiv::Base::HashRegistry::kNone) {
            // "Phone" after "phone": the later text replaces the earlier.
            auto** slot = static_cast<BaseProperty**>(mVariants.value(pair->index));
            delete *slot;
            *slot = variant;
            continue;
        }
        pair->index = mVariants.append(&variant);
        ++mVariantCount;
    }
}

IdiomExtension::~IdiomExtension()
{
    for (uint32_t i = 0; i < mVariants.valueCount(); ++i)
        delete *static_cast<BaseProperty**>(mVariants.value(i));
}

const BaseProperty* IdiomExtension::variant(int32_t idiom) const
{
    const uint32_t index = mVariants.find(idiomKey(idiom));
    if (index == Kiv::Base::HashRegistry::kNone)
        return nullptr;
    return *static_cast<BaseProperty* const*>(mVariants.value(index));
}

const BaseProperty* IdiomExtension::choose() const
{
    if (const BaseProperty* current = variant(UIMLDocumentManager::mode()))
        return current;
    return variant(kDefaultIdiom);
}

bool IdiomExtension::evaluate(const EvaluationContext* context, void* destination, const R::ITypeInfo* type) const
{
    const BaseProperty* chosen = choose();
    if (!chosen)
        return assignPropertyValue(R::typeOf<String>(), &Kiv::Base::emptyString, type, destination);
    return chosen->resolve(context, destination, type);
}

bool IdiomExtension::apply(const EvaluationContext* context, BaseElement* element,
                           const R::PropertyAccessor* member) const
{
    // The chosen variant as a text (empty without one), given to the member
    // as an attribute text.
    String text;
    const BaseProperty* chosen = choose();
    if (chosen && chosen->expression() && !chosen->expression()->isEmpty())
        chosen->resolve(context, &text, R::typeOf<String>());
    return Kiv::UI::assignText(context, element, member, text.c_str());
}

// --- Binding ---

BindingExtension::BindingExtension(const char* argument, BaseElement* owner, const R::PropertyAccessor* member,
                                   uint32_t level, bool& tooDeep)
{
    for (const auto& [key, value] : parseArguments(argument)) {
        if (strcasecmp(key.c_str(), "path") == 0)
            mPath = value;
        else if (strcasecmp(key.c_str(), "converter") == 0)
            mConverter = value;
        else if (strcasecmp(key.c_str(), "default") == 0)
            mDefault.parseNested(value.c_str(), nullptr, nullptr, level + 1, tooDeep);
    }
    if (owner && member && member->mName && !mPath.empty() && !tooDeep)
        owner->registerBinding(Kiv::Base::hashFnv1a(member->mName), Kiv::Base::hashFnv1a(mPath.c_str()),
                               mConverter.empty() ? 0 : Kiv::Base::hashFnv1a(mConverter.c_str()));
}

bool BindingExtension::evaluate(const EvaluationContext* context, void* destination, const R::ITypeInfo* type) const
{
    return mDefault.resolve(context, destination, type);
}

bool BindingExtension::apply(const EvaluationContext* context, BaseElement* element,
                             const R::PropertyAccessor* member) const
{
    // Without a default the member keeps its value until a push.
    if (!mDefault.expression() || mDefault.expression()->isEmpty())
        return true;
    return mDefault.expression()->apply(context, element, member);
}

// --- Element ---

ElementExtension::ElementExtension(const FactoryEntry& entry, const char* argument, uint32_t level)
    : mEntry(entry), mArgument(argument ? argument : ""), mLevel(level)
{
}

BaseElement* ElementExtension::build(const EvaluationContext* context, int missingMemberLine) const
{
    if (!mEntry.mpFactory)
        return nullptr;
    bool created = false;
    BaseElement* element = mEntry.mpFactory(mEntry, &created);
    if (!dynamic_cast<ActionElement*>(element)) {
        delete element;
        return nullptr;
    }
    const R::ITypeInfo* type = element->getTypeInfo();
    for (const auto& [key, value] : parseArguments(mArgument.c_str())) {
        const String memberName = "m" + key;
        const R::PropertyAccessor* member = type ? type->findProperty(memberName.c_str()) : nullptr;
        if (!member) {
            uimlLog(Kiv::Base::kLogError, kValueSource, missingMemberLine, "Failed to find member from %s",
                    memberName.c_str());
            delete element;
            return nullptr;
        }
        BaseProperty property;
        bool tooDeep = false;
        property.parseNested(value.c_str(), nullptr, nullptr, mLevel + 1, tooDeep);
        if (tooDeep) {
            KIV_UIML_ERROR("Property text nests more than %u levels: %.64s", unsigned(kMaxPropertyNesting),
                           value.c_str());
            delete element;
            return nullptr;
        }
        void* address = memberAddress(element, member);
        property.resolve(context, address, member->getType());
    }
    return element;
}

bool ElementExtension::evaluate(const EvaluationContext* context, void* destination, const R::ITypeInfo* type) const
{
    if (!destination || type != R::typeOf<ActionElement*>())
        return false;
    BaseElement* element = build(context, kElementLine);
    if (!element)
        return false;
    *static_cast<ActionElement**>(destination) = static_cast<ActionElement*>(element);
    return true;
}

bool ElementExtension::apply(const EvaluationContext* context, BaseElement* target,
                             const R::PropertyAccessor* member) const
{
    void* address = memberAddress(target, member);
    const R::ITypeInfo* memberType = member ? member->getType() : nullptr;
    if (!address || !memberType || !memberType->isPointer() || !memberType->getPointeeType())
        return false;
    BaseElement* element = build(context, kElementApplyLine);
    if (!element)
        return false;
    if (!element->getTypeInfo()->isKindOf(memberType->getPointeeType())) {
        delete element;
        return false;
    }
    *static_cast<BaseElement**>(address) = element;
    return true;
}

} // namespace Kiv::UI
