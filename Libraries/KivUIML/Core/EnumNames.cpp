// The enumeration names markup writes. The easing names, in table order: the value of each name is
// its index into the engine's easing table. The input enumerations keep
// their names beside their own descriptors (KivGameEntry/Input). The image
// asset draw kinds are named here too.
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivUI/ImageAsset.h"
#include "KivUIML/Core/CoreTypes.h"

#include <iterator>

namespace Kiv::UI {

namespace {

using Kiv::Math::Easing;

const Kiv::RTTI::EnumValue kEasingNames[] = {
    {"EASE_IMMEDIATE", Easing::kInstant},      {"EASE_LINEAR", Easing::kLinear},
    {"EASE_IN_QUAD", Easing::kQuadIn},         {"EASE_OUT_QUAD", Easing::kQuadOut},
    {"EASE_IN_OUT_QUAD", Easing::kQuadInOut},  {"EASE_IN_CUBIC", Easing::kCubicIn},
    {"EASE_OUT_CUBIC", Easing::kCubicOut},     {"EASE_IN_OUT_CUBIC", Easing::kCubicInOut},
    {"EASE_IN_QUART", Easing::kQuartIn},       {"EASE_OUT_QUART", Easing::kQuartOut},
    {"EASE_IN_OUT_QUART", Easing::kQuartInOut}, {"EASE_IN_QUINT", Easing::kQuintIn},
    {"EASE_OUT_QUINT", Easing::kQuintOut},     {"EASE_IN_OUT_QUINT", Easing::kQuintInOut},
    {"EASE_IN_SINE", Easing::kSineIn},         {"EASE_OUT_SINE", Easing::kSineOut},
    {"EASE_IN_OUT_SINE", Easing::kSineInOut},  {"EASE_IN_EXPO", Easing::kExpoIn},
    {"EASE_OUT_EXPO", Easing::kExpoOut},       {"EASE_IN_OUT_EXPO", Easing::kExpoInOut},
    {"EASE_IN_CIRC", Easing::kCircIn},         {"EASE_OUT_CIRC", Easing::kCircOut},
    {"EASE_IN_OUT_CIRC", Easing::kCircInOut},  {"EASE_OUT_BACK", Easing::kBackOut},
};
static_assert(std::size(kEasingNames) == Easing::kCount);

const Kiv::RTTI::EnumValue kTextAlignmentNames[] = {
    {"LEFT", 1},
    {"RIGHT", 2},
    {"JUSTIFIED", 3},
    {"CENTERED", 4},
};

const Kiv::RTTI::EnumValue kAlignmentNames[] = {
    {"ALIGN_NONE", 0},
    {"ALIGN_TOP_LEFT", 9},
    {"ALIGN_TOP_CENTER", 12},
    {"ALIGN_TOP_RIGHT", 10},
    {"ALIGN_LEFT", 33},
    {"ALIGN_CENTER", 36},
    {"ALIGN_RIGHT", 34},
    {"ALIGN_BOTTOM_LEFT", 17},
    {"ALIGN_BOTTOM_CENTER", 20},
    {"ALIGN_BOTTOM_RIGHT", 18},
};

template <size_t N>
void declareNames(Kiv::RTTI::TypeDescriptor* descriptor, const Kiv::RTTI::EnumValue (&names)[N])
{
    for (const Kiv::RTTI::EnumValue& name : names)
        descriptor->addEnumValue(name.mName, name.mValue);
}

// The external texture and none are kinds the asset takes by itself.
const Kiv::RTTI::EnumValue kImageAssetModeNames[] = {
    {"QUAD", ImageAsset::kQuad},
    {"QUAD_SLICE3_H", ImageAsset::kSlice3H},
    {"QUAD_SLICE3_V", ImageAsset::kSlice3V},
    {"QUAD_SLICE9", ImageAsset::kSlice9},
    {"QUAD_SLICE9_STRETCHSIDES", ImageAsset::kSlice9StretchSides},
    {"QUAD_TILE9", ImageAsset::kTile9},
    {"QUAD_SLICE17", ImageAsset::kSlice17},
};

} // namespace

void setupEasingType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    for (const Kiv::RTTI::EnumValue& name : kEasingNames)
        descriptor->addEnumValue(name.mName, name.mValue);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Math::EasingType>);
}

void setupTextAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kTextAlignmentNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::TextLayout::Alignment>);
}

void setupAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kAlignmentNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::Alignment>);
}

void setupImageAssetMode(Kiv::RTTI::TypeDescriptor* descriptor)
{
    for (const Kiv::RTTI::EnumValue& name : kImageAssetModeNames)
        descriptor->addEnumValue(name.mName, name.mValue);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<ImageAsset::Mode>);
}

} // namespace Kiv::UI
