#pragma once
// The lair's interaction delegate, a component on the level actor. The
// level's response manager tells it when an interaction becomes active and
// when one is completed: it marks the character that offers an active
// interaction with the dialog marker buff (one stack per interaction),
// keeps the character's pending interactions, and on completion plays the
// interaction's dialogue, takes the marker off once nothing is pending,
// grants the reward artifacts to the players who lack them, runs the
// scripted consequences and saves. It also holds the lair's table of
// dialogue characters (actor name -> design record name). Frame thread
// only.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivGameplay/Common/Session/InteractionSet.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

// The fields of an "Interaction" design record (definition pool 0, keyed by
// the interaction id) that the delegate reads.
namespace InteractionLayout {
constexpr uint32_t kInteractor = 0; // u32: definition id of the character's actor
constexpr uint32_t kDialog = 16; // text: the dialogue scene's name; empty for none
constexpr uint32_t kRewards = 24; // list of StringEntry: artifact names
} // namespace InteractionLayout

class CSolvaneInteractionManagerDelegate : public Kiv::Gameplay::Component,
                                           public Kiv::Gameplay::InteractionListener {
public:
    static uint32_t sTypeIndex;

    // The interaction whose completion raises kKettlejawTrigger.
    static constexpr uint32_t kKettlejawInteraction = Kiv::Base::hashFnv1a("KettlejawInteraction_Jex_ZORWin_First");
    static constexpr uint32_t kKettlejawTrigger = 0x70d0e758;
    // Granted artifacts count in "collected" (attribute 34) under this key.
    static constexpr uint32_t kCollectedAttribute = 34;
    static constexpr uint32_t kCollectedContext = 0xf7bdd513;

    // One entry of the dialogue-character table: the name of a design
    // record.
    struct Entry {
        const char* mpRecordName;
    };

    // Stops listening to the response manager it was attached to.
    ~CSolvaneInteractionManagerDelegate() override;

    void initialise() { mbInitialised = 1; }

    // The record name the table holds for the actor name; null for an empty
    // table or a name it does not hold.
    const char* recordNameFor(uint32_t actorName) const
    {
        const auto* entry = static_cast<const Entry*>(mTable.value(mTable.find(actorName)));
        return entry ? entry->mpRecordName : nullptr;
    }

    // The interactor's pending interaction ids, in activation order.
    std::vector<uint32_t> pendingFor(uint32_t interactor) const;

    // The response manager's interaction listener.
    void onAvailable(const uint32_t* id) override;
    void onConsumed(const uint32_t* id) override;

    // Pending interactions: interactor definition id -> interaction ids
    // (kept as signed words).
    IntListTable mInteractions;
    uint8_t mbInitialised = 0;
    // Actor name hash -> entry.
    Kiv::Base::HashRegistry mTable{sizeof(Entry)};
    // The response manager this delegate listens to.
    Kiv::Gameplay::WeakHandle mManager;
};

namespace InteractionDelegate {

// Listens to the level's response manager (the first CResponseManager under
// the first CLevel), then activates there, in order, every active
// interaction of the game-state store's narrative record. Nothing without
// a level or a manager.
void attach(CSolvaneInteractionManagerDelegate& delegate);
void onInteractionStarted(CSolvaneInteractionManagerDelegate& delegate, const uint32_t* id);
void onInteractionCompleted(CSolvaneInteractionManagerDelegate& delegate, const uint32_t* id);

// Starts the response of the interactor's first pending interaction on the
// level's response manager (its id raised as the concept). False when the
// level has no delegate or manager, or nothing is pending for it.
bool startFirstPending(uint32_t interactor);

} // namespace InteractionDelegate

} // namespace Kiv::Solvane
