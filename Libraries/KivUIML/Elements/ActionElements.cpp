#include "KivUIML/Elements/ActionElements.h"

#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageRotateToAction.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <limits>
#include <string_view>
#include <vector>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The actions of the children that are action elements, in order; each
// child without a target of its own plays on its container's.
std::vector<C::Action*> childActions(const ActionElement& container)
{
    std::vector<C::Action*> actions;
    for (BaseElement* child : container.children()) {
        auto* action = dynamic_cast<ActionElement*>(child);
        if (!action)
            continue;
        if (!action->targetElement() && !action->targetNode())
            action->setTarget(container.targetElement(), container.targetNode());
        if (C::Action* built = action->buildAction())
            actions.push_back(built);
    }
    return actions;
}

// The action of a single child that is an action element; null otherwise.
C::Action* onlyChildAction(const ActionElement& container)
{
    std::vector<C::Action*> actions = childActions(container);
    if (actions.size() == 1)
        return actions.front();
    for (C::Action* action : actions)
        C::Action::release(action);
    return nullptr;
}

} // namespace

C::Easing easingOf(uint32_t easing)
{
    return Kiv::Math::Easing::get(easing);
}

C::Action* ActionSequenceElement::buildAction()
{
    if (children().empty())
        return nullptr;
    if (children().size() == 1 && !mLooping)
        return onlyChildAction(*this);
    std::vector<C::Action*> actions = childActions(*this);
    C::SequenceAction* sequence =
        C::makeSequenceFromArray(C::SequenceAction::create(), actions.data(), uint32_t(actions.size()));
    if (!sequence)
        return nullptr;
    if (mLooping) {
        sequence->repeatForever();
    } else if (mRepeat != 0) {
        // The sequence counts in 16 bits; a negative count plays it once.
        const int32_t most = std::numeric_limits<int16_t>::max();
        sequence->setRepeatCount(int16_t(mRepeat > most ? most : (mRepeat < 0 ? 1 : mRepeat)));
    }
    return sequence;
}

C::Action* ActionSpawnElement::buildAction()
{
    if (children().empty())
        return nullptr;
    if (children().size() == 1)
        return onlyChildAction(*this);
    std::vector<C::Action*> actions = childActions(*this);
    if (actions.empty())
        return nullptr;
    return C::makeSpawnFromArray(C::SpawnAction::create(), actions.data(), uint32_t(actions.size()));
}

C::Action* DispatchElement::buildAction()
{
    const uint32_t id = uiEventId(std::string_view(mEventName.data(), mEventName.size()));
    return C::SendEventAction::create(id, 0, &mParameter);
}

C::Action* TriggerElement::buildAction()
{
    return C::SendEventAction::create(kEventTrigger, 0, this);
}

C::Action* AlphaToElement::buildAction()
{
    return C::FadeToAction::create(easingOf(mEasing), mAlpha, mDuration);
}

C::Action* TintToElement::buildAction()
{
    auto* tint = dynamic_cast<C::Tintable*>(targetNode());
    if (!tint)
        return nullptr;
    return C::ColorToAction::create(tint, mColor.mValue, easingOf(mEasing), mDuration);
}

C::Action* ScaleToElement::buildAction()
{
    return C::ScaleToAction::create(easingOf(mEasing), mX, mY, mDuration);
}

C::Action* RotateToElement::buildAction()
{
    const BaseElement* element = targetElement();
    if (!element || !element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ImageElement>()))
        return nullptr;
    auto* image = dynamic_cast<Image*>(targetNode());
    if (!image)
        return nullptr;
    return ImageRotateToAction::create(image, mAngle * kRadiansPerDegree, easingOf(mEasing), mDuration);
}

C::Action* DelayElement::buildAction()
{
    return C::DelayAction::create(mDuration);
}

C::Action* MoveToElement::buildAction()
{
    return C::MoveToAction::create(easingOf(mEasing), mX, mY, mDuration);
}

C::Action* MoveByElement::buildAction()
{
    return C::MoveByAction::create(easingOf(mEasing), mX, mY, mDuration);
}

} // namespace Kiv::UI
