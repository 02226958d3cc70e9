#pragma once
// The component through which everything reaches an actor's abilities. It
// sits under the CActor, creates the actor's CAbility children from the
// actor definition's ability entries, maps keys (32-bit hashes naming an
// ability by its role) to them, and links up to eight other ability sets
// whose abilities it finds as if they were its own. Lookups accept a key or
// an ability id (the ability's slot tag) and try the keys first.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct AbilitySetDefinition;
class CAbility;

class CAbilitySet : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMaxAbilities = 48;
    static constexpr uint32_t kMaxBindings = 48;
    static constexpr uint32_t kMaxLinkedSets = 8;
    // Linked sets are followed this many levels deep at most, so sets that
    // link each other in a ring end the walk.
    static constexpr uint32_t kMaxLinkDepth = 8;

    struct Binding {
        uint32_t mKey;
        uint32_t mIndex; // into mAbilities
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // One CAbility child per entry of the null-terminated list, with the
    // FNV-1a hash of the entry's name as id, and the hash of its default key
    // name bound to it. Entries past the 48th are not created.
    void initFromDefinition(const AbilitySetDefinition* definition);

    // Binds the key to the ability with that id (here or in a linked set):
    // the ability's previous key is dropped, an existing binding of the key
    // moves. A 49th key is not stored. False when no set holds the ability.
    bool bindKey(uint32_t key, uint32_t abilityId);
    // The key bound to the ability here, else in the first linked set that
    // has one (one level); 0 when none.
    uint32_t getKeyOfAbility(uint32_t abilityId);

    // By key, here and then in the linked sets.
    CAbility* findOwnAbility(uint32_t key);
    // By id among the direct children, here and then in the linked sets.
    CAbility* findChildAbility(uint32_t abilityId);
    // By key, then by id.
    CAbility* findAbility(uint32_t keyOrId);
    // False when no ability is found.
    bool canActivate(uint32_t keyOrId, uint32_t force);

    // Cancels every running ability but `except` (here and, forced, in the
    // linked sets); true when any was cancelled.
    bool cancelAll(CAbility* except, bool force);

    void addBlock() { ++mBlockCount; }
    void removeBlock() { --mBlockCount; }
    bool isBlocked() const { return mBlockCount > 0; }

    // The first slot that is empty or stale takes the handle; with eight live
    // links nothing is stored.
    void addLinkedSet(const WeakHandle& set);
    void removeLinkedSet(const WeakHandle& set);

    const AbilitySetDefinition* mpDefinition = nullptr;
    WeakHandle mLinkedSets[kMaxLinkedSets];
    CAbility* mAbilities[kMaxAbilities] = {};
    Binding mBindings[kMaxBindings] = {};
    uint8_t mAbilityCount = 0;
    uint8_t mBindingCount = 0;
    int32_t mBlockCount = 0;

private:
    CAbilitySet* linkedSet(uint32_t slot);
    bool bindKeyAt(uint32_t key, uint32_t abilityId, uint32_t depth);
    CAbility* findOwnAbilityAt(uint32_t key, uint32_t depth);
    CAbility* findChildAbilityAt(uint32_t abilityId, uint32_t depth);
    bool cancelAllAt(CAbility* except, bool force, uint32_t depth);
};

} // namespace Kiv::Gameplay
