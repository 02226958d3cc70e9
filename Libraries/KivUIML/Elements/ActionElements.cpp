/*
 * Turns markup action elements into pooled node actions that the caller owns. Leaf elements make
 * one action from their fields; sequences and parallel groups call createAction on their children,
 * collect the results in an ActionList and link them. A null result can mean that there is nothing
 * to do or that the pool has no slot, and collectChildActions tells these apart by asking the
 * pool. Some actions are given a pointer to their element, the view or a selector, so these must
 * stay alive until the action is done.
 */
#include "KivUIML/Elements/ActionElements.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Events/Event.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageRotateToAction.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupNodeActions.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <limits>
#include <string_view>
#include <vector>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The child as an action element, or null. (The class test of the
// language: the reflected walk of the bases builds sets on every call, and
// a screen's animation asks once per step.)
ActionElement* asActionElement(BaseElement* element) { return dynamic_cast<ActionElement*>(element); }

// A pool that does not exist counts as full, and freeSlots gives 0 for it, so both tests lead to
// the same failure path.
bool poolExhausted() { return !C::ActionPool::exists() || C::ActionPool::getTakenCount() >= C::ActionPool::kSlotCount; }

// The free slots of the pool.
uint32_t freeSlots() { return C::ActionPool::exists() ? C::ActionPool::kSlotCount - C::ActionPool::getTakenCount() : 0; }

// The children's actions: held on the stack for the usual few, in a vector
// past that.
class ActionList {
public:
    ActionList() = default;
    // Copying is barred because two lists could release the same actions. No destructor releases
    // them either: a list that goes out of scope leaves its actions alive, which the hand-over to
    // a sequence or spawn relies on, so failure paths must call releaseAll.
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    void push(C::Action* action)
    {
        if (mCount < kInline && mMore.empty())
            mInline[mCount++] = action;
        else {
            // data() must return one contiguous array, so the 17th action first copies the 16
            // inline ones into the vector. From then on the non-empty vector marks itself as the
            // store in use.
            if (mMore.empty())
                mMore.assign(mInline, mInline + mCount);
            mMore.push_back(action);
        }
    }
    C::Action* const* data() const { return mMore.empty() ? mInline : mMore.data(); }
    uint32_t size() const { return mMore.empty() ? mCount : uint32_t(mMore.size()); }
    bool empty() const { return size() == 0; }
    void releaseAll()
    {
        // size() and data() depend on both mCount and mMore, so these are reset only after the
        // loop. The reset makes a second call do nothing.
        for (uint32_t i = 0; i < size(); ++i)
            C::Action::release(data()[i]);
        mCount = 0;
        mMore.clear();
    }

private:
    static constexpr uint32_t kInline = 16;
    // Left uninitialised; only the first mCount entries may be read.
    C::Action* mInline[kInline];
    uint32_t mCount = 0;
    std::vector<C::Action*> mMore;
};

// The actions of the children that are action elements, in order, leaving
// out those that make none. False when the pool ran out on the way: every
// action made so far is then released and the list is empty.
bool collectChildActions(const BaseElement& container, ViewController* view, BaseElement* owner, C::Node* node,
                         C::Event* event, ActionList& actions)
{
    for (BaseElement* child : container.children()) {
        ActionElement* element = asActionElement(child);
        if (!element)
            continue;
        // A null does not say why there is no action. TintTo without a tint target, for example,
        // is skipped while slots remain, but with the pool full any null ends the collecting.
        C::Action* built = element->createAction(view, owner, node, event);
        if (built) {
            actions.push(built);
        } else if (poolExhausted()) {
            actions.releaseAll();
            return false;
        }
    }
    return true;
}

// The single child's action, when the child is an action element.
C::Action* onlyChildAction(const BaseElement& container, ViewController* view, BaseElement* owner, C::Node* node,
                           C::Event* event)
{
    // front() needs at least one child, which both callers check first.
    ActionElement* child = asActionElement(container.children().front());
    return child ? child->createAction(view, owner, node, event) : nullptr;
}

