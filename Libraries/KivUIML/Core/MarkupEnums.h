#pragma once
// The enumerations markup members can take besides easing and input, with
// their name tables (EnumNames.cpp). Markup holds every enumeration as a
// 32-bit value: where a control keeps a narrower one, markup members use
// the 32-bit form below (same values) and the element converts when it
// applies it. The image asset kinds are named by setupImageAssetMode
// (CoreTypes.h). The descriptors are built by the markup type registration.
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Text/TextLayout.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUIML/Core/BaseProperty.h"

#include <cstdint>

namespace Kiv::UI {

// "Kiv::Composite::BlendMode".
enum BlendModeValue : uint32_t {};
// "Kiv::UI::ImageStyle::ResizeMode".
enum ImageResizeModeValue : uint32_t {};
// "Kiv::UI::ScrollPolicy::Policy".
enum ScrollPolicyValue : uint32_t {};
// "Kiv::UI::MusicSelectorElement::Mode": how a music selector picks its
// track.
enum MusicSelectionMode : uint32_t {
    kMusicRandom = 0,
    kMusicSequential = 1,
    kMusicSelect = 2,
};

// The set-up callbacks of the descriptors: the names in their markup order,
// then the factory (a zero value).
void setupBlendModeType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupDefaultShaderType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupImageResizeModeType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupTextAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupBoxDirectionType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupAlignmentType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupSizePolicyType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupSelectionModeType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupMusicSelectionModeType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupProgressOrientationType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupIconPositionType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupScrollPolicyType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupSliderOrientationType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupStackModeType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupTabBarPositionType(Kiv::RTTI::TypeDescriptor* descriptor);
void setupTabBarDirectionType(Kiv::RTTI::TypeDescriptor* descriptor);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BlendModeValue>();
template <> const ITypeInfo* typeOf<Kiv::Composite::DefaultShader>();
template <> const ITypeInfo* typeOf<Kiv::UI::ImageResizeModeValue>();
template <> const ITypeInfo* typeOf<Kiv::UI::ImageAsset::Mode>();
template <> const ITypeInfo* typeOf<Kiv::Composite::TextLayout::Alignment>();
template <> const ITypeInfo* typeOf<Kiv::Composite::LayoutBox::Direction>();
template <> const ITypeInfo* typeOf<Kiv::Composite::Alignment>();
template <> const ITypeInfo* typeOf<Kiv::Composite::SizePolicy::Policy>();
template <> const ITypeInfo* typeOf<Kiv::UI::List::SelectionMode>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectionMode>();
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBar::Orientation>();
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonStyle::IconPosition>();
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollPolicyValue>();
template <> const ITypeInfo* typeOf<Kiv::UI::Slider::Orientation>();
template <> const ITypeInfo* typeOf<Kiv::Composite::LayoutStacked::Mode>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigator::TabBarPosition>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabBar::Direction>();

template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::BlendModeValue>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::DefaultShader>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::ImageResizeModeValue>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::ImageAsset::Mode>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::TextLayout::Alignment>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::LayoutBox::Direction>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::SizePolicy::Policy>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::List::SelectionMode>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::MusicSelectionMode>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::ProgressBar::Orientation>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::PushButtonStyle::IconPosition>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::ScrollPolicyValue>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::Slider::Orientation>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Composite::LayoutStacked::Mode>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::TabNavigator::TabBarPosition>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::UI::TabBar::Direction>>();
} // namespace Kiv::RTTI
