/*
 * Implements what the markup element classes share: the member lists reflection sees, ownership of
 * children, deep copying, and value copies made through type descriptors. Each declareMembers
 * enters offsets and names into a descriptor; clone later walks that list to copy members, then
 * passes cloned children through addChild. The answer of addChild settles ownership: after true
 * the element deletes the child in its destructor, after false the caller still has it. Styles
 * build on this by reading setter children into a map and entering state children in a hash
 * registry that points at them. Value elements hand their value to other objects by descriptor,
 * replacing a member or growing an array.
 */
#include "KivUIML/Core/BaseElement.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Size.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstddef>
#include <cstring>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

// The hashed-name descriptor is built with the markup's type registration.
const R::ITypeInfo* hashedNameType(uint64_t)
{
    return R::findDescriptorByName("Kiv::Base::HashedString");
}

// The template class is built by the element module, which Core cannot see.
const R::ITypeInfo* templatePointerType(uint64_t)
{
    return R::findDescriptorByName("Kiv::UI::TemplateElement*");
}

// Plain member values pass through a buffer on the stack; it holds the
// largest plain value an element declares.
constexpr size_t kScratchSize = 64;
// A plain member type that outgrows the buffer is not copied by cloneMember, which logs it at run
// time instead. Listing the types here turns that into a build error, so a new plain member type
// belongs in this list as well.
static_assert(sizeof(Kiv::Base::String) <= kScratchSize && sizeof(Kiv::Base::WString) <= kScratchSize &&
                  sizeof(Kiv::Base::HashedString) <= kScratchSize && sizeof(Kiv::Math::Vector4) <= kScratchSize &&
                  sizeof(Kiv::Base::Color) <= kScratchSize && sizeof(Kiv::Base::Size) <= kScratchSize,
              "the clone buffer holds every plain member value");

// Each element of the source array copied into the (empty) destination
// array by the element type's own copy; element pointers are cloned.
void cloneArray(const R::ITypeInfo* type, void* source, void* destination)
{
    const uint32_t count = type->getElementCount(source);
    const R::ITypeInfo* elementType = type->getElementType();
    // Leaving here keeps the destination empty, which is already the right copy of an empty
    // source.
    if (count == 0 || !elementType || !type->resize(destination, count))
        return;
    const bool elements = isElementPointerType(elementType);
    for (uint32_t i = 0; i < count; ++i) {
        void* from = nullptr;
        void* to = nullptr;
        if (!type->getElement(source, i, &from, nullptr) || !type->getElement(destination, i, &to, nullptr))
            continue;
        if (elements) {
            // Null entries stay null, so the positions in the copy match those in the source.
            BaseElement* child = *static_cast<BaseElement* const*>(from);
            *static_cast<BaseElement**>(to) = child ? child->clone() : nullptr;
        } else {
            elementType->copyConstruct(to, from);
        }
    }
}

