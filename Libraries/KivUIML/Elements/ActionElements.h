#pragma once
// The markup's action elements: each describes one timed effect on a node
// and builds it as a pooled node action (ActionElement::createAction), owned
// by the caller. Tags are the class names without "Element" ("MoveTo",
// "Actions" for a sequence, "ParallelActions" for a parallel group). Every
// new element has the defaults below and a duration of 0 seconds; a value of
// mEasing outside the easing table eases linearly. When the action pool
// runs out while a sequence or a spawn is assembled, what was made for it is
// returned to the pool and the element yields null.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/Action.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ApplyActionElement.h"
#include "KivUIML/Elements/HideElement.h"
#include "KivUIML/Elements/PlayMusicElement.h"
#include "KivUIML/Elements/PlaySoundElement.h"
#include "KivUIML/Elements/ShakeElement.h"
#include "KivUIML/Elements/ShowElement.h"
#include "KivUIML/Elements/StopElement.h"
#include "KivUIML/Elements/StopMusicElement.h"
#include "KivUIML/Elements/TraceElement.h"

#include <cstdint>

namespace Kiv::UI {

// Children in order, one after another. None without a node or children;
// the single child's own action when there is one child and no looping;
// otherwise a
// sequence of the children that are action elements, repeated for ever when
// looping, else mRepeat times when that is not 0.
class ActionSequenceElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Base::HashedString mKey;
    bool mLooping = false;
    int32_t mRepeat = 0;
};

// Children all at once: none without a node or children, the single child's
// action, or a parallel group that finishes when all of them have.
class ActionSpawnElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
};

// Sends a markup event with the id of mEventName and a copy of mParameter as
// its text; the action owns a copy of the triggering event, which the sent
// event carries as its data.
class DispatchElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Base::String mEventName;
    Kiv::Base::String mParameter;
};

// Sends "UIML::Trigger" with this element as its data and the triggering
// event's payload word; the view calls mMethod on mTarget.
class TriggerElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Base::HashedString mTarget;
    Kiv::Base::HashedString mMethod;
    Kiv::Base::String mParameter;
};

// Fades the node's alpha to mAlpha.
class AlphaToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mAlpha = 1.0f;
};

// Tints the owner's tint target on the node to mColor; nothing without an
// owner or a tint target.
class TintToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    Kiv::Base::Color mColor{0xFFFFFFFFu};
};

// Scales the node to (mX, mY).
class ScaleToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mX = 1.0f;
    float mY = 1.0f;
};

// Turns the image on the node to mAngle degrees; nothing unless the owner
// is an image element and the node an image control.
class RotateToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mAngle = 0.0f;
};

// Waits mDuration.
class DelayElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
};

// Moves the node to (mX, mY).
class MoveToElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    Kiv::Math::EasingType mEasing = Kiv::Math::Easing::kLinear;
    float mX = 0.0f;
    float mY = 0.0f;
};

// Moves the node by (mX, mY).
class MoveByElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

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
