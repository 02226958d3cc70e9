#include "KivGameplay/Common/Components/CBuff.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstddef>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CBuff::sTypeIndex = kNoTypeIndex;

const uint32_t CBuff::kParameterHashes[kParameterCount] = {
    0xa66684b4, 0x98741bd5, 0x9af6e1fe, // float parameters 1-3
    0xc22a3353, 0xa7f6cde2, 0x2457f5ab, 0x5059c3ec, // word parameters 1-4
};

static_assert(sizeof(BuffDescriptor) == 40 && offsetof(BuffDescriptor, mStackingMode) == 8 &&
              offsetof(BuffDescriptor, mMaxStacks) == 12 && offsetof(BuffDescriptor, mbRemoveAtZero) == 16 &&
              offsetof(BuffDescriptor, mbServerExpiry) == 36);

CBuff::~CBuff()
{
    if (mpSet)
        mpSet->unlinkBuff(this);
}

void CBuff::init(uint64_t instigatorId, const char* name, const BuffDescriptor* descriptor, uint32_t dataKey,
                 int32_t initialStacks, float duration)
{
    mpDescriptor = descriptor;
    mDataKey = dataKey;
    mInstigatorId = instigatorId;
    mStartTime = getWorldTime();
    mRemaining = duration;
    mDuration = duration;
    const uint32_t maximum = descriptor ? (descriptor->mMaxStacks & 0xffff) : 0;
    const int32_t requested = initialStacks < int32_t(maximum) ? initialStacks : int32_t(maximum);
    mStacks = (uint64_t(maximum) << 16) | (uint64_t(uint16_t(int16_t(requested))) << 32);
    setSlotTag(this, Kiv::Base::hashFnv1a(name));
    changeWorldFlags(this, kFlagInfinite, duration < 0.0f);
    changeWorldFlags(this, kFlagServerExpiry, descriptor && descriptor->mbServerExpiry);
}

void CBuff::setDuration(float seconds)
{
    mDuration = seconds;
    if (mRemaining >= 0.0f && (seconds > mRemaining || seconds < 0.0f))
        mRemaining = seconds;
    mbChanged = 1;
}

void CBuff::setReapplyVariable(uint32_t which, uint32_t value)
{
    if (which >= kParameterCount)
        return;
    if (void* slot = mVariables.find(kParameterHashes[which], true))
        std::memcpy(slot, &value, sizeof(value));
}

uint32_t CBuff::getReapplyVariable(uint32_t which)
{
    if (which >= kParameterCount)
        return 0;
    uint32_t value = 0;
    if (const void* slot = mVariables.find(kParameterHashes[which], false))
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

CActor* CBuff::getBearer()
{
    Component* set = parent();
    return set ? componentAs<CActor>(set->parent()) : nullptr;
}

bool CBuff::isActive() const { return getStateByte(this) == 0; }

namespace {

bool hasEnded(Component* buff) { return !static_cast<CBuff*>(buff)->isActive(); }

} // namespace

void CBuff::raiseEvent(uint32_t eventHash, uint64_t argument, bool guard)
{
    mEvents.raise(this, eventHash, argument, guard ? &hasEnded : nullptr);
}

void CBuff::end()
{
    if (!isActive())
        return;
    setStateByte(this, 1);
    mStacks &= ~uint64_t(0xffff);
    raiseEvent(kEventOnEnd, 0, false);
}

} // namespace Kiv::Gameplay
