#pragma once
// How an element reads its members while it sets up its scene object: a
// member's effective value is its stored value, replaced by what its markup
// value resolves to (against the view's resources) when it has one; a
// member counts as set in markup only when it has a markup value. Value
// types are found by their descriptor names, which the markup's type
// registration builds.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Kiv::UI {

// The descriptor of the type name; null when it is not built.
const Kiv::RTTI::ITypeInfo* markupTypeNamed(const char* name);
// The event-action descriptor, as the type callback of an event member.
const Kiv::RTTI::ITypeInfo* eventActionType(uint64_t);

// The same for a name known when the code is built, looked up until it is
// found and then kept: a registered name keeps its descriptor for the whole
// process, and pages ask for these types for every element they make.
template <const char* Name>
const Kiv::RTTI::ITypeInfo* markupTypeCalled()
{
    static std::atomic<const Kiv::RTTI::ITypeInfo*> sType{nullptr};
    const Kiv::RTTI::ITypeInfo* type = sType.load(std::memory_order_acquire);
    if (!type) {
        type = markupTypeNamed(Name);
        sType.store(type, std::memory_order_release);
    }
    return type;
}

inline constexpr char kVector2TypeName[] = "Kiv::Math::Vector2";
inline constexpr char kVector4TypeName[] = "Kiv::Math::Vector4";

// The descriptors of the value types that layout members hold.
const Kiv::RTTI::ITypeInfo* intValueType();
const Kiv::RTTI::ITypeInfo* boolValueType();
const Kiv::RTTI::ITypeInfo* floatValueType();
const Kiv::RTTI::ITypeInfo* vector4ValueType();

inline bool isSetInMarkup(const BaseProperty& property) { return !property.isEmpty(); }

// A member given in markup: its value resolved in the context; false, the
// output untouched, when it is not given or does not resolve.
template <class T>
bool givenValue(const UIMLProperty<T>& property, const EvaluationContext* context, const Kiv::RTTI::ITypeInfo* type,
                T& out)
{
    if (!type || !isSetInMarkup(property))
        return false;
    T value = property.mValue;
    if (!property.resolve(context, &value, type))
        return false;
    out = value;
    return true;
}

// The held value, or the markup value when it is given and resolves: a
// markup value that fails to convert leaves the stored value.
template <class T>
T effectiveValue(const UIMLProperty<T>& property, const EvaluationContext* context, const Kiv::RTTI::ITypeInfo* type)
{
    T value = property.mValue;
    givenValue(property, context, type, value);
    return value;
}

inline int32_t effectiveInt(const UIMLProperty<int32_t>& property, const EvaluationContext* context)
{
    return effectiveValue(property, context, intValueType());
}
inline bool effectiveBool(const UIMLProperty<bool>& property, const EvaluationContext* context)
{
    return effectiveValue(property, context, boolValueType());
}

// An alignment or size-policy member: its text is an enumeration name
// ("ALIGN_LEFT", "EXPANDING"), matched ignoring case; the value is the
// enumeration's 32-bit value.
int32_t effectiveAlignment(const UIMLProperty<int32_t>& property, const EvaluationContext* context);
int32_t effectiveSizePolicy(const UIMLProperty<int32_t>& property, const EvaluationContext* context);

// A padding or margin component as the layouts store it: not-a-number is 0,
// the value is clamped to the int range and truncated toward zero. Inline:
// every child a page places reads four of them.
inline int32_t truncateComponent(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= float(INT_MAX))
        return INT_MAX;
    if (value <= float(INT_MIN))
        return INT_MIN;
    return int32_t(value);
}

class BaseElement;
class ViewController;

// Where a node element's child goes in its parent's stacked layout: the
// child's alignment (its low bits), its margins and whether it counts for
// the parent's size; a child that is no layout item is centred with no
// margins.
struct ChildItemPlacement {
    Kiv::Composite::Alignment mAlignment;
    int32_t mLeft;
    int32_t mTop;
    int32_t mRight;
    int32_t mBottom;
    bool mbAffectsParentSize;
};
ChildItemPlacement childItemPlacement(const BaseElement* child, const ViewController* view);

// How a node element's parent places children, for any element that places
// them so: the child's node into a stack layout of the item's node (made
// when the node has none) by childItemPlacement, answering the child's item
// there (null when the node is missing or carries another layout); a
// child's layout straight on the item's node when the child is the
// parent's only child besides attributes, else on an owned node placed
// with the parent's addChildItem (false, the layout left to the caller,
// when that fails).
Kiv::Composite::LayoutItem* stackChildNode(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                           Kiv::Composite::LayoutNode* childNode, BaseElement* child);
bool attachChildLayout(BaseElement& parent, ViewController* view, Kiv::Composite::LayoutItem* item,
                       Kiv::Composite::Layout* layout, BaseElement* layoutElement);

// The four sides (left, top, right, bottom) from the vector's components,
// each replaced by its own member's value when that is set in markup (a
// value that does not convert keeps the component).
struct SideValues {
    int32_t mLeft;
    int32_t mTop;
    int32_t mRight;
    int32_t mBottom;
};

template <class Side>
void overrideSide(int32_t& side, const UIMLProperty<Side>& member, const EvaluationContext* context,
                  const Kiv::RTTI::ITypeInfo* type)
{
    if (!isSetInMarkup(member))
        return;
    Side value = Side(side);
    if (member.resolve(context, &value, type))
        side = truncateComponent(float(value));
}

template <class Side>
SideValues effectiveSides(const UIMLProperty<Kiv::Math::Vector4>& all, const UIMLProperty<Side>& left,
                          const UIMLProperty<Side>& top, const UIMLProperty<Side>& right,
                          const UIMLProperty<Side>& bottom, const EvaluationContext* context,
                          const Kiv::RTTI::ITypeInfo* sideType)
{
    const Kiv::Math::Vector4 sides = effectiveValue(all, context, vector4ValueType());
    SideValues values{truncateComponent(sides.x), truncateComponent(sides.y), truncateComponent(sides.z),
                      truncateComponent(sides.w)};
    overrideSide(values.mLeft, left, context, sideType);
    overrideSide(values.mTop, top, context, sideType);
    overrideSide(values.mRight, right, context, sideType);
    overrideSide(values.mBottom, bottom, context, sideType);
    return values;
}

} // namespace Kiv::UI
