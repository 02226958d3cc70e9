#include "KivGameplay/Common/Components/CCombatable.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

uint32_t CCombatable::sTypeIndex = kNoTypeIndex;

void CCombatable::logEntry(uint64_t playerActorId, uint64_t sourceId, int32_t kind, float amount)
{
    const float now = getWorldTime();
    while (mLogCount > 0 && now > logAt(mLogCount - 1).mTime + 5.0f)
        --mLogCount;
    if (mLogCount == kLogSize)
        --mLogCount;

    if (!isNetworkedNonHost() && mLogCount > 0) {
        DamageLogEntry& newest = mLog[mLogHead];
        const bool sameSign = (newest.mAmount >= 0.0f) == (amount >= 0.0f);
        if (newest.mSourceId == sourceId && newest.mKind == kind && sameSign && now - newest.mTime <= 0.5f) {
            newest.mAmount += amount;
            return;
        }
    }
    mLogHead = (mLogHead + kLogSize - 1) % kLogSize;
    mLog[mLogHead] = {playerActorId, sourceId, kind, now, amount, 0};
    ++mLogCount;
}

bool CCombatable::wasDamagedBy(uint64_t sourceId, int32_t kind, float seconds) const
{
    const float oldest = getWorldTime() - seconds;
    for (uint32_t i = 0; i < mLogCount; ++i) {
        const DamageLogEntry& entry = logAt(i);
        if (entry.mAmount < 0.0f)
            continue;
        if (entry.mTime < oldest)
            return false;
        if (entry.mSourceId == sourceId && (kind == 0 || entry.mKind == kind))
            return true;
    }
    return false;
}

} // namespace Kiv::Gameplay
