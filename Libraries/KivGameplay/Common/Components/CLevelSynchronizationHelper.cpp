/*
 * Remembers the shader parameters written to level meshes and replays them to a player that
 * connects. The two message handlers unpack their arguments for storeValues and storeIndex, which
 * share findSlot to get or make the place for a mesh and parameter, so a later write replaces the
 * earlier one. The connect event leads to resendTo, which walks the records and picks the packet
 * by the form each slot was last written in. That event reaches an instance only after subscribe
 * has run.
 */
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CLevelSynchronizationHelper::sTypeIndex = kNoTypeIndex;

namespace {

// The id goes in as the seed of a hash over no bytes. Writing and lookup must both build their key
// here, or findMesh would miss what findSlot stored.
uint32_t meshKey(uint32_t meshId) { return Kiv::Base::hashLookup2(nullptr, 0, meshId); }

void onPlayerConnect(void* subscriber, const char* uuid, const uint64_t*, uint8_t)
{
    static_cast<CLevelSynchronizationHelper*>(subscriber)->resendTo(uuid);
}

// (component, hash, uint32_t mesh, int32_t parameter, uint32_t count,
// const uint32_t* values)
void onSetValues(Component* component, uint32_t hash, ...)
{
    // Variadic arguments carry no types, so they must be read in exactly the order and widths
    // listed above; a mismatch with the sender is undefined behaviour.
    va_list arguments;
    va_start(arguments, hash);
    const uint32_t mesh = va_arg(arguments, uint32_t);
    const int32_t parameter = va_arg(arguments, int32_t);
    const uint32_t count = va_arg(arguments, uint32_t);
    const uint32_t* values = va_arg(arguments, const uint32_t*);
    va_end(arguments);
    static_cast<CLevelSynchronizationHelper*>(component)->storeValues(mesh, parameter, count, values);
}

// (component, hash, uint32_t mesh, int32_t parameter, uint32_t index)
void onSetIndex(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    const uint32_t mesh = va_arg(arguments, uint32_t);
    const int32_t parameter = va_arg(arguments, int32_t);
    const uint32_t index = va_arg(arguments, uint32_t);
    va_end(arguments);
    static_cast<CLevelSynchronizationHelper*>(component)->storeIndex(mesh, parameter, index);
}

} // namespace

// The bus was given the bare this pointer, so it has to forget it before the object is gone;
// otherwise the next connect event would call into freed memory.
CLevelSynchronizationHelper::~CLevelSynchronizationHelper() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void CLevelSynchronizationHelper::subscribe()
{
    Kiv::Base::gGameEventBus.subscribe(this, SessionEvents::kOnPlayerConnect, &onPlayerConnect, 0,
                                       "CLevelSynchronizationHelper", "gameEvent_onPlayerConnect");
}

// Finds the parameter's slot or claims the first free one, adding a record for a mesh not seen
// before. The pointer goes into mRecords, so use it before another mesh is added.
LevelMeshParamRecord::Slot* CLevelSynchronizationHelper::findSlot(uint32_t meshId, int32_t paramId)
{
    const uint32_t key = meshKey(meshId);
    auto found = mMeshes.find(key);
    if (found == mMeshes.end()) {
        LevelMeshParamRecord record;
        record.mMeshId = meshId;
        mRecords.push_back(record);
        // The index is taken after the push: the third mesh gets size 3 - 1 = 2.
        found = mMeshes.emplace(key, uint32_t(mRecords.size() - 1)).first;
    }
    LevelMeshParamRecord& record = mRecords[found->second];
    // Slots are claimed from the front and never released, so the first free slot proves that the
    // parameter is not stored further on.
    for (LevelMeshParamRecord::Slot& slot : record.mSlots) {
        if (slot.mParamId == uint32_t(paramId) || slot.mParamId == 0) {
            slot.mParamId = uint32_t(paramId);
            return &slot;
        }
    }
    KIV_LOG(Kiv::Base::kLogError, "CLevelSynchronizationHelper: mesh %u has no free slot for parameter %d", meshId,
            paramId);
    return nullptr;
}

void CLevelSynchronizationHelper::storeValues(uint32_t meshId, int32_t paramId, uint32_t count,
                                              const uint32_t* values)
{
    LevelMeshParamRecord::Slot* slot = findSlot(meshId, paramId);
    if (!slot)
        return;
    if (!values)
        count = 0;
    if (count > LevelMeshParamRecord::kMaxValues)
        count = LevelMeshParamRecord::kMaxValues;
    slot->mValueCount = count;
    for (uint32_t i = 0; i < count; ++i)
        slot->mValues[i] = values[i];
    // Marks the slot as holding values, which also overrides an index stored earlier.
    slot->mValueIndex = LevelMeshParamRecord::kValueForm;
}

void CLevelSynchronizationHelper::storeIndex(uint32_t meshId, int32_t paramId, uint32_t index)
{
    // The index shares its byte with the kValueForm mark, so it has to lie within 0 to 254. Older
    // values stay in the slot but are not sent while an index is set.
    if (LevelMeshParamRecord::Slot* slot = findSlot(meshId, paramId))
        slot->mValueIndex = static_cast<uint8_t>(index);
}

void CLevelSynchronizationHelper::resendTo(const char* peerUuid)
{
    if (!isServer() || !peerUuid)
        return;
    const PeerInfo* peer = PeerInfoManager::findByUuid(peerUuid);
    if (!peer)
        return;
    for (const LevelMeshParamRecord& record : mRecords) {
        for (const LevelMeshParamRecord::Slot& slot : record.mSlots) {
            // A free slot ends the used ones, as findSlot fills them in order.
            if (slot.mParamId == 0)
                break;
            if (slot.mValueIndex == LevelMeshParamRecord::kValueForm)
                sendSetLevelMeshShaderParam(peer->mPeerId, record.mMeshId, slot.mParamId, slot.mValues,
                                            int32_t(slot.mValueCount));
            else
                sendSetLevelMeshShaderParamSingle(peer->mPeerId, record.mMeshId, slot.mParamId, slot.mValueIndex);
        }
    }
}

const LevelMeshParamRecord* CLevelSynchronizationHelper::findMesh(uint32_t meshId) const
{
    const auto found = mMeshes.find(meshKey(meshId));
    return found == mMeshes.end() ? nullptr : &mRecords[found->second];
}

void registerLevelSynchronizationHelper(ComponentRegistry& registry)
{
    registerComponentClass<CLevelSynchronizationHelper>(registry, "CLevelSynchronizationHelper", 1);
    registry.addMessageHandler(kMsgSetLevelMeshShaderValues, &onSetValues);
    registry.addMessageHandler(kMsgSetLevelMeshShaderIndex, &onSetIndex);
}

} // namespace Kiv::Gameplay
