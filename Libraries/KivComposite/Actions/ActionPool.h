#pragma once
// The one pool every node action is taken from: 4,096 slots of 64 bytes. A
// free slot holds the index of the next free slot in its first 16 bits; a
// slot is taken from the head of the free list and returned to its tail, so
// a released slot is reused only after every slot freed before it. Frame
// thread only; no lock.
//
// Exhausted, or before create: take answers null (so does every factory),
// and at most one Warning is logged per frame.
//
// While a node runs its action chain, releases are held back and done when
// the chain's update returns: an action may stop the chain it runs in (an
// action that removes its own node does), and its caller still reads it.
#include "KivComposite/Actions/Action.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Kiv::Composite {

// Whether T answers isFinished, and steps, as the timed base does.
template <class T>
constexpr bool answersTimedFinish = std::is_same_v<decltype(&T::isFinished), bool (TimedAction::*)() const>;
template <class T>
constexpr bool takesTimedStep = std::is_same_v<decltype(&T::step), ActionStep (TimedAction::*)(Node*, float)>;

class ActionPool {
public:
    static constexpr uint32_t kSlotCount = 4096;
    static constexpr uint32_t kSlotSize = 64;

    // At composite start-up; a second call keeps the existing pool.
    static void create();
    // At composite shutdown: frees the block without running the destructors
    // of actions still in it (a Warning names how many were left).
    static void destroy();
    static bool exists();

    // Unlinks the head slot and answers it; null when none is free.
    static void* take();
    // The slot's index, or kNoActionIndex for an address outside the pool.
    static uint16_t indexOf(const void* slot);
    // The action built in slot index, or null for kNoActionIndex (or any
    // index outside the pool).
    static Action* at(uint16_t index);

    // Slots taken, and slots whose action has been built.
    static uint32_t getTakenCount();
    static uint32_t getBuiltCount();

    // Builds a T in a free slot; null when there is none.
    template <class T, class... Args>
    static T* make(Args&&... args)
    {
        static_assert(sizeof(T) <= kSlotSize, "a pooled action must fit one slot");
        static_assert(alignof(T) <= 16);
        static_assert(!std::is_base_of_v<TimedAction, T> || answersTimedFinish<T> || !takesTimedStep<T>,
                      "a timed action with its own isFinished needs its own step");
        void* slot = take();
        if (!slot)
            return nullptr;
        T* action = new (slot) T(std::forward<Args>(args)...);
        noteBuilt();
        return action;
    }

    // Around a node's run of its chain; nests.
    static void beginChainUpdate() { ++sChainUpdateDepth; }
    static void endChainUpdate()
    {
        if (sChainUpdateDepth != 0 && --sChainUpdateDepth == 0 && sHeldReleases != 0)
            releaseHeld();
    }

private:
    friend class Action;
    // Chain updates running, and releases held back meanwhile.
    static inline uint32_t sChainUpdateDepth = 0;
    static inline uint32_t sHeldReleases = 0;
    static void releaseHeld();
    static void noteBuilt();
    // Runs the destructor and returns the slot (or holds it back while a
    // chain update runs).
    static void recycle(Action* action);
};

} // namespace Kiv::Composite