// A spawn over the list: a chain of spawns, one per action (at least one).
// Null (with the list released) when the pool cannot hold the chain.
C::Action* spawnOver(ActionList& actions)
{
    // These slots come on top of those the actions already hold: 3 actions need 3 more, and an
    // empty list still needs 1 for a spawn with nothing in it.
    const uint32_t spawns = actions.empty() ? 1u : actions.size();
    // Checked before the first spawn is taken, since the result of create is passed on below
    // without a null test.
    if (freeSlots() < spawns) {
        actions.releaseAll();
        return nullptr;
    }
    return C::makeSpawnFromArray(C::SpawnAction::create(), actions.data(), actions.size());
}

// The music selector resource the track name names, or null.
const MusicSelectorElement* findSelector(const ViewController* view, const Kiv::Base::String& trackName)
{
    if (!view)
        return nullptr;
    // An empty name is looked up under key 0 and is not hashed.
    const uint32_t key = trackName.empty() ? 0u : Kiv::Base::hashFnv1a(trackName.c_str());
    BaseElement* resource = view->findResource(key);
    // The name may belong to a resource of another class; the kind test is what makes the
    // static_cast below valid.
    if (!resource || !resource->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<MusicSelectorElement>()))
        return nullptr;
    return static_cast<const MusicSelectorElement*>(resource);
}

} // namespace

C::Easing easingOf(uint32_t easing)
{
    return Kiv::Math::Easing::get(easing);
}

C::Action* ActionSequenceElement::createAction(ViewController* view, BaseElement* owner, C::Node* node,
                                               C::Event* event)
{
    if (!node || children().empty())
        return nullptr;
    // Looping is set on a sequence, so a looping single child still gets one. Without looping the
    // child's action is returned as it is and mRepeat plays no part.
    if (children().size() == 1 && !mLooping)
        return onlyChildAction(*this, view, owner, node, event);
    // Takes its slot before the children build theirs, so a failure further on has to release it
    // too.
    C::SequenceAction* sequence = C::SequenceAction::create();
    if (!sequence)
        return nullptr;
    ActionList actions;
    if (!collectChildActions(*this, view, owner, node, event, actions)) {
        // collectChildActions has already released the children's actions, so only the sequence is
        // left to give back.
        C::Action::release(sequence);
        return nullptr;
    }
    // The list is empty when no child made an action; the result is then a sequence without steps,
    // not null.
    C::makeSequenceFromArray(sequence, actions.data(), actions.size());
    if (mLooping) {
        sequence->repeatForever();
    } else if (mRepeat != 0) {
        // The sequence counts in 16 bits; a negative count plays it once.
        const int32_t most = std::numeric_limits<int16_t>::max();
        // 40000 becomes 32767, -3 becomes 1 and 5 stays 5. The clamp has to come before the cast,
        // which would turn 40000 into -25536.
        sequence->setRepeatCount(int16_t(mRepeat > most ? most : (mRepeat < 0 ? 1 : mRepeat)));
    }
    return sequence;
}

C::Action* ActionSpawnElement::createAction(ViewController* view, BaseElement* owner, C::Node* node, C::Event* event)
{
    if (!node || children().empty())
        return nullptr;
    if (children().size() == 1)
        return onlyChildAction(*this, view, owner, node, event);
    // Unlike the sequence, the group takes no slot of its own until the children are done, so a
    // failed collection leaves nothing more to release.
    ActionList actions;
    if (!collectChildActions(*this, view, owner, node, event, actions))
        return nullptr;
    return spawnOver(actions);
}

C::Action* DispatchElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event* event)
{
    const uint32_t id = uiEventId(std::string_view(mEventName.data(), mEventName.size()));
    return DispatchEventAction::create(event, id, mParameter);
}

C::Action* TriggerElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event* event)
{
    // The event is optional and gives a payload of 0 when null. The element passes itself as data,
    // so it must still exist when the event is sent.
    return C::SendEventAction::create(kEventTrigger, event ? event->mValue : 0, this);
}

C::Action* AlphaToElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::FadeToAction::create(easingOf(mEasing), mAlpha, mDuration);
}

C::Action* TintToElement::createAction(ViewController*, BaseElement* owner, C::Node* node, C::Event*)
{
    // The tint target is resolved when the action is built, not when it runs.
    C::Tintable* tint = owner ? owner->getTintTarget(node) : nullptr;
    if (!tint)
        return nullptr;
    return C::ColorToAction::create(tint, mColor.mValue, easingOf(mEasing), mDuration);
}

