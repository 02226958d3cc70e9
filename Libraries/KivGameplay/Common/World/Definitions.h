#pragma once
// The tables through which the engine finds game content by name: ability
// and buff definitions (builder functions folded at start-up from lists that
// static initialisers link), the factories of ability timeline elements
// ("AB_" names), the application of a buff by name, and the lookup of a named
// entry in a named design-data list.
//
// Every table maps a 32-bit key to one value; registering a key again makes
// the new value the one found. The tables are filled on the frame thread
// before content is built and only read afterwards; no lock.
#include <cstdint>

namespace Kiv::Gameplay {

class CAbility;
class CBuff;
class Component;
class TimelineElement;
struct BuffDescriptor;

using AbilityBuilder = void (*)(CAbility* ability);
using BuffBuilder = void (*)(CBuff* buff);
// Builds one timeline element from the caller's parameter record.
using TimelineElementFactory = TimelineElement* (*)(const void* params);

// A record of a definition list: linked at the list's head by a static
// initialiser of the content's source file and never freed.
struct AbilityDefinitionRecord {
    const char* mpName;
    AbilityBuilder mpBuilder;
    AbilityDefinitionRecord* mpNext;
};

struct BuffDefinitionRecord {
    const char* mpName;
    BuffBuilder mpBuilder;
    BuffDefinitionRecord* mpNext;
};

// Link the record at the head of its list.
void linkAbilityDefinition(AbilityDefinitionRecord* record);
void linkBuffDefinition(BuffDefinitionRecord* record);
const AbilityDefinitionRecord* getAbilityDefinitionList();
const BuffDefinitionRecord* getBuffDefinitionList();

// A static object of content that links its definition when constructed.
struct AbilityDefinitionLink {
    AbilityDefinitionLink(const char* name, AbilityBuilder builder) : mRecord{name, builder, nullptr}
    {
        linkAbilityDefinition(&mRecord);
    }
    AbilityDefinitionRecord mRecord;
};

struct BuffDefinitionLink {
    BuffDefinitionLink(const char* name, BuffBuilder builder) : mRecord{name, builder, nullptr}
    {
        linkBuffDefinition(&mRecord);
    }
    BuffDefinitionRecord mRecord;
};

// Fill the tables from the lists: abilities keyed by lookup2 of the name
// (initial value 0x12345678), buffs by FNV-1a. Walking from the head, a later
// record of the same name replaces an earlier one.
void foldAbilityDefinitions();
void foldBuffDefinitions();

// Empty a table.
void clearAbilityDefinitions();
void clearBuffDefinitions();
void clearTimelineElementFactories();

// Runs the builder registered for the name with the ability; nothing for a
// name without one.
void buildAbility(CAbility* ability, const char* definitionName);
bool hasBuffDefinition(uint32_t nameHash);
// The builder registered under the name hash, or null.
BuffBuilder findBuffBuilder(uint32_t nameHash);

// What applyBuffByName gives the new buff.
struct BuffApplication {
    uint64_t mSourceActorId = 0; // world id of the actor that applies it; 0 for none
    const BuffDescriptor* mpDefinition = nullptr;
    uint32_t mDefinitionKey = 0;
    int32_t mInitialStacks = 1;
    float mDuration = -1.0f; // negative: unlimited
    // The apply parameters: floats 1-3, then integers 1-4 (as words).
    float mFloats[3] = {};
    uint32_t mWords[4] = {};
    uint64_t mUserValue = 0;
    uint64_t mUserValue2 = 0; // the acting actor of the apply
    uint64_t mWorldId = 0; // 0: the world assigns one
};

// Creates the buff named `name` on the bearer (an actor, through its
// CBuffSet child, or the CBuffSet itself), linked at the tail of the set's
// list: initialises it from the application, stores the apply parameters and
// the two user values, gives it the world id when one is given, then runs
// the buff's builder with the buff's arena as the scratch arena. The buff is
// not started (CBuffSet::applyBuff starts it). Null, creating nothing, when no builder is registered for
// the name, the bearer has no buff set or the buff pool is full.
CBuff* applyBuffByName(Component* bearer, const char* name, const BuffApplication& application);

// Answers the value index; HashRegistry::kNone when memory runs out.
uint32_t registerTimelineElement(uint32_t hash, TimelineElementFactory factory);
// A new element from the factory of the hash, or null when none is
// registered.
TimelineElement* createTimelineElement(uint32_t hash, const void* params);

// The entry of the null-terminated list of entries named `listName` in
// definition pool 0 whose first field, a name, hashes (FNV-1a) to
// `nameHash`; an empty or missing name matches 0. Null when the pool, the
// list or the entry is missing.
const void* findNamedDefinition(uint32_t nameHash, const char* listName);

} // namespace Kiv::Gameplay
