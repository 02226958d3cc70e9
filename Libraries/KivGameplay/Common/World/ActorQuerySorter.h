#pragma once
// Sorters reorder (and may shorten) the actors an actor query collected.
// Sorters form a chain through `mpNext`; running a chain applies the inner
// sorter first and the outer one last. Sorters live on the caller's stack,
// except the one shared shuffle sorter.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class ActorQuerySorter {
public:
    ActorQuerySorter() = default;
    virtual ~ActorQuerySorter();
    ActorQuerySorter(const ActorQuerySorter&) = delete;
    ActorQuerySorter& operator=(const ActorQuerySorter&) = delete;

    // Reorders the first `count` actors in place; answers how many remain.
    virtual uint32_t sort(CActor** actors, uint32_t count) = 0;

    // Runs the chain from `sorter`: its next sorter (recursively) first, then
    // the sorter itself on the result. A null sorter keeps the count.
    static uint32_t apply(ActorQuerySorter* sorter, CActor** actors, uint32_t count);

    ActorQuerySorter* mpNext = nullptr;
};

// Ascending squared 3D distance from the point to the actor's position.
class DistanceSorter : public ActorQuerySorter {
public:
    explicit DistanceSorter(const Kiv::Math::Vector3& point) : mPoint(point) {}
    uint32_t sort(CActor** actors, uint32_t count) override;

    Kiv::Math::Vector3 mPoint;
};

// By the value of a variable of each actor's first CScriptMemory child.
// Actors without the memory or the variable drop out.
class ValueSorter : public ActorQuerySorter {
public:
    static constexpr uint8_t kInteger = 0;
    static constexpr uint8_t kFloat = 2;

    ValueSorter(uint32_t variableHash, uint8_t valueKind, bool ascending)
        : mVariableHash(variableHash), mValueKind(valueKind), mbAscending(ascending ? 1 : 0)
    {
    }
    // A value kind other than kInteger and kFloat answers 0.
    uint32_t sort(CActor** actors, uint32_t count) override;

    uint32_t mVariableHash;
    uint8_t mValueKind;
    uint8_t mbAscending;
};

// A uniform random order from a Mersenne Twister of the calling thread,
// seeded on first use from the system's random device.
class ShuffleSorter : public ActorQuerySorter {
public:
    uint32_t sort(CActor** actors, uint32_t count) override;

    // Reseeds the calling thread's generator (for reproducible runs).
    static void seedThisThread(uint32_t seed);
};

// The one shuffle sorter callers pass when they want a random order.
ShuffleSorter* getSharedShuffleSorter();

// Whatever the function does with the actors.
class CallbackSorter : public ActorQuerySorter {
public:
    using Function = uint32_t (*)(CActor** actors, uint32_t count);

    explicit CallbackSorter(Function function) : mpFunction(function) {}
    // A null function keeps the actors as they are.
    uint32_t sort(CActor** actors, uint32_t count) override;

    Function mpFunction;
};

} // namespace Kiv::Gameplay
