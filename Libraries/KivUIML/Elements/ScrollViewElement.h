#pragma once
// A scroll view: a layout node element that makes a Kiv::UI::ScrollView,
// configures its scrolling once (none of its members can be set by name
// afterwards) and places its children in the view's content. It has no
// style states.
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class ScrollViewElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the creator and the fourteen members, none with a setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The layout node's setup; the control's own scroll settings with each
    // of the seven parameters markup gives; the rubber band; both scroll
    // policies (as needed unless written); the constrained-area margins;
    // clipping (the viewport's own pass) and the stick only when given;
    // then "mScrollChanged" on the scroll event.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // A child layout becomes the content's layout; refused when the content
    // has one already (a second layout, or a layout after a node child).
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    // A child node goes into the content's layout, centred and with nothing
    // else of its placement; the content gets a top-to-bottom box first
    // when it has no layout.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override;

    EventAction mScrollChanged;
    UIMLProperty<ScrollPolicyValue> mScrollPolicyH{ScrollPolicyValue(0)};
    UIMLProperty<ScrollPolicyValue> mScrollPolicyV{ScrollPolicyValue(0)};
    // The scroll parameters: only a value given in markup replaces the
    // control's own; the held values are never used.
    UIMLProperty<float> mTrackingThreshold{0.0f};
    UIMLProperty<float> mVelocityMax{0.0f};
    UIMLProperty<float> mFriction{0.0f};
    UIMLProperty<bool> mRubberBand{true};
    UIMLProperty<float> mRubberBandBounce{0.0f};
    UIMLProperty<float> mRubberBandBounceReturn{0.0f};
    UIMLProperty<float> mRubberBandBounceFriction{0.0f};
    UIMLProperty<float> mScrollRate{0.0f};
    UIMLProperty<Kiv::Math::Vector4> mConstrainedAreaMargins{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
    UIMLProperty<bool> mClipping{false};
    UIMLProperty<Kiv::Input::GamepadJoystick> mJoystickScrollingStick{Kiv::Input::GamepadJoystick(1)};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement*>();
} // namespace Kiv::RTTI
