#pragma once
// The engine's bound function in 24 bytes: a target object, one word naming
// the bound function, and the invoker that calls it (null for an empty
// callable). Invoking calls invoker(callable, argument).
#include <cstdint>

namespace Kiv::Composite {

struct Callable {
    using Invoker = void (*)(const Callable* self, void* argument);

    void* mpTarget = nullptr;
    void* mpFunction = nullptr;
    Invoker mpInvoker = nullptr;

    bool isEmpty() const { return mpInvoker == nullptr; }
    // Nothing for an empty callable.
    void invoke(void* argument) const
    {
        if (mpInvoker)
            mpInvoker(this, argument);
    }
    bool operator==(const Callable& other) const
    {
        return mpTarget == other.mpTarget && mpFunction == other.mpFunction && mpInvoker == other.mpInvoker;
    }

    // A callable of a plain function taking the target and the argument.
    using TargetFunction = void (*)(void* target, void* argument);
    static Callable fromFunction(TargetFunction function, void* target)
    {
        Callable callable;
        callable.mpTarget = target;
        callable.mpFunction = reinterpret_cast<void*>(function);
        callable.mpInvoker = &invokeTargetFunction;
        return callable;
    }

private:
    static void invokeTargetFunction(const Callable* self, void* argument)
    {
        reinterpret_cast<TargetFunction>(self->mpFunction)(self->mpTarget, argument);
    }
};

static_assert(sizeof(Callable) == 24);

} // namespace Kiv::Composite
