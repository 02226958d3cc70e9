/*
 * Carries out markup behaviour on nodes: sending an event under a given id, starting a selected
 * track, and playing or stopping actions on an element found by path. The two pooled actions keep
 * what they need from creation until their update runs. The onRun callbacks get their element and
 * view as untyped pointers, and those that act find their target node through the view.
 */
#include "KivUIML/Elements/MarkupNodeActions.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/ApplyActionElement.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/StopElement.h"
#include "KivUIML/Elements/TraceElement.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

DispatchEventAction* DispatchEventAction::create(const C::Event* trigger, uint32_t eventId,
                                                 const Kiv::Base::String& text)
{
    // Cloned because update may run after the triggering event is gone; the action's constructor
    // just takes the pointer over.
    C::Event* copy = trigger ? trigger->clone() : nullptr;
    DispatchEventAction* action = C::ActionPool::make<DispatchEventAction>(copy, eventId, text);
    // No action means no destructor to release the copy, so it is deleted here. Without a trigger
    // the pointer is null and the delete does nothing.
    if (!action)
        delete copy;
    return action;
}

DispatchEventAction::DispatchEventAction(C::Event* copy, uint32_t eventId, const Kiv::Base::String& text)
    : mpEvent(copy), mEventId(eventId), mText(text)
{
}

DispatchEventAction::~DispatchEventAction()
{
    delete mpEvent;
    mpEvent = nullptr;
}

void DispatchEventAction::update(C::Node* node, float)
{
    if (!node)
        return;
    MarkupEvent event(mEventId, mText, mpEvent);
    if (mpEvent)
        event.mValue = mpEvent->mValue;
    node->sendEvent(event, true);
}

SelectAndPlayMusicAction* SelectAndPlayMusicAction::create(const MusicSelectorElement* selector, float volume)
{
    return C::ActionPool::make<SelectAndPlayMusicAction>(selector, volume);
}

void SelectAndPlayMusicAction::update(C::Node*, float)
{
    C::AudioEngine* engine = C::getAudioEngine();
    // Checked before the selector is asked, so no track is picked when nothing could play it.
    if (!engine || !mpSelector)
        return;
    engine->playMusic(mpSelector->selectTrack().c_str(), mVolume);
}

namespace {

// The node of the view's element the target names, or null.
C::Node* targetNodeOf(const ViewController* view, const Kiv::Base::String& target)
{
    if (!view)
        return nullptr;
    C::LayoutItem* item = view->findItemByPath(target);
    return item ? item->getNode() : nullptr;
}

} // namespace

void ApplyActionElement::onRun(void* element, void* view, C::Node*, C::CallbackAction*)
{
    // These casts check nothing, so element must be a non-null ApplyActionElement. A null view is
    // accepted, because targetNodeOf then finds no node and nothing is played.
    auto* apply = static_cast<ApplyActionElement*>(element);
    auto* controller = static_cast<ViewController*>(view);
    if (C::Node* node = targetNodeOf(controller, apply->mTarget))
        controller->playAction(node, &apply->mAction.mHash, false);
}

void StopElement::onRun(void* element, void* view, C::Node*, C::CallbackAction*)
{
    auto* stop = static_cast<StopElement*>(element);
    if (C::Node* node = targetNodeOf(static_cast<ViewController*>(view), stop->mTarget))
        node->stopAllActions();
}

void TraceElement::onRun(void*, void*, C::Node*, C::CallbackAction*) {}

} // namespace Kiv::UI