// The order of the tests matters: pointers, holders and event actions need copies of their own and
// must be caught before the plain path, which goes by size alone. The copy comes fresh from its
// factory, so its members already hold live values that have to be released before they are
// replaced.
void cloneMember(const R::PropertyAccessor& member, const BaseElement* source, BaseElement* copy)
{
    const R::ITypeInfo* type = member.getType();
    // A member whose type lookup answers null is left as the factory made it.
    if (!type)
        return;
    void* from = nullptr;
    void* to = nullptr;
    member.getAddress(const_cast<BaseElement*>(source), &from);
    member.getAddress(copy, &to);
    if (isElementPointerType(type)) {
        BaseElement* value = *static_cast<BaseElement* const*>(from);
        BaseElement*& target = *static_cast<BaseElement**>(to);
        // A null source leaves the copy with whatever its factory put there. Otherwise that
        // element is deleted first, because the copy owns it and the pointer is about to be
        // overwritten.
        if (value) {
            delete target;
            target = value->clone();
        }
    } else if (isPropertyHolderType(type)) {
        static_cast<BaseProperty*>(to)->assign(*static_cast<const BaseProperty*>(from));
    } else if (isEventActionType(type)) {
        const auto& value = *static_cast<const EventAction*>(from);
        auto& target = *static_cast<EventAction*>(to);
        // Clearing the pointer right after the delete matters because the last step may not set
        // it: an action that is not a BaseElement fails the cast, and the target then ends with no
        // action.
        delete target.mpAction;
        target.mpAction = nullptr;
        target.mProperty.assign(value.mProperty);
        if (const auto* action = dynamic_cast<const BaseElement*>(value.mpAction))
            target.mpAction = action->clone();
    } else if (type->isArray()) {
        // Destructing and constructing again gives cloneArray the empty array it expects.
        type->destruct(to);
        type->construct(to);
        cloneArray(type, from, to);
    } else if (type->getSize() <= kScratchSize) {
        alignas(std::max_align_t) unsigned char scratch[kScratchSize];
        // The source is read into the buffer before the old value is destructed, and set then
        // fills the emptied member.
        member.get(source, scratch);
        type->destruct(to);
        member.set(copy, scratch);
        // A class value is moved as bytes, so the buffer holds nothing of
        // its own any more.
        if (!type->isClass())
            type->destruct(scratch);
    } else {
        KIV_UIML_ERROR("Failed to copy member %s of %s", member.mName, source->getTypeInfo()->getName());
    }
}

} // namespace

void ActionElement::declareMembers(R::TypeDescriptor* d)
{
    d->addProperty<float>(elementMemberOffset(&ActionElement::mDuration), "mDuration");
}

void SetterElement::declareMembers(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SetterElement::mProperty), "mProperty");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SetterElement::mValue), "mValue");
}

void StyleElement::declareMembers(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StyleElement::mKey), "mKey");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StyleElement::mParent), "mParent");
    // The getter itself is handed over, not called here, so this line does not look the descriptor
    // up.
    d->addPropertyOfType(elementMemberOffset(&StyleElement::mTargetType), "mTargetType", &hashedNameType);
    // The field is a plain BaseElement pointer, but it is declared with the template's pointer
    // type, so reflection sees the narrower kind.
    d->addPropertyOfType(elementMemberOffset(&StyleElement::mTemplate), "mTemplate", &templatePointerType);
}

void AliasElement::declareMembers(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&AliasElement::mKey), "mKey");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&AliasElement::mValue), "mValue");
}

void ValueElement::declareMembers(R::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&ValueElement::mKey), "mKey", &hashedNameType);
}

void IntValueElement::declareMembers(R::TypeDescriptor* d)
{
    d->addProperty<int>(elementMemberOffset(&IntValueElement::mValue), "mValue");
}

BaseElement::~BaseElement()
{
    for (BaseElement* child : mChildren)
        delete child;
}

const R::ITypeInfo* BaseElement::getTypeInfo() const { return Kiv::RTTI::typeOf<BaseElement>(); }

bool BaseElement::addChild(BaseElement* child)
{
    if (!child)
        return false;
    // There is no check for duplicates. A child must be added to one parent and only once, since
    // the destructor deletes every entry.
    mChildren.push_back(child);
    return true;
}

BaseElement* BaseElement::clone() const
{
    const R::ITypeInfo* type = getTypeInfo();
    // getTypeInfo is virtual, so the creator is the one for the most derived class that reports
    // its own type.
    const FactoryEntry* creator = UIMLTypeRegistry::get().creatorForType(type);
    if (!creator || !creator->mpFactory)
        return nullptr;
    BaseElement* copy = creator->mpFactory(*creator, nullptr);
    if (!copy)
        return nullptr;
    // The fallback "Empty" creator makes a smaller element: its members are
    // not this type's.
    if (const R::ITypeInfo* made = copy->getTypeInfo(); made && made->isKindOf(type)) {
        const R::PropertyAccessor* members = type->getProperties();
        for (uint32_t i = 0, n = type->getPropertyCount(); i < n; ++i)
            cloneMember(members[i], this, copy);
    }
    for (const BaseElement* child : mChildren) {
        BaseElement* childCopy = child->clone();
        // Going through addChild lets a copied style enter its states again, pointing at its own
        // children and not at the source's. A refused copy still belongs to this loop and is
        // deleted.
        if (childCopy && !copy->addChild(childCopy))
            delete childCopy;
    }
    return copy;
}

