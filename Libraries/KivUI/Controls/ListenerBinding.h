#pragma once
// How a control binds a scene-graph event to one of its operations: an entry
// in the listener list of the node that receives the event, whose invoker
// first asks the event whether it is of the required kind and only then
// calls the operation on the control. The operation may be virtual; the call
// goes through the member pointer, so it reaches the override of the
// control's class even when a base class's constructor registered it.
//
// An operation takes the event, or the event and the entry's user value. One
// that answers bool decides whether the event counts as handled; one that
// answers nothing leaves it handled.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventTarget.h"
#include "KivComposite/Events/UIEvents.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace Kiv::UI {

namespace ListenerDetail {

template <class T, auto Method>
void callOperation(T* target, Kiv::Composite::Event& event, uint64_t userValue)
{
    if constexpr (std::is_invocable_v<decltype(Method), T*, Kiv::Composite::Event&, uint64_t>) {
        using Result = std::invoke_result_t<decltype(Method), T*, Kiv::Composite::Event&, uint64_t>;
        if constexpr (std::same_as<Result, bool>)
            event.mHandled = (target->*Method)(event, userValue) ? 1 : 0;
        else
            (target->*Method)(event, userValue);
    } else {
        using Result = std::invoke_result_t<decltype(Method), T*, Kiv::Composite::Event&>;
        if constexpr (std::same_as<Result, bool>)
            event.mHandled = (target->*Method)(event) ? 1 : 0;
        else
            (target->*Method)(event);
    }
}

} // namespace ListenerDetail

// The invoker of one required kind (a pointer to the global that holds the
// kind's id, read at dispatch since the ids are set at start-up). An event
// of another kind is left unhandled and reaches nothing; the kind
// "Composite::EVENT" lets every event through.
template <const uint32_t* Kind, class T, auto Method>
void kindInvoker(uint64_t stored, Kiv::Composite::Event& event, uint64_t userValue)
{
    if (Kind != &Kiv::Composite::EVENT && !event.isType(*Kind)) {
        event.clearHandled();
        return;
    }
    ListenerDetail::callOperation<T, Method>(reinterpret_cast<T*>(uintptr_t(stored)), event, userValue);
}

// The invoker without a kind test.
template <class T, auto Method>
void plainInvoker(uint64_t stored, Kiv::Composite::Event& event, uint64_t userValue)
{
    ListenerDetail::callOperation<T, Method>(reinterpret_cast<T*>(uintptr_t(stored)), event, userValue);
}

// The handler that calls Method on target after the kind test.
template <const uint32_t* Kind, auto Method, class T>
Kiv::Composite::EventHandler kindHandler(T* target)
{
    return Kiv::Composite::EventHandler::memberForwarder(&kindInvoker<Kind, T, Method>, target);
}

// Appends one entry (user value 0, member form) to the node's listener list: events of
// the id that reach the node call Method on target when they are of the
// kind. bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onPress>(node, id, this)
template <const uint32_t* Kind, auto Method, class T>
void bindListener(Kiv::Composite::EventTarget& node, uint32_t eventId, T* target)
{
    if (!target)
        return;
    node.addListener(eventId, kindHandler<Kind, Method>(target));
}

// The same without a kind test.
template <auto Method, class T>
void bindPlainListener(Kiv::Composite::EventTarget& node, uint32_t eventId, T* target)
{
    if (!target)
        return;
    node.addListener(eventId, Kiv::Composite::EventHandler::memberForwarder(&plainInvoker<T, Method>, target));
}

} // namespace Kiv::UI
