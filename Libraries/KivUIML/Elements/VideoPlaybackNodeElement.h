#pragma once
// A video in a layout: a background colour and the video's picture, masked
// by an image and fitted into the node, played and paused by mPlaying and
// by the named actions "Play", "Pause" and "Rewind". mFinished runs when
// the video reaches its end. The tints reach the node only through their
// setters.
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class VideoPlaybackNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout-node setup, then the source, mask, playing and resize
    // mode that the markup gives, and mFinished bound to the video's end.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Only "Play", "Pause" and "Rewind"; every other name does nothing here,
    // also one that names a member setter.
    bool invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item, const uint32_t* setterKey,
                      const Kiv::Base::String* text, Kiv::Composite::Event* event) override;

    EventAction mFinished;
    UIMLProperty<Kiv::Base::Color> mTint{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<Kiv::Base::Color> mBackgroundTint{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<Kiv::Base::String> mSource;
    UIMLProperty<Kiv::Base::String> mMask;
    UIMLProperty<bool> mPlaying{false};
    UIMLProperty<ImageResizeModeValue> mResizeMode{ImageResizeModeValue(0)};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement*>();
} // namespace Kiv::RTTI
