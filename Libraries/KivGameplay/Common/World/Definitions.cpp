/*
 * Turns names into content: lists of definition records are folded into hash-keyed function
 * tables, and later calls look a function up and run it. A builder look-up made before the fold
 * finds nothing, because linking a record touches only its list. Applying a buff joins a table
 * look-up with component creation, and runs the builder last on a buff that is already set up.
 * Named design data takes another path, through the definition pools and an index held per thread.
 */
#include "KivGameplay/Common/World/Definitions.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivRTTI/Data/DefinitionPool.h"

#include <cstring>
#include <unordered_map>

namespace Kiv::Gameplay {

namespace {

// A table from a key to one function pointer. Setting a key again stores the
// new function under it; the old value stays in the value array, unreachable.
template <class Fn>
class FunctionTable {
public:
    uint32_t set(uint32_t key, Fn function)
    {
        // The value is stored before the key, so that running out of room at either step leaves no
        // key that points at a missing value. A failed append changes nothing, and a failed insert
        // hands the appended value back.
        const uint32_t index = mRegistry.append(&function);
        if (index == Kiv::Base::HashRegistry::kNone)
            return index;
        Kiv::Base::HashPair* pair = mRegistry.insert(key);
        if (!pair) {
            mRegistry.release(index);
            return Kiv::Base::HashRegistry::kNone;
        }
        pair->index = index;
        return index;
    }

    // Null for a missing key or a null function.
    Fn find(uint32_t key) const
    {
        const uint32_t index = mRegistry.find(key);
        if (index == Kiv::Base::HashRegistry::kNone)
            return nullptr;
        const void* slot = mRegistry.value(index);
        if (!slot)
            return nullptr;
        Fn function;
        // The registry hands out untyped bytes, so the pointer is copied out rather than read
        // through a cast.
        std::memcpy(&function, slot, sizeof(function));
        return function;
    }

