#include "KivGameplay/Common/Components/CQueuedAbility.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <atomic>

namespace Kiv::Gameplay {

uint32_t CQueuedAbility::sTypeIndex = kNoTypeIndex;

namespace {

std::atomic<uint64_t> gNextSequence{0};

} // namespace

CQueuedAbility::CQueuedAbility() : mSequence(gNextSequence.fetch_add(1, std::memory_order_relaxed)) {}

} // namespace Kiv::Gameplay
