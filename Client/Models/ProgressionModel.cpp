#include "Client/Models/ProgressionModel.h"

#include "Client/App/ClientEventKeys.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"

#include <memory>

namespace Kiv::Solvane::ProgressionModel {

namespace {

// The lifetime attributes that tell an earned currency from a spent one.
constexpr uint32_t kEarned = 2;
constexpr uint32_t kSpent = 3;

struct Model {
    GameStateRecord mState;
    bool mbValid = false;
    uint32_t mSaves = 0;
    uint32_t mLoadState = kReadyState;
    uint32_t mSlot = kNoSlot;
    std::unique_ptr<GameStateRecord> mSlots[kSlotCount];
};

std::unique_ptr<Model>& model()
{
    static std::unique_ptr<Model> sModel;
    return sModel;
}

bool spendsMoreThanEarned(const GameStateRecord& state)
{
    const AttributeSet& stats = state.mLifetime.mStats;
    return stats.getValue(kEarned, 0) < stats.getValue(kSpent, 0);
}

} // namespace

void create()
{
    if (!model())
        model() = std::make_unique<Model>();
}

void destroy() { model().reset(); }

bool exists() { return model() != nullptr; }

uint32_t currentSlot() { return model() ? model()->mSlot : 0; }

void selectSlot(uint32_t slot)
{
    if (model())
        model()->mSlot = slot;
}

const GameStateRecord& currentGameState()
{
    static const GameStateRecord sEmpty;
    Model* current = model().get();
    if (!current)
        return sEmpty;
    if (current->mSlot == kNoSlot)
        current->mSlot = 0;
    return current->mState;
}

bool saveCurrentSlot()
{
    Model* current = model().get();
    if (!current || current->mSlot >= kSlotCount || !current->mbValid)
        return false;
    std::unique_ptr<GameStateRecord>& slot = current->mSlots[current->mSlot];
    if (!slot)
        slot = std::make_unique<GameStateRecord>();
    slot->assign(current->mState);
    return true;
}

const GameStateRecord* savedSlotState(uint32_t slot)
{
    if (!model() || slot >= kSlotCount)
        return nullptr;
    return model()->mSlots[slot].get();
}

bool hasGameState() { return model() && model()->mbValid; }

bool saveGameState(const GameStateRecord& record, bool)
{
    Model* current = model().get();
    if (!current)
        return false;
    Kiv::Base::gClientEventBus.publish(kEventSaveGameState);
    if (current->mbValid && !GameStateRecord::isNotBehind(current->mState, record))
        return false;
    if (&record != &current->mState)
        current->mState.assign(record);
    current->mbValid = true;
    ++current->mSaves;
    return true;
}

GameStateRecord& applyToGameState(GameStateRecord& record)
{
    if (hasGameState() && &record != &model()->mState)
        record.assign(model()->mState);
    return record;
}

bool acceptsState(const GameStateRecord& record)
{
    if (!model())
        return false;
    return !spendsMoreThanEarned(record) || (model()->mbValid && spendsMoreThanEarned(model()->mState));
}

uint32_t saveCount() { return model() ? model()->mSaves : 0; }

void setLoadState(uint32_t state)
{
    Model* current = model().get();
    if (!current)
        return;
    const bool wasReady = current->mLoadState > kLoadedState;
    current->mLoadState = state;
    if (!wasReady && state > kLoadedState)
        Kiv::Base::gClientEventBus.publish(kEventProgressionReady);
}

uint32_t loadState() { return model() ? model()->mLoadState : 0; }

bool isReady() { return model() && model()->mLoadState > kLoadedState; }

} // namespace Kiv::Solvane::ProgressionModel
