#pragma once
// The callable of a listener entry, in one of two forms: a plain function
// bound to a small stored value (it receives the stored value, the event and
// the user value), or an object with one of its member functions (it
// receives the event and the user value). A default-made handler is empty.
#include <cstdint>

namespace Kiv::Composite {

class Event;

class EventHandler {
public:
    using Function = void (*)(uint64_t stored, Event& event, uint64_t userValue);

    EventHandler() = default;

    static EventHandler function(Function function, uint64_t stored = 0)
    {
        EventHandler handler;
        handler.mpCall = function;
        handler.mStored = stored;
        handler.mKind = function ? kKindFunction : kKindMember;
        return handler;
    }

    // EventHandler::member<&Widget::onClick>(widget)
    template <auto Method, class T>
    static EventHandler member(T* object)
    {
        EventHandler handler;
        if (!object)
            return handler;
        // Both forms become one call: the member form keeps its object in
        // the stored value and calls through a small forwarder.
        handler.mpCall = &callMember<T, Method>;
        handler.mStored = uint64_t(reinterpret_cast<uintptr_t>(object));
        handler.mKind = kKindMember;
        return handler;
    }

    // The member form with a forwarder of the caller's: it receives the
    // object as the stored value (the controls' bindings test the event's
    // kind there before they call the member).
    static EventHandler memberForwarder(Function forwarder, const void* object)
    {
        EventHandler handler;
        if (!forwarder || !object)
            return handler;
        handler.mpCall = forwarder;
        handler.mStored = uint64_t(reinterpret_cast<uintptr_t>(object));
        handler.mKind = kKindMember;
        return handler;
    }

    explicit operator bool() const { return mpCall != nullptr; }
    // Reads nothing of the handler after the call starts, so the call may
    // move or overwrite the storage the handler lives in.
    void operator()(Event& event, uint64_t userValue) const { mpCall(mStored, event, userValue); }
    // 1 for the plain-function form, 0 for the member form.
    uint8_t kind() const { return mKind; }
    // The plain-function form of that function with that stored value.
    bool callsFunction(Function function, uint64_t stored) const
    {
        return mKind == kKindFunction && mpCall == function && mStored == stored;
    }
    // The object of the member form (null for the plain-function form).
    const void* object() const
    {
        return mKind == kKindMember ? reinterpret_cast<const void*>(uintptr_t(mStored)) : nullptr;
    }

private:
    static constexpr uint8_t kKindMember = 0;
    static constexpr uint8_t kKindFunction = 1;

    template <class T, auto Method>
    static void callMember(uint64_t stored, Event& event, uint64_t userValue)
    {
        (reinterpret_cast<T*>(uintptr_t(stored))->*Method)(event, userValue);
    }

    Function mpCall = nullptr;
    uint64_t mStored = 0;
    uint8_t mKind = kKindMember;
};

} // namespace Kiv::Composite
