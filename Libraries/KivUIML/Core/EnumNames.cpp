// The enumeration names markup writes. The easing names are in table
// order: the value of each name is its index into the engine's easing
// table. The others are in the order markup registers them; some values
// have two names, some none. The input enumerations keep their names
// beside their own descriptors (KivGameEntry/Input).
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivUI/ImageAsset.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEnums.h"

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

const Kiv::RTTI::EnumValue kBlendModeNames[] = {
    {"BLEND_MODE_NONE", 0},
    {"BLEND_MODE_PREMULT", 1},
    {"BLEND_MODE_ADDITIVE", 2},
    {"BLEND_MODE_SCREEN", 3},
};

const Kiv::RTTI::EnumValue kDefaultShaderNames[] = {
    {"SHADER_TINT", 0},
    {"SHADER_TEXTURE", 1},
    {"SHADER_TEXTURE_BLEND_TO_TINT", 5},
    {"SHADER_TEXTURE_TINT", 6},
    {"SHADER_TEXTURE_SCREEN", 7},
    {"SHADER_TEXTURE_OVERLAY", 8},
    {"SHADER_TEXTURE_SAT", 9},
};

const Kiv::RTTI::EnumValue kImageResizeModeNames[] = {
    {"FIXED", 0},
    {"CONTAIN", 1},
    {"COVER", 2},
    {"STRETCH", 3},
};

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

const Kiv::RTTI::EnumValue kTextAlignmentNames[] = {
    {"LEFT", 1},
    {"RIGHT", 2},
    {"JUSTIFIED", 3},
    {"CENTERED", 4},
};

const Kiv::RTTI::EnumValue kBoxDirectionNames[] = {
    {"LEFT_TO_RIGHT", 0},
    {"RIGHT_TO_LEFT", 1},
    {"HORIZONTAL", 0},
    {"TOP_TO_BOTTOM", 2},
    {"BOTTOM_TO_TOP", 3},
    {"VERTICAL", 2},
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

const Kiv::RTTI::EnumValue kSizePolicyNames[] = {
    {"FIXED", 0},
    {"MINIMUM", 1},
    {"MAXIMUM", 4},
    {"PREFERRED", 5},
    {"EXPANDING", 7},
    {"MINIMUM_EXPANDING", 3},
    {"IGNORED", 13},
};

const Kiv::RTTI::EnumValue kSelectionModeNames[] = {
    {"SELECT_NONE", 0},
    {"SELECT_SINGLE", 1},
    {"SELECT_MULTI", 2},
};

const Kiv::RTTI::EnumValue kMusicSelectionModeNames[] = {
    {"RANDOM", 0},
    {"SEQUENTIAL", 1},
    {"SELECT", 2},
};

const Kiv::RTTI::EnumValue kProgressOrientationNames[] = {
    {"LEFT_TO_RIGHT", 0},
    {"RIGHT_TO_LEFT", 1},
    {"TOP_TO_BOTTOM", 3},
    {"BOTTOM_TO_TOP", 2},
};

const Kiv::RTTI::EnumValue kIconPositionNames[] = {
    {"ICON_LEFT", 0},
    {"ICON_RIGHT", 1},
    {"ICON_TOP", 2},
    {"ICON_BOTTOM", 3},
};

const Kiv::RTTI::EnumValue kScrollPolicyNames[] = {
    {"SCROLL_AS_NEEDED", 0},
    {"SCROLL_ALWAYS_OFF", 1},
    {"SCROLL_ALWAYS_ON", 2},
};

const Kiv::RTTI::EnumValue kSliderOrientationNames[] = {
    {"HORIZONTAL", 0},
    {"VERTICAL", 1},
};

const Kiv::RTTI::EnumValue kStackModeNames[] = {
    {"STACK_ONE", 0},
    {"STACK_ALL", 1},
};

const Kiv::RTTI::EnumValue kTabBarPositionNames[] = {
    {"TOP", 1},
    {"BOTTOM", 3},
    {"LEFT", 0},
    {"RIGHT", 2},
};

const Kiv::RTTI::EnumValue kTabBarDirectionNames[] = {
    {"HORIZONTAL", 0},
    {"VERTICAL", 1},
};

template <size_t N>
void declareNames(Kiv::RTTI::TypeDescriptor* descriptor, const Kiv::RTTI::EnumValue (&names)[N])
{
    for (const Kiv::RTTI::EnumValue& name : names)
        descriptor->addEnumValue(name.mName, name.mValue);
}

} // namespace

void setupEasingType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    for (const Kiv::RTTI::EnumValue& name : kEasingNames)
        descriptor->addEnumValue(name.mName, name.mValue);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Math::EasingType>);
}

void setupBlendModeType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kBlendModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<BlendModeValue>);
}

void setupDefaultShaderType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kDefaultShaderNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::DefaultShader>);
}

void setupImageResizeModeType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kImageResizeModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<ImageResizeModeValue>);
}

void setupImageAssetMode(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kImageAssetModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<ImageAsset::Mode>);
}

void setupTextAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kTextAlignmentNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::TextLayout::Alignment>);
}

void setupBoxDirectionType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kBoxDirectionNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::LayoutBox::Direction>);
}

void setupAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kAlignmentNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::Alignment>);
}

void setupSizePolicyType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kSizePolicyNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::SizePolicy::Policy>);
}

void setupSelectionModeType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kSelectionModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<List::SelectionMode>);
}

void setupMusicSelectionModeType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kMusicSelectionModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<MusicSelectionMode>);
}

void setupProgressOrientationType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kProgressOrientationNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<ProgressBar::Orientation>);
}

void setupIconPositionType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kIconPositionNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<PushButtonStyle::IconPosition>);
}

void setupScrollPolicyType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kScrollPolicyNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<ScrollPolicyValue>);
}

void setupSliderOrientationType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kSliderOrientationNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Slider::Orientation>);
}

void setupStackModeType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kStackModeNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<Kiv::Composite::LayoutStacked::Mode>);
}

void setupTabBarPositionType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kTabBarPositionNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<TabNavigator::TabBarPosition>);
}

void setupTabBarDirectionType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareNames(descriptor, kTabBarDirectionNames);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<TabBar::Direction>);
}

} // namespace Kiv::UI
