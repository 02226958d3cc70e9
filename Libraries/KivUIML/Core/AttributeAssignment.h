#pragma once
// How a markup text becomes the value of one member of an element, in a
// fixed order: an event action takes the text as its action; a computed
// value holder keeps the text (and its binding); a braced markup value on a
// plain member is resolved at once through the reader; an enumeration
// takes a value name; an element pointer gets an element made from the
// text; anything else goes through the typed assignment. Failures answer
// false with the member unchanged (an event action loses its previous
// action even then); nothing is logged here.
#include "KivBase/Strings/String.h"
#include "KivUI/ImageAsset.h"

namespace Kiv::RTTI {
class ITypeInfo;
class PropertyAccessor;
} // namespace Kiv::RTTI

namespace Kiv::UI {

class BaseElement;
class EvaluationContext;

// Type tests by derivation. The holder and event-action descriptors come
// with the markup's type registration: without it nothing is of those kinds.
bool isPropertyHolderType(const Kiv::RTTI::ITypeInfo* type);
bool isEventActionType(const Kiv::RTTI::ITypeInfo* type);
// A pointer whose pointee derives from BaseElement.
bool isElementPointerType(const Kiv::RTTI::ITypeInfo* type);

// The whole order above. The reader is the resource context of the markup
// values: the document reader while a document is read, a view when a
// markup value is applied later; it may be null (no resources).
bool assignText(const EvaluationContext* reader, BaseElement* target, const Kiv::RTTI::PropertyAccessor* property,
                const char* text);
// A holder takes the text (true); a braced markup value on a plain member
// is applied at once; anything else is false.
bool applyMarkupText(const EvaluationContext* reader, BaseElement* target, const Kiv::RTTI::PropertyAccessor* property,
                     const char* text);
// Enumeration names, then an element made from the text, then the typed
// assignment's answer.
bool convertText(BaseElement* target, const Kiv::RTTI::PropertyAccessor* property, const Kiv::Base::String& text);
// Hands a text to an element: its content member when it names one, else
// its setTextContent. A null or empty text is false.
bool setElementText(const EvaluationContext* reader, BaseElement* element, const char* text);
// What a resource found by name gives a member: a value element its value,
// a style its key and an alias its value text (as texts), and an element of
// the pointee's kind a copy of itself.
bool assignElement(const EvaluationContext* reader, BaseElement* target, const Kiv::RTTI::PropertyAccessor* property,
                   const BaseElement* value);
// An image asset draw kind by name ("QUAD_SLICE9" in any letter case),
// through the typed assignment; false for a null or empty name, an unknown
// one, and before the markup's types are registered (out unchanged).
bool parseImageAssetMode(const char* name, ImageAsset::Mode* out);

} // namespace Kiv::UI
