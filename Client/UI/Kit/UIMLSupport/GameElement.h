#pragma once
// The frame every game markup element follows. Each element source file
// declares, at namespace scope and in this order, per element class:
//
//   GameElementPointerType<ArtifactsElement> sArtifactsPointerType("Kiv::Solvane::ArtifactsElement*");
//   GameElementType<ArtifactsElement, Kiv::UI::LayoutNodeElement, &ArtifactsElement::declareMembers>
//       sArtifactsType("Kiv::Solvane::ArtifactsElement");
//
// and, for an enumeration a member holds, its two descriptors, the holder
// first:
//
//   constexpr GameEnumerator kPriceStates[] = {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}};
//   GameEnumHolderType<PriceState> sPriceStateHolderType("Kiv::UI::UIMLProperty<Kiv::Solvane::PriceState>");
//   GameEnumType<PriceState, kPriceStates> sPriceStateType("Kiv::Solvane::PriceState");
//
// The class descriptor's set-up sets the class tag (1; the badge has 2),
// adds the markup base at offset 0, runs the class's declareMembers (the
// node creator first, when the element makes its widget through the frame,
// then each member: its setter, when it has one, before the member itself)
// and registers the class with a factory of a zero-filled, constructed
// element. A second registration of the same type id keeps the first
// factory. Descriptors are built during static initialisation, in
// declaration order, and destroyed at exit in reverse order.
//
// Include only in element source files and their tests.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kiv::Solvane {

// The class tags of game element types.
inline constexpr int32_t kGameElementTag = 1;
inline constexpr int32_t kBadgeElementTag = 2;

// The class descriptor of a game element class X over its markup base.
// Members, when given, registers the node creator and the members.
template <class X, class Base, Kiv::RTTI::TypeDescriptor::SetupCallback Members = nullptr,
          int32_t Tag = kGameElementTag>
class GameElementType : public Kiv::RTTI::ClassDescriptor<X> {
public:
    explicit GameElementType(const char* name) : Kiv::RTTI::ClassDescriptor<X>(name, &declare) {}

private:
    static void declare(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        descriptor->setClassTag(Tag);
        descriptor->addBaseType(Kiv::RTTI::typeOf<Base>(), Kiv::UI::elementBaseOffset<X, Base>());
        if constexpr (Kiv::UI::kHasMembers<Members>)
            Members(descriptor);
        Kiv::RTTI::registerDescriptor(descriptor, &Kiv::UI::createMarkupElement<X>);
    }
};

// The pointer descriptor of a game element class: its pointee is X's class
// descriptor and its factory gives one null pointer.
template <class X>
using GameElementPointerType = Kiv::UI::ElementPointerDescriptor<X>;

// One enumerator of a game enumeration, as markup writes it.
struct GameEnumerator {
    const char* mpName;
    int32_t mValue;
};

// The descriptor of a game enumeration: its enumerators in declaration
// order, and a factory of one zeroed 32-bit value.
template <class E, const auto& Enumerators>
class GameEnumType : public Kiv::RTTI::EnumDescriptor<E> {
public:
    explicit GameEnumType(const char* name) : Kiv::RTTI::EnumDescriptor<E>(name, &declare) {}

private:
    static void declare(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        for (const GameEnumerator& enumerator : Enumerators)
            descriptor->addEnumValue(enumerator.mpName, uint32_t(enumerator.mValue));
        Kiv::RTTI::registerDescriptor(descriptor, &Kiv::UI::createZeroed<E>);
    }
};

// The descriptor of the property holder of a game enumeration: class tag
// 1, base BaseProperty, a factory of an unset holder whose value is 0.
template <class E>
class GameEnumHolderType : public Kiv::RTTI::ClassDescriptor<Kiv::UI::UIMLProperty<E>> {
public:
    explicit GameEnumHolderType(const char* name)
        : Kiv::RTTI::ClassDescriptor<Kiv::UI::UIMLProperty<E>>(name, &Kiv::UI::setupPropertyHolder<E>)
    {
    }
};

