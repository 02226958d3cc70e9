#pragma once
// The registries through which content creates level-logic blocks, shot
// blocks and level-logic definitions by the FNV-1a hash of their names. The
// game's registrars fill them when a session is set up (each name once: an
// insertion does not look for an earlier entry) and empty them when it ends.
// Frame thread only; no lock.
#include <cstdint>

namespace Kiv::Gameplay {

class CLevelLogic;
class LevelLogicBlock;
class ShotBlock;

// Builds one block from the caller's parameter record in the current scratch
// arena.
using LevelLogicBlockFactory = LevelLogicBlock* (*)(const void* params);
using ShotBlockFactory = ShotBlock* (*)(const void* params);
// Builds a level-logic definition into the component (opening the scratch
// arena on the component's arena).
using LevelLogicBuildThunk = void (*)(CLevelLogic* component);

class LevelLogicBlockRegistry {
public:
    LevelLogicBlockRegistry() = delete;
    // The index of the stored factory; 0xffffffff when memory runs out.
    static uint32_t registerFactory(uint32_t hash, LevelLogicBlockFactory factory);
    // The new block, or null for a hash never registered. The name is the
    // text the caller hashed; it is not read.
    static LevelLogicBlock* create(uint32_t hash, const char* name, const void* params);
    // Drops every entry; the slots stay for the next session.
    static void clear();
    static uint32_t slotCount();
    // The entries stored since the last clear (a key registered twice
    // counts twice).
    static uint32_t entryCount();
};

class ShotBlockRegistry {
public:
    ShotBlockRegistry() = delete;
    static uint32_t registerFactory(uint32_t hash, ShotBlockFactory factory);
    static ShotBlock* create(uint32_t hash, const char* name, const void* params);
    static void clear();
    static uint32_t slotCount();
    static uint32_t entryCount();
};

// One level-logic definition, linked into one static list by the static
// initialiser of the content's source file.
struct DefinitionListNode {
    const char* mpName;
    LevelLogicBuildThunk mpBuild;
    DefinitionListNode* mpNext;
};

// A static object of content that links its definition when constructed.
struct LevelLogicDefinitionLink {
    LevelLogicDefinitionLink(const char* name, LevelLogicBuildThunk build);
    DefinitionListNode mNode;
};

class LevelLogicDefinitionRegistry {
public:
    LevelLogicDefinitionRegistry() = delete;
    // Puts the node at the head of the static list.
    static void link(DefinitionListNode* node);
    static const DefinitionListNode* list();
    // Registers every node of the static list under the FNV-1a hash of its
    // name (an empty or missing name hashes to 0).
    static void registerAll();
    static uint32_t registerDefinition(uint32_t hash, LevelLogicBuildThunk build);
    // Runs the thunk registered under the hash with the component; nothing
    // for a hash never registered.
    static void build(CLevelLogic* component, uint32_t hash);
    static void clear();
    static uint32_t slotCount();
};

} // namespace Kiv::Gameplay
