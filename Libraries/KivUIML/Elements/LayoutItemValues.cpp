/*
 * Looks up the type descriptors used to convert members' markup values, and reads alignment and
 * size-policy members through them.
 */
#include "KivUIML/Elements/LayoutItemValues.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <climits>
#include <cmath>

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* markupTypeNamed(const char* name) { return Kiv::RTTI::findDescriptorByName(name); }
// Ignores its argument and repeats the lookup on each call, so it answers null until the type is
// registered.
const Kiv::RTTI::ITypeInfo* eventActionType(uint64_t) { return markupTypeNamed("Kiv::UI::EventAction"); }

const Kiv::RTTI::ITypeInfo* intValueType() { return Kiv::RTTI::typeOf<int>(); }
const Kiv::RTTI::ITypeInfo* boolValueType() { return Kiv::RTTI::typeOf<bool>(); }
const Kiv::RTTI::ITypeInfo* floatValueType() { return Kiv::RTTI::typeOf<float>(); }
const Kiv::RTTI::ITypeInfo* vector4ValueType() { return markupTypeCalled<kVector4TypeName>(); }

namespace {

// Named arrays, since a string literal cannot be a template argument; each gives markupTypeCalled
// its own cache.
constexpr char kAlignmentTypeName[] = "Kiv::Composite::Alignment";
constexpr char kSizePolicyTypeName[] = "Kiv::Composite::SizePolicy::Policy";

} // namespace

// With no descriptor yet, markup text is skipped and the stored value returned, e.g. 36 for an
// untouched mAlignment.
int32_t effectiveAlignment(const UIMLProperty<int32_t>& property, const EvaluationContext* context)
{
    return effectiveValue(property, context, markupTypeCalled<kAlignmentTypeName>());
}

int32_t effectiveSizePolicy(const UIMLProperty<int32_t>& property, const EvaluationContext* context)
{
    // A failed lookup is not kept, so a later call can still find the type.
    return effectiveValue(property, context, markupTypeCalled<kSizePolicyTypeName>());
}

} // namespace Kiv::UI