bool BaseElement::registerBinding(uint32_t memberHash, uint32_t pathHash, uint32_t converterHash)
{
    // A pushed value could never reach a member without a setter.
    if (!findMemberSetter(getTypeInfo(), memberHash))
        return false;
    mBindings.push_back({memberHash, pathHash, converterHash});
    return true;
}

const R::ITypeInfo* ActionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ActionElement>(); }

const R::ITypeInfo* SetterElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SetterElement>(); }

bool SetterContainer::addChild(BaseElement* child)
{
    const R::ITypeInfo* type = child ? child->getTypeInfo() : nullptr;
    // A null child also takes this way, and the base refuses it.
    if (!type || !type->isKindOf(Kiv::RTTI::typeOf<SetterElement>()))
        return BaseElement::addChild(child);
    const auto* setter = static_cast<const SetterElement*>(child);
    if (!setter->mProperty.empty())
        mSetters[setter->mProperty] = setter->mValue;
    return false;
}

void SetterContainer::copySettersTo(std::map<Kiv::Base::String, Kiv::Base::String>& values) const
{
    // When several containers are written into one map in turn, the last one written wins for a
    // shared key.
    for (const auto& [key, value] : mSetters)
        values[key] = value;
}

StyleElement::~StyleElement()
{
    delete mTemplate;
    mTemplate = nullptr;
    // The registry holds pointers to children that the base destructor deletes afterwards, so it
    // is emptied first.
    mStates.clear();
}

const R::ITypeInfo* StyleElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StyleElement>(); }

bool StyleElement::addChild(BaseElement* child)
{
    // False covers a null child and a setter already read into the map. Past this point the child
    // is in the children list, so every later exit must answer true, or the caller would delete an
    // element this style still owns.
    if (!SetterContainer::addChild(child))
        return false;
    // The state class is built by the element module, which Core cannot see.
    static const R::ITypeInfo* const stateType = R::findDescriptorByName("Kiv::UI::StateElement");
    // The lookup runs once, for the first child that gets this far, and its answer is kept. The
    // state class therefore has to be registered before then; after a null answer states are kept
    // as ordinary children only.
    if (!stateType || !child->getTypeInfo()->isKindOf(stateType))
        return true;
    const R::PropertyAccessor* name = child->getTypeInfo()->findProperty("mName");
    // The member is reached by raw offset, so its type must be exactly String before the address
    // is used as one.
    if (name && name->getType() == R::typeOf<Kiv::Base::String>()) {
        auto* text = reinterpret_cast<Kiv::Base::String*>(reinterpret_cast<char*>(child) + name->mOffset);
        if (text->empty())
            return true;
        // The declared name reads lower-case from here on, as it is found.
        for (char& c : *text) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        addState(text->c_str(), static_cast<const SetterContainer*>(child));
    }
    return true;
}

uint32_t StyleElement::stateHash(const char* name)
{
    // A null name hashes like an empty one. Only A to Z are changed, so "Hover" and "HOVER" both
    // hash as "hover", while other bytes go in as they are.
    std::string lower = name ? name : "";
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return Kiv::Base::hashLookup2(lower.data(), uint32_t(lower.size()), kStateHashSeed);
}

