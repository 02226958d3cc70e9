#include "KivGameplay/Common/Components/CBuffSet.h"

#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CBuffSet::sTypeIndex = kNoTypeIndex;

CBuffSet::~CBuffSet()
{
    for (CBuff* buff = mpFirst; buff;) {
        CBuff* next = buff->mpNext;
        buff->mpNext = nullptr;
        buff->mpPrev = nullptr;
        buff->mpSet = nullptr;
        buff = next;
    }
    mpFirst = mpLast = nullptr;
    mCount = 0;
}

void CBuffSet::appendBuff(CBuff* buff)
{
    if (!buff || buff->mpSet)
        return;
    buff->mpSet = this;
    buff->mpPrev = mpLast;
    buff->mpNext = nullptr;
    if (mpLast)
        mpLast->mpNext = buff;
    else
        mpFirst = buff;
    mpLast = buff;
    ++mCount;
}

void CBuffSet::unlinkBuff(CBuff* buff)
{
    if (!buff || buff->mpSet != this)
        return;
    if (buff->mpPrev)
        buff->mpPrev->mpNext = buff->mpNext;
    else
        mpFirst = buff->mpNext;
    if (buff->mpNext)
        buff->mpNext->mpPrev = buff->mpPrev;
    else
        mpLast = buff->mpPrev;
    buff->mpNext = buff->mpPrev = nullptr;
    buff->mpSet = nullptr;
    --mCount;
}

CBuff* CBuffSet::findByTag(uint32_t tag, uint64_t instigatorId) const
{
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext) {
        if (buff->isActive() && getSlotTag(buff) == tag && (instigatorId == 0 || buff->mInstigatorId == instigatorId))
            return buff;
    }
    return nullptr;
}

bool CBuffSet::hasBuff(uint32_t tag, uint64_t* outId) const { return hasBuffFrom(tag, 0, outId); }

bool CBuffSet::hasBuffFrom(uint32_t tag, uint64_t instigatorId, uint64_t* outId) const
{
    CBuff* buff = findByTag(tag, instigatorId);
    if (outId)
        *outId = buff ? getWorldId(buff) : 0;
    return buff != nullptr;
}

CBuff* CBuffSet::findByNetId(uint64_t id) const
{
    if ((id & kWorldIdMask) == 0)
        return nullptr;
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext) {
        if (getWorldId(buff) == (id & kWorldIdMask))
            return buff;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
