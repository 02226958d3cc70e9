#include "Common/Components/CPlayerInfo.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CPlayerInfo::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

void onPause(void* subscriber) { static_cast<CPlayerInfo*>(subscriber)->mbSimulationPaused = 1; }
void onResume(void* subscriber) { static_cast<CPlayerInfo*>(subscriber)->mbSimulationPaused = 0; }

} // namespace

CPlayerInfo::CPlayerInfo()
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnPauseSimulation, &onPause, 0, "CPlayerInfo",
                                       "gameEvent_onPauseSimulation");
    Kiv::Base::gGameEventBus.subscribe(this, kOnResumeSimulation, &onResume, 0, "CPlayerInfo",
                                       "gameEvent_onResumeSimulation");
}

CPlayerInfo::~CPlayerInfo() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void CPlayerInfo::setFlagBit(uint32_t bit, bool on)
{
    if (bit / 8 >= kFlagBytes)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    mFlagBits[bit / 8] = on ? (mFlagBits[bit / 8] | mask) : (mFlagBits[bit / 8] & ~mask);
}

const int32_t* CPlayerInfo::keyedField(uint32_t key) const
{
    for (const PlayerInfoKeyedField& field : mKeyedFields)
        if (field.mKey == key && key != 0)
            return &field.mValue;
    return nullptr;
}

bool CPlayerInfo::setKeyedField(uint32_t key, int32_t value)
{
    if (key == 0)
        return false;
    PlayerInfoKeyedField* empty = nullptr;
    for (PlayerInfoKeyedField& field : mKeyedFields) {
        if (field.mKey == key) {
            field.mValue = value;
            return true;
        }
        if (field.mKey == 0 && !empty)
            empty = &field;
    }
    if (!empty)
        return false;
    empty->mKey = key;
    empty->mValue = value;
    return true;
}

void CPlayerInfo::foldPause(float now, bool reopen)
{
    if (!isPauseOpen())
        return;
    mPausedTotal += now - (mRunStart + mPauseStart);
    mPauseStart = reopen ? now - mRunStart : -1.0f;
}

} // namespace Kiv::Solvane