void StyleElement::addState(const char* name, const SetterContainer* state)
{
    Kiv::Base::HashPair* pair = mStates.insert(stateHash(name));
    if (!pair)
        return;
    // A pair without an index is new and gets a value slot. For a known name the slot is
    // overwritten: entering "Hover" and then "hover" leaves one slot, holding the second state.
    // What is stored is the pointer's bytes, so the state must outlive its entry.
    if (pair->index == Kiv::Base::HashRegistry::kNone)
        pair->index = mStates.append(&state);
    else
        std::memcpy(mStates.value(pair->index), &state, sizeof(state));
}

const SetterContainer* StyleElement::stateOfHash(uint32_t hash) const
{
    const void* slot = mStates.value(mStates.find(hash));
    if (!slot)
        return nullptr;
    const SetterContainer* state = nullptr;
    std::memcpy(&state, slot, sizeof(state));
    return state;
}

const R::ITypeInfo* AliasElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AliasElement>(); }

const R::PropertyAccessor* AliasElement::getContentProperty() const
{
    const R::ITypeInfo* type = getTypeInfo();
    return type ? type->findProperty("mValue") : nullptr;
}

const R::ITypeInfo* ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ValueElement>(); }

const R::PropertyAccessor* ValueElement::getContentProperty() const
{
    const R::ITypeInfo* type = getTypeInfo();
    return type ? type->findProperty("mValue") : nullptr;
}

bool ValueElement::writeValue(void* destination, const R::ITypeInfo* type) const
{
    // This path converts, so the destination may be of another type, unlike applyToProperty and
    // readValue, which need the same type.
    return assignPropertyValue(getValueType(), valueAddress(), type, destination);
}

bool ValueElement::appendToArrayProperty(void* object, const R::PropertyAccessor* property) const
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    const R::ITypeInfo* valueType = getValueType();
    if (!object || !type || !valueType || !type->isArray() || !type->getElementType() ||
        type->getElementType()->isDifferentType(valueType))
        return false;
    void* array = nullptr;
    property->getAddress(object, &array);
    // The count before appending is the index of the new element: an array of 3 grows to 4 and the
    // value goes to index 3.
    const uint32_t index = type->getElementCount(array);
    if (type->appendElement(array))
        type->setElement(array, index, valueAddress());
    return false;
}

bool valueMemberOf(void* object, const R::PropertyAccessor* property, const R::ITypeInfo* valueType, void** address)
{
    const R::ITypeInfo* type = property ? property->getType() : nullptr;
    // On this exit the address is not written, so callers set it beforehand.
    if (!object || !type || !valueType || type->isDifferentType(valueType))
        return false;
    property->getAddress(object, address);
    return *address != nullptr;
}

void replaceValue(const R::ITypeInfo* type, void* target, const void* source)
{
    // Without the test for the same address, the destruct below would destroy the source before it
    // is copied.
    if (!type || !target || !source || target == source)
        return;
    type->destruct(target);
    type->construct(target);
    if (!type->isArray()) {
        type->copyConstruct(target, source);
        return;
    }
    appendArrayValues(type, target, source);
}

void appendArrayValues(const R::ITypeInfo* type, void* target, const void* source)
{
    if (!type || !type->isArray() || !target || !source || target == source)
        return;
    // Element by element, so that the copy owns its elements.
    void* sourceArray = const_cast<void*>(source);
    const uint32_t count = type->getElementCount(source);
    for (uint32_t i = 0; i < count; ++i) {
        void* element = nullptr;
        const R::ITypeInfo* elementType = nullptr;
        // The target's count is read again each time because it grows. With 2 elements in the
        // target and 3 in the source, the copies land at 2, 3 and 4. A failure stops the loop and
        // keeps what was appended so far.
        const uint32_t at = type->getElementCount(target);
        if (!type->getElement(sourceArray, i, &element, &elementType) || !type->appendElement(target))
            return;
        type->setElement(target, at, element);
    }
}

const R::ITypeInfo* IntValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<IntValueElement>(); }

} // namespace Kiv::UI
