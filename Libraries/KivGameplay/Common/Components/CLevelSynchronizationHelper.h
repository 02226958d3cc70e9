#pragma once
// Keeps the latest shader parameters the level's meshes were given during
// the match (the two level-mesh messages of the level's children) and, on
// the server, sends them all to each player that connects later, to that
// player's peer only. Per mesh up to eight parameters of up to four values
// (or one value index) are kept; more are refused with an Error line.
#include "KivBase/Components/NetComponent.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kiv::Gameplay {

class ComponentRegistry;

struct LevelMeshParamRecord {
    static constexpr uint32_t kSlotCount = 8;
    static constexpr uint32_t kMaxValues = 4;
    static constexpr uint8_t kValueForm = 255;

    struct Slot {
        uint32_t mParamId = 0; // 0: free
        uint32_t mValues[kMaxValues] = {};
        uint32_t mValueCount = 0;
        uint8_t mValueIndex = kValueForm;
    };

    Slot mSlots[kSlotCount];
    uint32_t mMeshId = 0;
};

class CLevelSynchronizationHelper : public NetComponent {
public:
    static uint32_t sTypeIndex;

    ~CLevelSynchronizationHelper() override;

    // Listens to "gameEvent_onPlayerConnect" on the game event bus.
    void subscribe();

    // The message handlers' work.
    void storeValues(uint32_t meshId, int32_t paramId, uint32_t count, const uint32_t* values);
    void storeIndex(uint32_t meshId, int32_t paramId, uint32_t index);
    // Sends every stored parameter to the peer with the UUID (server only).
    void resendTo(const char* peerUuid);

    // The record of a mesh, or null.
    const LevelMeshParamRecord* findMesh(uint32_t meshId) const;

    // Records in the order their meshes were first touched.
    std::vector<LevelMeshParamRecord> mRecords;
    std::unordered_map<uint32_t, uint32_t> mMeshes; // key of the mesh id -> record

private:
    LevelMeshParamRecord::Slot* findSlot(uint32_t meshId, int32_t paramId);
};

// Registers the class ("CLevelSynchronizationHelper", pool 1) with its two
// messages.
void registerLevelSynchronizationHelper(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
