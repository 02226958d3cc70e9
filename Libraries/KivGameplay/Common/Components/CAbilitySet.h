#pragma once
// The component through which everything reaches an actor's abilities. It
// sits under the CActor, creates the actor's CAbility children from the
// actor definition's ability entries, maps keys (32-bit hashes naming an
// ability by its role) to them, and links up to eight other ability sets
// whose abilities it finds as if they were its own. Lookups accept a key or
// an ability id (the ability's slot tag) and try the keys first.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct AbilityDefinition;
struct AbilitySetDefinition;
class CAbility;
class CActor;

class CAbilitySet : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMaxAbilities = 48;
    static constexpr uint32_t kMaxBindings = 48;
    static constexpr uint32_t kMaxLinkedSets = 8;
    // Linked sets are followed this many levels deep at most, so sets that
    // link each other in a ring end the walk.
    static constexpr uint32_t kMaxLinkDepth = 8;

    // Messages handled (kind in the low byte of its argument; floats as
    // doubles).
    static constexpr uint32_t kMsgModifyAllAbilitiesMaxCooldowns = 0x7654093d; // kind, amount, 3 flags
    static constexpr uint32_t kMsgModifyAbilityMaxCooldowns = 0xa2020af2; // kind, key/id, amount, 3 flags
    static constexpr uint32_t kMsgModifyAllAbilitiesMaxCharges = 0x62eb0842; // kind, amount
    static constexpr uint32_t kMsgModifyAbilityMaxCharges = 0x8b2f09f7; // kind, key/id, amount
    static constexpr uint32_t kMsgModifyAllAbilitiesRange = 0x435806bf; // kind, amount
    static constexpr uint32_t kMsgModifyAbilityRange = 0x5be10801; // kind, key/id, amount
    static constexpr uint32_t kMsgSwapAbilityKeys = 0x4b5d0731; // keyA, keyB
    static constexpr uint32_t kMsgSetAbilityDisabled = 0x5b1107f0; // key/id, up

    struct Binding {
        uint32_t mKey;
        uint32_t mIndex; // into mAbilities
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // One CAbility child per entry of the null-terminated list, with the
    // FNV-1a hash of the entry's name as id, and the hash of its default key
    // name bound to it. Entries past the 48th are not created, and an
    // ability that cannot be made is not stored (one Error line each).
    void initFromDefinition(const AbilitySetDefinition* definition);
    // An ability from the definition in definition pool 0 under the id;
    // null (with an Error line) when there is none, the table is full or
    // the ability cannot be made.
    CAbility* addAbility(uint32_t abilityId);

    // Binds the key to the ability with that id (here or in a linked set):
    // the ability's previous key is dropped, an existing binding of the key
    // moves. A 49th key is not stored. False when no set holds the ability.
    bool bindKey(uint32_t key, uint32_t abilityId);
    // The key bound to the ability here, else in the first linked set that
    // has one (one level); 0 when none.
    uint32_t getKeyOfAbility(uint32_t abilityId);
    // Each key moves to the other's ability; false when either key names no
    // ability (nothing changes).
    bool swapKeys(uint32_t keyA, uint32_t keyB);

    // By key, here and then in the linked sets.
    CAbility* findOwnAbility(uint32_t key);
    // By id among the direct children, here and then in the linked sets.
    CAbility* findChildAbility(uint32_t abilityId);
    // By key, then by id.
    CAbility* findAbility(uint32_t keyOrId);
    // False when no ability is found.
    bool canActivate(uint32_t keyOrId, uint32_t force);
    bool isAbilityRunning(uint32_t keyOrId);

    // The plays: the found ability is reset to ready, aimed, and activated
    // (siblings of its charge blocked, exclusive ones cancelled). They do not
    // ask canActivate: the caller decides. False when no ability is found.
    bool play(uint32_t keyOrId, uint64_t sourceGuid);
    bool playAtActor(uint32_t keyOrId, CActor* target, uint64_t sourceGuid);
    bool playAtPosition(uint32_t keyOrId, const Kiv::Math::Vector3& position, bool positionFlag, uint64_t sourceGuid,
                        float targetTime);
    bool playAtActorAndPosition(uint32_t keyOrId, CActor* target, const Kiv::Math::Vector3& position,
                                bool positionFlag, uint64_t sourceGuid, float targetTime);
    // By key only.
    bool playOwn(uint32_t key, uint64_t sourceGuid);

    // Cancels every running ability but `except`: here, without force, only
    // those not usable while disabled; in the linked sets all of them. True
    // when any was cancelled.
    bool cancelAll(CAbility* except, bool force);
    // Cancels the running exclusive abilities, here and in the linked sets.
    void cancelExclusive();
    // Cancels the running abilities usable while disabled, here and in the
    // linked sets.
    void cancelPersistent();

    // Every ability here and in the linked sets. Kinds: 1 add to the term,
    // 2 add to the multiplier, 3 set the override, 4 clear it.
    void modifyAllMaxCharges(uint32_t kind, float amount);
    void modifyAllCooldowns(uint32_t kind, bool rechargeDuration, bool useCooldown, bool refillCooldown,
                            float amount);
    void modifyAllRange(uint32_t kind, float amount);
    static void modifyRange(CAbility* ability, uint32_t kind, float amount);

    static void onMessage(Component* component, uint32_t hash, ...);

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
    template <class Visit>
    void forEachAbility(Visit visit, uint32_t depth);
    // Creates, initialises and stores one ability; null when it is not stored.
    CAbility* createAbility(const AbilityDefinition* definition, uint32_t id);
    // Resets, then runs the aim, then activates.
    template <class Aim>
    bool playFound(CAbility* ability, bool positionFlag, uint64_t sourceGuid, Aim aim);
    void activate(CAbility* ability, bool positionFlag, uint64_t sourceGuid);
};

// The ability that the actor's ability set keeps under a slot's key (here
// or in a linked set); null without an actor, a set or such a key.
CAbility* findAbilityInSlot(uint32_t slotHash, CActor* actor);

} // namespace Kiv::Gameplay
