#pragma once
// The client's building blocks: their registration keys (the FNV-1a hash of
// the name), kinds and the hooks each overrides. Content creates a block by
// its key from its kind's registry; two blocks have no name and are known by
// their bare keys only.
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {

enum class ClientBlockKind : uint8_t {
    kTimeline,   // "AB_"
    kBuff,       // "BB_"
    kLevelLogic, // "LB_"
    kShot,       // "SB_"
};

// The hooks a block overrides, as bits.
enum ClientBlockHook : uint8_t {
    kHookRun = 0x01,     // timeline, level-logic and shot blocks
    kHookEnd = 0x02,     // timeline and buff blocks
    kHookExecute = 0x04, // buff blocks
    kHookBegin = 0x08,   // buff blocks
    kHookRepeat = 0x10,  // buff blocks
};

struct ClientBlockEntry {
    const char* mpName; // null for a block known by its key only
    const char* mpRole; // what a nameless block does
    uint32_t mKey;
    ClientBlockKind mKind;
    uint8_t mHooks;
};

// Every client block, in catalogue order.
std::span<const ClientBlockEntry> clientBlockCatalogue();
// The entry of the key, or null.
const ClientBlockEntry* findClientBlock(uint32_t key);

} // namespace Kiv::Gameplay