    void clear() { mRegistry.clear(); }

private:
    Kiv::Base::HashRegistry mRegistry{sizeof(Fn)};
};

// Function-local statics: usable from any start-up code, freed at exit.
FunctionTable<AbilityBuilder>& abilityTable()
{
    static FunctionTable<AbilityBuilder> table;
    return table;
}

FunctionTable<BuffBuilder>& buffTable()
{
    static FunctionTable<BuffBuilder> table;
    return table;
}

FunctionTable<TimelineElementFactory>& elementTable()
{
    static FunctionTable<TimelineElementFactory> table;
    return table;
}

// Constant-initialised: linked into before any dynamic initialiser runs.
AbilityDefinitionRecord* gpAbilityList = nullptr;
BuffDefinitionRecord* gpBuffList = nullptr;

// Abilities and buffs are hashed by different functions, so a key made here is of no use in the
// buff table. A null name counts as length 0, since strlen must not be given null.
uint32_t abilityKey(const char* name)
{
    const uint32_t length = name ? static_cast<uint32_t>(std::strlen(name)) : 0;
    return Kiv::Base::hashLookup2(name, length, Kiv::Base::kLookup2TypeSeed);
}

} // namespace

// Pushes at the head, so the list runs from the newest link to the oldest: linking A and then B
// gives B, A. Only the pointer is kept, so the record must outlive the list. Link a record once
// only, as a second link overwrites its mpNext.
void linkAbilityDefinition(AbilityDefinitionRecord* record)
{
    if (!record)
        return;
    record->mpNext = gpAbilityList;
    gpAbilityList = record;
}

void linkBuffDefinition(BuffDefinitionRecord* record)
{
    if (!record)
        return;
    record->mpNext = gpBuffList;
    gpBuffList = record;
}

const AbilityDefinitionRecord* getAbilityDefinitionList() { return gpAbilityList; }

const BuffDefinitionRecord* getBuffDefinitionList() { return gpBuffList; }

// With two records of one name, the one linked first wins: it lies nearer the tail, is reached
// last and overwrites the other. Each fold appends a new value for every record, so clear the
// table before folding again.
void foldAbilityDefinitions()
{
    for (const AbilityDefinitionRecord* record = gpAbilityList; record; record = record->mpNext)
        abilityTable().set(abilityKey(record->mpName), record->mpBuilder);
}

void foldBuffDefinitions()
{
    for (const BuffDefinitionRecord* record = gpBuffList; record; record = record->mpNext)
        buffTable().set(Kiv::Base::hashFnv1a(record->mpName), record->mpBuilder);
}

// Empties the table but not the linked list, so another fold can fill it again.
void clearAbilityDefinitions() { abilityTable().clear(); }

void clearBuffDefinitions() { buffTable().clear(); }

void clearTimelineElementFactories() { elementTable().clear(); }

void buildAbility(CAbility* ability, const char* definitionName)
{
    if (AbilityBuilder builder = abilityTable().find(abilityKey(definitionName)))
        builder(ability);
}

// A buff registered with a null builder counts as not defined, because the look-up cannot tell it
// from a missing key.
bool hasBuffDefinition(uint32_t nameHash) { return buffTable().find(nameHash) != nullptr; }

BuffBuilder findBuffBuilder(uint32_t nameHash) { return buffTable().find(nameHash); }

CBuff* applyBuffByName(Component* bearer, const char* name, const BuffApplication& application)
{
    // The builder and the set are both found before anything is created, so these early returns
    // have nothing to undo.
    BuffBuilder builder = buffTable().find(Kiv::Base::hashFnv1a(name));
    if (!builder)
        return nullptr;
    CBuffSet* set = componentAs<CBuffSet>(bearer);
    if (!set && bearer)
        set = findChild<CBuffSet>(bearer);
    if (!set) {
        KIV_LOG(Kiv::Base::kLogWarning, "applyBuffByName: \"%s\" has no buff set to go to", name);
        return nullptr;
    }
    auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
    if (!buff)
        return nullptr;
    buff->init(application.mSourceActorId, name, application.mpDefinition, application.mDefinitionKey,
               application.mInitialStacks, application.mDuration);
    // The buff joins the set before its parameters are stored and its builder runs, so the builder
    // sees a buff that is already in its list.
    set->appendBuff(buff);
    buff->setFloatParam1(application.mFloats[0]);
    buff->setFloatParam2(application.mFloats[1]);
    buff->setFloatParam3(application.mFloats[2]);
    // The words carry signed integers bit for bit: 0xFFFFFFFF arrives as -1.
    buff->setIntParam1(static_cast<int32_t>(application.mWords[0]));
    buff->setIntParam2(static_cast<int32_t>(application.mWords[1]));
    buff->setIntParam3(static_cast<int32_t>(application.mWords[2]));
    buff->setIntParam4(static_cast<int32_t>(application.mWords[3]));
    buff->setUserValue(application.mUserValue);
    buff->mUserValue2 = application.mUserValue2;
    if (application.mWorldId != 0) {
        const int32_t slot = buff->worldSlot();
        // A negative slot is filtered out first, since the cast would turn -1 into index
        // 4294967295.
        if (slot >= 0)
            setWorldId(getGameplayWorld(), static_cast<uint32_t>(slot), application.mWorldId);
    }
    // The builder's scripts go to the buff's arena; a build in progress
    // (a buff applied while another definition builds) gets its scope back.
    ScratchArena* outer = ScratchArena::current();
    ScratchArena scope;
    ScratchArena::open(&scope, &buff->mArena);
    // Runs after the parameters, user values and world id are in place, so a builder may read
    // them.
    builder(buff);
    ScratchArena::close(&scope);
    if (outer)
        ScratchArena::open(outer, outer->mpArena);
    return buff;
}

uint32_t registerTimelineElement(uint32_t hash, TimelineElementFactory factory)
{
    return elementTable().set(hash, factory);
}

// The parameter record is passed on unchecked and untyped, so the caller must supply the layout
// that the factory of this hash expects.
TimelineElement* createTimelineElement(uint32_t hash, const void* params)
{
    TimelineElementFactory factory = elementTable().find(hash);
    return factory ? factory(params) : nullptr;
}

// The answer points at the pool's own entry, not at a copy, so don't keep it across a change of
// the pools. The caller must know the entry's type, as only its first field is looked at here.
const void* findNamedDefinition(uint32_t nameHash, const char* listName)
{
    const DefinitionPools* pools = getDefinitionPools();
    if (!pools)
        return nullptr;
    // A null-terminated array of pointers to entries whose first field is a
    // name.
    const uint32_t listHash = Kiv::Base::hashFnv1a(listName);
    const auto* entries = static_cast<const void* const*>(pools->find(0, listHash, nullptr));
    if (!entries)
        return nullptr;
    // Each list's index from an entry's name hash to the first entry of that
    // name, made on the list's first look-up and kept while the list stays
    // where it was and no definition pool changed (any load, registration
    // or reset moves the pools' change count).
    struct ListIndex {
        const void* const* mpEntries = nullptr;
        std::unordered_map<uint32_t, const void*> mEntries;
    };
    // Each thread builds and drops its own indexes, so they need no lock.
    thread_local const DefinitionPools* tIndexedPools = nullptr;
    thread_local uint32_t tIndexedStamp = 0;
    thread_local std::unordered_map<uint32_t, ListIndex> tIndexes;
    const uint32_t stamp = DefinitionPool::changeCount();
    // Either a different pools object or a moved count drops every index, because the stored
    // pointers may then lead to entries that are gone.
    if (pools != tIndexedPools || stamp != tIndexedStamp) {
        tIndexes.clear();
        tIndexedPools = pools;
        tIndexedStamp = stamp;
    }
    ListIndex& index = tIndexes[listHash];
    // A fresh index holds null while entries is not null here, so the first look-up of a list
    // always builds it.
    if (index.mpEntries != entries) {
        index.mpEntries = entries;
        index.mEntries.clear();
        for (const void* const* entry = entries; *entry; ++entry) {
            const char* name;
            std::memcpy(&name, *entry, sizeof(name));
            // The first entry of a name is kept: for the list A, B, A the index holds two keys,
            // and A answers the first entry. Two different names with the same hash are treated
            // alike.
            index.mEntries.try_emplace(Kiv::Base::hashFnv1a(name), *entry);
        }
    }
    const auto found = index.mEntries.find(nameHash);
    return found != index.mEntries.end() ? found->second : nullptr;
}

} // namespace Kiv::Gameplay
