#pragma once
// The rewards queued for one hero until the in-game view shows them: up to
// eight offers in arrival order and the bonus values, and the view's call
// that processes the record. Frame thread only.
#include "Client/Views/Store/RewardCeremonyEntry.h"
#include "Client/Views/Store/StoreOffer.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class PendingRewards {
public:
    static constexpr uint32_t kMaxOffers = 8;
    static constexpr int32_t kKind = 1;

    PendingRewards() = default;
    virtual ~PendingRewards() = default;
    PendingRewards(const PendingRewards&) = delete;
    PendingRewards& operator=(const PendingRewards&) = delete;

    virtual int32_t kind() const { return kKind; }
    bool isFull() const { return mOfferCount >= kMaxOffers; }

    Kiv::Gameplay::WeakHandle mActor;
    uint8_t mLocalSlot = 0;
    Kiv::Composite::Callable mOnProcess;
    uint32_t mOfferCount = 0;
    StoreOffer mOffers[kMaxOffers];
    std::vector<uint64_t> mBonus;
};


} // namespace Kiv::Solvane