// Registers the node creator of an element whose widget W the frame makes:
// W is allocated, flagged owned-by-parent and offered to the parent; once
// placed the element sets it up, refused it is logged and deleted.
template <class W>
void registerGameNodeCreator(Kiv::RTTI::TypeDescriptor* descriptor)
{
    Kiv::UI::registerLayoutItemCreator(descriptor, &Kiv::UI::addChildLayoutItem<W>);
}

// Registers one member of type M at `offset` under `name`: its setter first
// (when it has one, with the "Set" alias of the name), then the property
// record {name, offset, type of M, flags 1}.
template <class M>
void registerGameMember(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name,
                        Kiv::UI::MemberSetter setter = nullptr)
{
    if (setter)
        Kiv::UI::registerMemberAccessor(descriptor, Kiv::Base::String(name), setter);
    Kiv::UI::addMember<M>(descriptor, offset, name);
}

// The same for a member given as a pointer to member of the element.
template <class X, class M>
void registerGameMember(Kiv::RTTI::TypeDescriptor* descriptor, M X::*member, const char* name,
                        Kiv::UI::MemberSetter setter = nullptr)
{
    registerGameMember<M>(descriptor, Kiv::UI::elementMemberOffset(member), name, setter);
}

// The value an element pushes into its widget for a member: the stored
// value, replaced by what its markup expression yields in the view's
// binding context when the member is set (no context without a view). An
// expression that yields nothing, or does not convert, leaves the stored
// value; a literal text for a number or flag member converts only when
// all of it reads as one ("12x" or "x" for an int is logged as a text that
// does not convert). The result is a copy: the member itself never changes.
template <class T>
T readMember(const Kiv::UI::UIMLProperty<T>& member, const Kiv::UI::EvaluationContext* view)
{
    const Kiv::UI::MarkupExtension* expression = member.expression();
    const Kiv::UI::LiteralExtension* literal = expression ? expression->asLiteral() : nullptr;
    if (!literal)
        return Kiv::UI::effectiveValue(member, view, Kiv::RTTI::typeOf<T>());
    if (literal->isEmpty())
        return member.mValue;
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, Kiv::Base::WString>) {
        // A page instantiated again reads the literal's kept conversion.
        const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<T>();
        if constexpr (std::is_same_v<T, Kiv::Base::WString>) {
            if (const Kiv::Base::WString* kept = literal->keptWholeWide())
                return *kept;
        } else if (const void* kept = literal->keptWholeBytes(type, uint32_t(sizeof(T)))) {
            T value;
            std::memcpy(&value, kept, sizeof(T));
            return value;
        }
        // The conversion writes all of such a value: no copy of the stored
        // one to start from.
        T value{};
        if (literal->evaluateWhole(view, &value, type))
            return value;
        return member.mValue;
    } else {
        const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<T>();
        // A colour, a hashed name or a vector read again comes from the
        // literal's kept conversion as well, which is all of the value.
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (const void* kept = literal->keptWholeBytes(type, uint32_t(sizeof(T)))) {
                T value;
                std::memcpy(&value, kept, sizeof(T));
                return value;
            }
        }
        T value = member.mValue;
        literal->evaluateWhole(view, &value, type);
        return value;
    }
}

// readMember for a text member, without a copy where it can: a literal
// reads as its own text, which is answered as it is kept; any other
// reading is written into `scratch`, which is answered.
inline const Kiv::Base::String& readTextMember(const Kiv::UI::UIMLProperty<Kiv::Base::String>& member,
                                               const Kiv::UI::EvaluationContext* view, Kiv::Base::String& scratch)
{
    const Kiv::UI::MarkupExtension* expression = member.expression();
    const Kiv::UI::LiteralExtension* literal = expression ? expression->asLiteral() : nullptr;
    if (literal)
        return literal->isEmpty() ? member.mValue : literal->text();
    scratch = readMember(member, view);
    return scratch;
}

