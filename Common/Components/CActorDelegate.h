#pragma once
// The game's part of an actor and the game's delegate of the interaction
// manager. Initialising them marks them ready; what they hold belongs to
// the game's rules.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/HashRegistry.h"

#include <cstdint>

namespace Kiv::Solvane {

class CActorDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    void initialise() { mbInitialised = 1; }

    uint8_t mbInitialised = 0;
    uint32_t mSpawnCount = 0;
    uint32_t mDeathCount = 0;
};

// The interaction manager's delegate: its tables start empty and are
// released with it.
class CSolvaneInteractionManagerDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // One entry of the interaction table: the name of a design record.
    struct Entry {
        const char* mpRecordName;
    };

    void initialise() { mbInitialised = 1; }

    // The record name the table holds for the actor name; null for an empty
    // table or a name it does not hold.
    const char* recordNameFor(uint32_t actorName) const
    {
        const auto* entry = static_cast<const Entry*>(mTable.value(mTable.find(actorName)));
        return entry ? entry->mpRecordName : nullptr;
    }

    // Actor name hash -> list of design-record indexes.
    IntListTable mInteractions;
    uint8_t mbInitialised = 0;
    // Actor name hash -> entry.
    Kiv::Base::HashRegistry mTable{sizeof(Entry)};
};

} // namespace Kiv::Solvane
