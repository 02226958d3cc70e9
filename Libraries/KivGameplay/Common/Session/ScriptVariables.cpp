/*
 * Changes script variables on abilities, actors, buffs, the level and teams, and keeps the
 * registry that says how each variable replicates. A modify call goes through a request template,
 * which builds an action, asks the registry whether it should replicate, and executes it.
 * applyToTable is the other way in: it writes straight to a memory table, with no action and no
 * registry lookup. Variables are known by hash alone, and the registry's two arrays must stay in
 * step because lookups find a hash in one and read its type and flag from the other.
 */
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Session/ScriptVariableRequests.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Gameplay::ScriptVariables {

namespace {

// The registry: sorted hashes and, at the same positions, {type, flag}.
// Constant-initialised (empty) at load, freed at exit.
struct Registry {
    // Kept in ascending order, since positionOf searches by order and registryIsUnique compares
    // neighbours only.
    std::vector<uint32_t> mHashes;
    // The entry at position i has its type at 2i and its replication flag at 2i + 1.
    std::vector<uint8_t> mInfo; // two bytes per hash
};

Registry gRegistry;

Registry& registry() { return gRegistry; }

// The position of the hash, or -1. The search starts where a uniform
// spread of hashes would put it, hash x count / 2^32. The entry lies close to
// it: a window around the start is searched without branches on the data;
// when the hash lies outside the window the search walks down while the
// entry is greater, then up while it is smaller.
inline int64_t positionOf(uint32_t hash)
{
    constexpr size_t kWindow = 16;
    const uint32_t* hashes = gRegistry.mHashes.data();
    const size_t count = gRegistry.mHashes.size();
    // Must come first: with no entries, count - 1 below would wrap around to a huge index.
    if (count == 0)
        return -1;
    // The product is taken in 64 bits and the result is below count for any hash: 0x80000000 among
    // 100 entries starts at 50.
    size_t at = static_cast<size_t>((static_cast<uint64_t>(hash) * count) >> 32);
    // Both ends are clamped to the array, so the window holds at most 33 entries: start 50 of 100
    // gives 34 to 66, start 5 gives 0 to 21.
    const size_t low = at > kWindow ? at - kWindow : 0;
    const size_t high = at + kWindow < count ? at + kWindow : count - 1;
    // As the list is sorted, a hash between the two end values can only lie inside the window.
    if (hashes[low] <= hash && hashes[high] >= hash) {
        const uint32_t* base = hashes + low;
        size_t length = high - low + 1;
        // The length shrinks the same way whatever the comparison says, so 33 entries take six
        // steps: 33, 17, 9, 5, 3, 2, 1. base ends on the last entry not greater than the hash, or
        // on the window's first.
        while (length > 1) {
            const size_t half = length / 2;
            base = base[half] <= hash ? base + half : base;
            length -= half;
        }
        at = static_cast<size_t>(base - hashes);
    } else {
        // At most one of the two walks covers a distance; after a walk down past a missing hash,
        // the second moves up by one at most.
        while (at > 0 && hashes[at] > hash)
            --at;
        while (at + 1 < count && hashes[at] < hash)
            ++at;
    }
    // The search ends at a neighbour when the hash is not registered, so the value itself decides.
    return hashes[at] == hash ? static_cast<int64_t>(at) : -1;
}

// Integers wrap around on overflow.
int32_t addValues(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
uint64_t addValues(uint64_t a, uint64_t b) { return a + b; }
float addValues(float a, float b) { return a + b; }
// Adding a hashed string replaces the stored one.
HashedString addValues(HashedString, HashedString b) { return b; }
Kiv::Math::Vector2 addValues(const Kiv::Math::Vector2& a, const Kiv::Math::Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}
Kiv::Math::Vector3 addValues(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

bool sameValue(int32_t a, int32_t b) { return a == b; }
bool sameValue(uint64_t a, uint64_t b) { return a == b; }
// By float comparison 0.0 and -0.0 are the same, so setting one over the other leaves the stored
// bytes alone, while a NaN never equals anything and is written each time.
bool sameValue(float a, float b) { return a == b; }
bool sameValue(HashedString a, HashedString b) { return a == b; }
bool sameValue(const Kiv::Math::Vector2& a, const Kiv::Math::Vector2& b) { return a.x == b.x && a.y == b.y; }
bool sameValue(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether adding the amount is known to change nothing. Two-float vectors
// have no such shortcut; hashed strings have no addition.
bool isZeroAmount(int32_t value) { return value == 0; }
bool isZeroAmount(uint64_t value) { return value == 0; }
bool isZeroAmount(float value) { return value == 0.0f; }
bool isZeroAmount(HashedString) { return false; }
bool isZeroAmount(const Kiv::Math::Vector2&) { return false; }
bool isZeroAmount(const Kiv::Math::Vector3& value) { return value.x == 0.0f && value.y == 0.0f && value.z == 0.0f; }

// Returns 1 when the table was written or an entry removed, else 0. Any op other than remove and
// add acts as a set. Slots hold raw bytes, so one hash must be used with one type in a table.
template <class T>
int32_t apply(BehaviorMemory* table, uint8_t op, uint32_t hash, T value)
{
    static_assert(sizeof(T) <= BehaviorMemory::kValueSize);
    if (!table)
        return 0;
    if (op == kOpRemove)
        return table->remove(hash) ? 1 : 0;
    // Tested before the lookup, so adding zero to a variable that does not exist does not create
    // it.
    if (op == kOpAdd && isZeroAmount(value))
        return 0;
    bool created = false;
    void* slot = table->find(hash, true, &created);
    if (!slot)
        return 0;
    // A new slot is not read: an add of 3 stores 3, and a set to 0 still counts as a change. With
    // 5 stored, an add of 3 stores 8, and a set to 5 returns 0 without writing.
    if (!created) {
        T stored;
        std::memcpy(&stored, slot, sizeof(stored));
        // The sum is not compared with the old value, so adding a zero Vector2 still writes and
        // returns 1.
        if (op == kOpAdd)
            value = addValues(stored, value);
        else if (sameValue(stored, value))
            return 0;
    }
    std::memcpy(slot, &value, sizeof(value));
    return 1;
}

template <class Action>
void run(Action& action, bool replicate)
{
    // execute takes the opposite sense: true when the action is not to replicate.
    action.execute(!replicate);
}

template <class T>
void abilityRequest(Component* ability, uint8_t op, uint32_t hash, const T& value, uint64_t tag,
                    bool defaultReplicate)
{
    // Without an actor the builder gives an empty optional and the request is dropped silently.
    if (auto action = buildAbilityRequest(ability, op, hash, value, tag))
        run(*action, shouldReplicate(hash, defaultReplicate));
}

template <class T>
void actorRequest(Component* actor, uint8_t op, uint32_t hash, const T& value, uint64_t tag, bool defaultReplicate)
{
    if (auto action = buildActorRequest(actor, op, hash, value, tag))
        run(*action, shouldReplicate(hash, defaultReplicate));
}

template <class T>
void buffRequest(Component* buff, uint8_t op, uint32_t hash, const T& value, uint64_t tag, bool defaultReplicate)
{
    if (auto action = buildBuffRequest(buff, op, hash, value, tag))
        run(*action, shouldReplicate(hash, defaultReplicate));
}

template <class T>
void levelRequest(uint8_t op, uint32_t hash, const T& value)
{
    // The level needs no actor, so the action is built every time; an unregistered variable does
    // not replicate.
    ActionModifyLevelScript<T> action(op, hash, value);
    run(action, shouldReplicate(hash, false));
}

template <class T>
void teamRequest(uint8_t team, uint8_t op, uint32_t hash, const T& value)
{
    // Only int32 variables may be changed on a team without being registered; other types are
    // logged and dropped before an action exists.
    if (!std::is_same_v<T, int32_t> && !(replicationOf(hash) & kRegistered)) {
        KIV_LOG(Kiv::Base::kLogError, "modifyTeamVariable: variable 0x%08x of type %u is not registered", hash,
                static_cast<unsigned>(std::is_same_v<T, uint64_t>                ? kTypeUint64
                                      : std::is_same_v<T, float>                 ? kTypeFloat
                                      : std::is_same_v<T, HashedString>          ? kTypeHashedString
                                      : std::is_same_v<T, Kiv::Math::Vector2>    ? kTypeVec2
                                                                                 : kTypeVec3));
        return;
    }
    // Team 255 becomes -1 in the signed form. Hashed strings and vectors share the ability rule
    // here, so their op is replaced by kOpSet, even a remove.
    ActionModifyTeamScript<T> action(static_cast<int8_t>(team), kAbilityAlwaysSets<T> ? kOpSet : op, hash, value);
    run(action, shouldReplicate(hash, false));
}

} // namespace

// The returned hash is the key that the modify functions and lookups expect.
uint32_t registerVariable(const char* name, uint8_t type, uint8_t replication)
{
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    registerVariableKey(hash, type, replication);
    return hash;
}

void registerVariableKey(uint32_t hash, uint8_t type, uint8_t replication)
{
    Registry& entries = registry();
    // upper_bound puts a repeated hash after its equals, so a second registration adds an entry
    // and does not replace the first.
    const auto at = std::upper_bound(entries.mHashes.begin(), entries.mHashes.end(), hash);
    // The index has to be worked out before the insert, which invalidates the iterator. Index 3
    // then places the type and flag at bytes 6 and 7.
    const size_t index = static_cast<size_t>(at - entries.mHashes.begin());
    entries.mHashes.insert(at, hash);
    const uint8_t info[2] = {type, replication};
    entries.mInfo.insert(entries.mInfo.begin() + static_cast<std::ptrdiff_t>(index * 2), info, info + 2);
}

// Gives 0 for an unregistered hash, which shouldReplicate uses to tell it from a registered one
// that stays local.
uint16_t replicationOf(uint32_t hash)
{
    const int64_t at = positionOf(hash);
    if (at < 0)
        return 0;
    // Without branches on the flag: lookups meet the flags in any order.
    const uint32_t flag = gRegistry.mInfo[static_cast<size_t>(at) * 2 + 1];
    const uint32_t server = isServer() ? 1u : 0u;
    // The flag must fit the side this process runs on: a kReplicateFromServer variable gives 1 on
    // the server and 0 on a client. A registered variable with neither flag gives 0, and this
    // overrides a caller's default of true.
    const uint32_t replicate = (static_cast<uint32_t>(flag == kReplicateFromServer) & server) |
                               (static_cast<uint32_t>(flag == kReplicateFromClient) & (server ^ 1u));
    return static_cast<uint16_t>(kRegistered | replicate);
}

bool typeOf(uint32_t hash, uint8_t* outType)
{
    const int64_t at = positionOf(hash);
    if (at < 0)
        return false;
    // Callers may pass null to ask only whether the hash is registered; on failure the output is
    // left untouched.
    if (outType)
        *outType = registry().mInfo[static_cast<size_t>(at) * 2];
    return true;
}

uint32_t registeredCount() { return static_cast<uint32_t>(registry().mHashes.size()); }

// Registration accepts duplicates, so this is the check for them; sorted order puts equal hashes
// side by side. An empty registry counts as unique.
bool registryIsUnique()
{
    const std::vector<uint32_t>& hashes = registry().mHashes;
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
}

void clearRegistry()
{
    // Both arrays are emptied together, or later inserts would pair hashes with the wrong type and
    // flag.
    registry().mHashes.clear();
    registry().mInfo.clear();
}

// The overloads fix the value type, and with it the type of the action that runs. defaultReplicate
// matters only for unregistered variables, and the tag ends up in the action's mSourceActorGuid.
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                           bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                           bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, float value, uint64_t tag,
                           bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}
// For this type and the two vectors, the builder replaces the op with kOpSet, so a remove or add
// request also sets the value.
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                           bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                           uint64_t tag, bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                           uint64_t tag, bool defaultReplicate)
{
    abilityRequest(ability, op, hash, value, tag, defaultReplicate);
}

// The component passed must itself be the CActor; unlike abilities and buffs, its parent is not
// searched.
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                         bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                         bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, float value, uint64_t tag,
                         bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}
// The op is kept for every type on actors, so a hashed string can be removed here.
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                         bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                         uint64_t tag, bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                         uint64_t tag, bool defaultReplicate)
{
    actorRequest(actor, op, hash, value, tag, defaultReplicate);
}

