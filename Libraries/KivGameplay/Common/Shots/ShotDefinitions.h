#pragma once
// The shot definition table: the game's shot definitions, each a builder
// function under the FNV-1a hash of its name. Content source files link
// their records into a list from static initialisers; the registry set-up
// folds the list into the table, and a shot's launch asks the table to build
// the shot of its definition id.
//
// Filled and read on the frame thread, before and while shots exist; no lock.
#include <cstdint>

namespace Kiv::Gameplay {

class CShot;

// Sets the shot up: typically makes its motion in the shot's arena and
// configures it, then adds the shot's triggers. The presentation record
// belongs to the caller (it may be null); the builder fills it.
using ShotBuilder = void (*)(CShot* shot, void* presentation);

// A record of the definition list, linked at its head and never freed.
struct ShotDefinitionRecord {
    const char* mpName;
    ShotBuilder mpBuilder;
    ShotDefinitionRecord* mpNext;
};

// Links the record at the head of the list.
void linkShotDefinition(ShotDefinitionRecord* record);
// The head of the list; null until the first record is linked.
const ShotDefinitionRecord* getShotDefinitionList();

// A static object of content that links its definition when constructed.
struct ShotDefinitionLink {
    ShotDefinitionLink(const char* name, ShotBuilder builder) : mRecord{name, builder, nullptr}
    {
        linkShotDefinition(&mRecord);
    }
    ShotDefinitionRecord mRecord;
};

// Fills the table from the list, walking from its head: a later record of
// the same name replaces an earlier one. An empty or missing name is key 0.
void foldShotDefinitions();
// Calls the builder registered under the id with the shot and the
// presentation record; an unregistered id does nothing.
void buildShot(uint32_t definitionId, CShot* shot, void* presentation);
// Empties the table.
void clearShotDefinitions();

} // namespace Kiv::Gameplay
