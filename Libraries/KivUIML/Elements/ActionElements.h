#pragma once
// The markup's action elements: each describes one timed effect on a node
// and builds it as a composite action (BaseElement::buildAction), owned by
// the caller. Tags are the class names without "Element" ("MoveTo",
// "Actions" for a sequence, "ParallelActions" for a parallel group). Every
// new element has the defaults below and a duration of 0 seconds; a value of
// mEasing outside the easing table eases linearly.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/Action.h"
#include "KivUIML/Core/BaseElement.h"

#include <cstdint>

namespace Kiv::UI {

// Children in order, one after another. None without children; the single
// child's own action when there is one child and no looping; otherwise a
// sequence of the children that are action elements, repeated for ever when
// looping, else mRepeat times when that is not 0.
class ActionSequenceElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Base::HashedString mKey;
    bool mLooping = false;
    int32_t mRepeat = 0;
};

// Children all at once: none without children, the single child's action,
// or a parallel group.
class ActionSpawnElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;
};

// Sends the user-interface event named mEventName, with mParameter (this
// element's text, so the element must outlive the action) as its data.
class DispatchElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Base::String mEventName;
    Kiv::Base::String mParameter;
};

// Sends "UIML::Trigger" with this element as its data; the view calls
// mMethod on mTarget.
class TriggerElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Base::HashedString mTarget;
    Kiv::Base::HashedString mMethod;
    Kiv::Base::String mParameter;
};

// Fades the node's alpha to mAlpha.
class AlphaToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mAlpha = 1.0f;
};

// Tints the target node to mColor; nothing when the target node cannot be
// tinted (or there is none).
class TintToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    Kiv::Base::Color mColor{0xFFFFFFFFu};
};

// Scales the node to (mX, mY).
class ScaleToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mX = 1.0f;
    float mY = 1.0f;
};

// Turns the target image to mAngle degrees; nothing unless the target
// element is an image element on an image control.
class RotateToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mAngle = 0.0f;
};

// Waits mDuration.
class DelayElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;
};

// Moves the node to (mX, mY).
class MoveToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mX = 0.0f;
    float mY = 0.0f;
};

// Moves the node by (mX, mY).
class MoveByElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* buildAction() override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mX = 0.0f;
    float mY = 0.0f;
};

// The easing function of a markup easing value; linear outside the table.
Kiv::Composite::Easing easingOf(uint32_t easing);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionSequenceElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ActionSequenceElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::ActionSpawnElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ActionSpawnElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::DispatchElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::DispatchElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::TriggerElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TriggerElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::AlphaToElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AlphaToElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::TintToElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TintToElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::ScaleToElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ScaleToElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::RotateToElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::RotateToElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::DelayElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::DelayElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::MoveToElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MoveToElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::MoveByElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MoveByElement*>();
} // namespace Kiv::RTTI