// The action goes to the actor that is the buff's parent and names the buff by its world id, where
// an ability is named by its slot tag.
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                        bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                        bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, float value, uint64_t tag,
                        bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                        bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                        uint64_t tag, bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                        uint64_t tag, bool defaultReplicate)
{
    buffRequest(buff, op, hash, value, tag, defaultReplicate);
}

// Level requests take neither a tag nor a default, so only registration can make them replicate.
void modifyLevelVariable(uint8_t op, uint32_t hash, int32_t value) { levelRequest(op, hash, value); }
void modifyLevelVariable(uint8_t op, uint32_t hash, uint64_t value) { levelRequest(op, hash, value); }
void modifyLevelVariable(uint8_t op, uint32_t hash, float value) { levelRequest(op, hash, value); }
void modifyLevelVariable(uint8_t op, uint32_t hash, HashedString value) { levelRequest(op, hash, value); }
void modifyLevelVariable(uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value) { levelRequest(op, hash, value); }
void modifyLevelVariable(uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value) { levelRequest(op, hash, value); }

// The one team overload that works for an unregistered variable, which then stays local.
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, int32_t value) { teamRequest(team, op, hash, value); }
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, uint64_t value)
{
    teamRequest(team, op, hash, value);
}
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, float value) { teamRequest(team, op, hash, value); }
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, HashedString value)
{
    teamRequest(team, op, hash, value);
}
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value)
{
    teamRequest(team, op, hash, value);
}
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value)
{
    teamRequest(team, op, hash, value);
}

// Changes only the given table and reports whether it did; a null table gives 0.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, int32_t value)
{
    return apply(table, op, hash, value);
}
// Unsigned addition wraps, so adding the largest value lowers the stored one by 1.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, uint64_t value)
{
    return apply(table, op, hash, value);
}
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, float value)
{
    return apply(table, op, hash, value);
}
// A set to the stored string returns 0, but an add of it writes again and returns 1.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, HashedString value)
{
    return apply(table, op, hash, value);
}
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value)
{
    return apply(table, op, hash, value);
}
// An add is skipped only when all three components are zero; a set is skipped only when all three
// match.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value)
{
    return apply(table, op, hash, value);
}

} // namespace Kiv::Gameplay::ScriptVariables
