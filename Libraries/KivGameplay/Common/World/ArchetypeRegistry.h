#pragma once
// The archetype registry: under each 32-bit archetype id a factory that
// creates an object (a component) from a spawn record, and a list of
// decorators that further shape what the factory made. The engine, the game
// and the client register their creation steps here; spawning runs factory,
// decorators, attachment to a parent and the spawned notifications in that
// order. The spawn record is opaque: each archetype defines its own.
//
// One registry is current from world start to world stop (the game's set-up
// and reset paths may replace it; registrations then start over). Frame
// thread only, no lock.
#include "KivBase/Hash/HashRegistry.h"

#include <cstdint>

namespace Kiv::Gameplay {

class Component;

// (pointer to the archetype id, spawn record) -> the new object, or null.
using ArchetypeFactory = Component* (*)(const uint32_t* archetypeId, const void* record);
// (object, pointer to the archetype id, spawn record) -> the object or a
// replacement; null aborts the spawn.
using ArchetypeDecorator = Component* (*)(Component* object, const uint32_t* archetypeId, const void* record);

// The game-bus event (archetype id, object) that every finished spawn
// publishes, and the component message (object) that it then sends to every
// component of the new object's tree, the object first, in pre-order.
constexpr uint32_t ArchetypeSpawnedEvent = 0xa7998660;
constexpr uint32_t ArchetypeSpawnedMessage = 0x36ca0613;

class ArchetypeRegistry {
public:
    ArchetypeRegistry();
    virtual ~ArchetypeRegistry();
    ArchetypeRegistry(const ArchetypeRegistry&) = delete;
    ArchetypeRegistry& operator=(const ArchetypeRegistry&) = delete;

    // Registers the factory under the id. An id registered again takes the
    // new factory (a Warning says so).
    void registerFactory(uint32_t archetypeId, ArchetypeFactory factory);
    // Appends the decorator to the id's list (made on first use).
    void addDecorator(uint32_t archetypeId, ArchetypeDecorator decorator);
    // Factory, then the decorators in registration order, then (with a
    // parent) attachment as the parent's first child, the spawned event and
    // the spawned message. Null, with no other effect, when the id has no
    // factory, the factory makes nothing or a decorator answers null (what
    // was made so far stays).
    Component* spawn(uint32_t archetypeId, const void* record, Component* parent);

    // The id's factory, or null; the number of its decorators.
    ArchetypeFactory findFactory(uint32_t archetypeId) const;
    uint32_t decoratorCount(uint32_t archetypeId) const;

private:
    struct DecoratorList {
        ArchetypeDecorator* mpItems;
        uint32_t mCount;
        uint32_t mCapacity;
    };

    const DecoratorList* findDecorators(uint32_t archetypeId) const;

    Kiv::Base::HashRegistry mFactories;  // id -> ArchetypeFactory
    Kiv::Base::HashRegistry mDecorators; // id -> DecoratorList
};

// Makes an empty registry current and answers it (a registry still current
// is destroyed first). Null when memory runs out.
ArchetypeRegistry* createArchetypeRegistry();
// Destroys the current registry and clears the pointer; nothing without one.
void destroyArchetypeRegistry();
ArchetypeRegistry* getArchetypeRegistry();

} // namespace Kiv::Gameplay