C::Action* ScaleToElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::ScaleToAction::create(easingOf(mEasing), mX, mY, mDuration);
}

C::Action* RotateToElement::createAction(ViewController*, BaseElement* owner, C::Node* node, C::Event*)
{
    if (!owner || !owner->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ImageElement>()))
        return nullptr;
    // dynamic_cast also answers null for a null node, so the node needs no test of its own.
    auto* image = dynamic_cast<Image*>(node);
    if (!image)
        return nullptr;
    // The angle is converted from degrees to radians here: 90 becomes 90 * 0.017453292, about
    // 1.5708.
    return ImageRotateToAction::create(image, mAngle * kRadiansPerDegree, easingOf(mEasing), mDuration);
}

C::Action* DelayElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::DelayAction::create(mDuration);
}

C::Action* MoveToElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::MoveToAction::create(easingOf(mEasing), mX, mY, mDuration);
}

C::Action* MoveByElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::MoveByAction::create(easingOf(mEasing), mX, mY, mDuration);
}

C::Action* ShakeElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    // There is no easing here, and the duration stands before the frequency, not last as in the
    // eased actions.
    return C::ShakeAction::create(mStrengthStart, mStrengthEnd, mDuration, mFrequency);
}

C::Action* ShowElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    return C::ShowAction::create();
}

C::Action* HideElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    if (mDeactivate)
        return C::DeactivateAction::create();
    return C::HideAction::create();
}

C::Action* PlaySoundElement::createAction(ViewController*, BaseElement*, C::Node*, C::Event*)
{
    // Without a source there is no action; a surrounding group then leaves this element out as
    // long as the pool has free slots.
    if (!mSource)
        return nullptr;
    return C::PlaySoundAction::create(mSource->getSource().c_str(), mLooping, mBlocking, mKill, mVolume);
}

C::Action* PlayMusicElement::createAction(ViewController* view, BaseElement*, C::Node*, C::Event*)
{
    // A selector resource takes precedence over a track of the same name. The action receives the
    // selector itself, so no track is picked at this point.
    if (const MusicSelectorElement* selector = findSelector(view, mTrackName))
        return SelectAndPlayMusicAction::create(selector, mVolume);
    return C::PlayMusicAction::create(mTrackName.c_str(), mVolume);
}

C::Action* StopMusicElement::createAction(ViewController* view, BaseElement*, C::Node*, C::Event*)
{
    const MusicSelectorElement* selector = findSelector(view, mTrackName);
    // With no selector, or one without children, the name itself is taken as the track to stop.
    if (!selector || selector->children().empty())
        return C::StopMusicAction::create(mTrackName.c_str());
    // Nothing here tells which track the selector picked, so each of its track children gets a
    // stop action.
    ActionList stops;
    for (const BaseElement* child : selector->children()) {
        if (!child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<TrackElement>()))
            continue;
        C::Action* stop = C::StopMusicAction::create(static_cast<const TrackElement*>(child)->mName.c_str());
        // Unlike in collectChildActions, a single null ends the whole build, so a partial set of
        // stops is never returned.
        if (!stop) {
            stops.releaseAll();
            return nullptr;
        }
        stops.push(stop);
    }
    // 3 tracks take 6 slots in all, 3 stops and 3 spawns. A selector whose children include no
    // track yields one empty spawn.
    return spawnOver(stops);
}

C::Action* ApplyActionElement::createAction(ViewController* view, BaseElement*, C::Node*, C::Event*)
{
    // Building has no effect yet: the action is given this element, its onRun and the view, and
    // the work waits until it runs.
    return C::CallbackAction::create(this, &ApplyActionElement::onRun, view);
}

C::Action* StopElement::createAction(ViewController* view, BaseElement*, C::Node*, C::Event*)
{
    return C::CallbackAction::create(this, &StopElement::onRun, view);
}

C::Action* TraceElement::createAction(ViewController* view, BaseElement*, C::Node*, C::Event*)
{
    // Deferred in the same way, so inside a sequence onRun waits for its turn and does not run
    // while the sequence is being built.
    return C::CallbackAction::create(this, &TraceElement::onRun, view);
}

} // namespace Kiv::UI
