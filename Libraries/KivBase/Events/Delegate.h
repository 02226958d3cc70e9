#pragma once
// A bound call in three words, and the list of them that input and the
// client's listener lists raise.
//
// Delegate: {object, context word, invoke function}. The invoke function is
// called with the delegate's own address and then pointers to up to four
// payload values (the unused ones are null). Two delegates are the same when
// all three words are equal. A member function is bound as (object, null,
// thunk); a plain function as (object, function, bindFunction's invoke).
//
// DelegateList: appends unless an equal delegate is there, removes by moving
// the last one into the hole, and raises over a copy so a delegate added or
// removed during a raise counts from the next raise. An empty list holds no
// storage and a raise of it allocates nothing. Frame thread only.
#include "KivBase/Containers/Array.h"

#include <cstdint>

namespace Kiv::Base {

struct Delegate {
    using Invoke = void (*)(const Delegate* self, const void* arg0, const void* arg1, const void* arg2,
                            const void* arg3);
    // The plain function form held in the context word.
    using Function = void (*)(void* object, const void* arg0, const void* arg1, const void* arg2,
                              const void* arg3);

    void* mpObject = nullptr;
    void* mpContext = nullptr;
    Invoke mpInvoke = nullptr;

    bool operator==(const Delegate& other) const
    {
        return mpObject == other.mpObject && mpContext == other.mpContext && mpInvoke == other.mpInvoke;
    }
    explicit operator bool() const { return mpInvoke != nullptr; }

    void operator()(const void* arg0 = nullptr, const void* arg1 = nullptr, const void* arg2 = nullptr,
                    const void* arg3 = nullptr) const
    {
        if (mpInvoke)
            mpInvoke(this, arg0, arg1, arg2, arg3);
    }

    // The invoke of a plain function kept in the context word: calls it with
    // the object and the payload.
    static void invokeFunction(const Delegate* self, const void* arg0, const void* arg1, const void* arg2,
                               const void* arg3)
    {
        reinterpret_cast<Function>(self->mpContext)(self->mpObject, arg0, arg1, arg2, arg3);
    }
    static Delegate bindFunction(void* object, Function function)
    {
        return Delegate{object, reinterpret_cast<void*>(function), &invokeFunction};
    }
};

class DelegateList {
public:
    DelegateList() = default;
    DelegateList(const DelegateList&) = delete;
    DelegateList& operator=(const DelegateList&) = delete;

    // False when an equal delegate is present already (or memory ran out).
    bool add(const Delegate& delegate)
    {
        if (contains(delegate))
            return false;
        return mDelegates.add(delegate) != nullptr;
    }
    // False when no equal delegate is present.
    bool remove(const Delegate& delegate)
    {
        for (uint32_t i = 0; i < mDelegates.count(); ++i) {
            if (mDelegates[i] == delegate)
                return mDelegates.removeAt(i);
        }
        return false;
    }
    bool contains(const Delegate& delegate) const
    {
        for (const Delegate& present : mDelegates) {
            if (present == delegate)
                return true;
        }
        return false;
    }
    // Frees the storage too.
    void clear() { mDelegates.release(); }
    uint32_t count() const { return mDelegates.count(); }
    bool isEmpty() const { return mDelegates.empty(); }
    const Delegate& operator[](uint32_t index) const { return mDelegates[index]; }
    const Delegate* begin() const { return mDelegates.begin(); }
    const Delegate* end() const { return mDelegates.end(); }

    // Calls every delegate of a copy of the list in index order.
    void raise(const void* arg0 = nullptr, const void* arg1 = nullptr, const void* arg2 = nullptr,
               const void* arg3 = nullptr) const
    {
        if (mDelegates.empty())
            return;
        Array<Delegate> copy;
        if (!copy.reserve(mDelegates.count()))
            return;
        for (const Delegate& delegate : mDelegates)
            copy.add(delegate);
        for (const Delegate& delegate : copy)
            delegate(arg0, arg1, arg2, arg3);
    }

private:
    Array<Delegate> mDelegates;
};

} // namespace Kiv::Base