// Whether a value pushed into a number or flag member through a game
// element's setter may convert: a text (narrow or wide) must read whole
// (textReadsWhole), unless the binding names a converter of the
// application's, which then decides. Values of other types always may.
bool mayConvertIntoMember(const Kiv::RTTI::ITypeInfo* valueType, const void* value,
                          const Kiv::RTTI::ITypeInfo* memberType, uint32_t converterKey);

// The member setter of a game element: Kiv::UI::setMember, except that a
// text that does not read whole into a number or flag member is refused:
// false, and the widget keeps its value. Every game element registers its
// setters as this.
template <class Target, class Value, void (*Apply)(Target& target, const Value& value)>
bool setGameMember(Kiv::UI::BaseElement* element, Kiv::Composite::LayoutItem* item,
                   const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey)
{
    if (!mayConvertIntoMember(valueType, value, Kiv::RTTI::typeOf<Value>(), converterKey))
        return false;
    return Kiv::UI::setMember<Target, Value, Apply>(element, item, valueType, value, converterKey);
}

// Places a card (a view controller with its own layout) as the element's
// child: its view flagged owned-by-parent and given the card, then offered
// to the parent. Placed, the element sets the view up and the item is
// answered; refused, the add-child error is logged and the view (with the
// card) deleted. A null card gives null.
Kiv::Composite::LayoutItem* placeCard(Kiv::UI::ViewController* card, Kiv::UI::ViewController* view,
                                      Kiv::UI::LayoutNodeElement* element, Kiv::UI::BaseElement* parent,
                                      Kiv::Composite::LayoutItem* parentItem);

// The node creator of an element whose card W the frame makes.
template <class W>
Kiv::Composite::LayoutItem* addChildCard(Kiv::UI::ViewController* view, Kiv::UI::LayoutNodeElement* element,
                                         Kiv::UI::BaseElement* parent, Kiv::Composite::LayoutItem* parentItem)
{
    return placeCard(new W(), view, element, parent, parentItem);
}

// The card a node shows (the controller of its view), as C; null for
// another node.
template <class C>
C* cardOf(Kiv::Composite::Node* node)
{
    auto* view = dynamic_cast<Kiv::UI::ControllerView*>(node);
    return view ? dynamic_cast<C*>(view->controller()) : nullptr;
}

// The member setter of a card field: the card of the item, then a value of
// the field's type as it is, another converted (one that does not read
// whole into a number or flag is refused); false without a card or when the
// value does not convert, and the card keeps its value.
template <class Card, class V, auto Set>
bool setCardField(Kiv::UI::BaseElement*, Kiv::Composite::LayoutItem* item, const Kiv::RTTI::ITypeInfo* valueType,
                  const void* value, uint32_t converterKey)
{
    Card* card = item ? cardOf<Card>(item->getNode()) : nullptr;
    if (!card || !valueType || !value)
        return false;
    const Kiv::RTTI::ITypeInfo* memberType = Kiv::RTTI::typeOf<V>();
    if (memberType->isKindOf(valueType)) {
        (card->*Set)(*static_cast<const V*>(value));
        return true;
    }
    if (!mayConvertIntoMember(valueType, value, memberType, converterKey))
        return false;
    V local = Kiv::UI::memberStartValue<V>();
    if (!Kiv::UI::assignPropertyValue(valueType, value, memberType, &local, converterKey))
        return false;
    (card->*Set)(local);
    return true;
}

// Publishes a card's button tag as its layout's "ButtonTag", only while its
// document is loaded; false when it is not.
bool publishButtonTag(Kiv::UI::ViewController& card, const Kiv::Base::String& tag);
// The member setter of a card's tag: the value (converted to a text) is
// published as above and stored nowhere; true even before the document is
// loaded (the tag is then dropped), false without a card or when the value
// does not convert.
bool setCardButtonTag(Kiv::UI::BaseElement* element, Kiv::Composite::LayoutItem* item,
                      const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

} // namespace Kiv::Solvane
