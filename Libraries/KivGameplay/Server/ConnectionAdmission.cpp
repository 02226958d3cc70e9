/*
 * Chooses whether a new connection is admitted, refused or makes an older one close, and raises
 * the descriptor limit that this choice is measured against. admissionFor keeps no state: each
 * eviction by the caller lowers the counts for the next call, and with no unidentified connection
 * left only admitting or refusing remains.
 */
#include "KivGameplay/Server/ConnectionAdmission.h"

#include "KivBase/Log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace Kiv::Gameplay {

Admission admissionFor(const AdmissionLimits& limits, int descriptor, uint32_t unidentified, uint32_t fromAddress)
{
    // The address cap comes first, so a crowded address gives up its own connection before others
    // lose theirs. A cap of 0 counts as 1.
    if (fromAddress > 0 && fromAddress >= std::max(limits.mMaxUnidentifiedPerAddress, 1u))
        return Admission::kEvictOldestOfAddress;
    if (unidentified > 0 && unidentified >= std::max(limits.mMaxUnidentified, 1u))
        return Admission::kEvictOldest;
    // With a limit of 1024 and 200 reserved, eviction starts at descriptor 824.
    if (descriptor >= limits.mDescriptorLimit - limits.mReserved && unidentified > 0)
        return Admission::kEvictForReserve;
    // Without unidentified connections, everything open is identified
    // players and the process's own: the reserve is there for this one.
    if (descriptor >= limits.mDescriptorLimit - kSpareDescriptors)
        return Admission::kRefuse;
    return Admission::kAdmit;
}

int64_t raiseDescriptorLimit()
{
    constexpr rlim_t kMost = 1u << 20;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "GameServer: cannot read the descriptor limit (%s)", std::strerror(errno));
        return 1024;
    }
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kMost : std::min(limit.rlim_max, kMost);
    // A soft limit already high enough is never lowered; an unlimited one is reported as kMost, a
    // finite number the caller can subtract from.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return int64_t(limit.rlim_cur == RLIM_INFINITY ? kMost : limit.rlim_cur);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "GameServer: cannot raise the descriptor limit from %llu to %llu (%s)",
                (unsigned long long)before, (unsigned long long)wanted, std::strerror(errno));
        return int64_t(before);
    }
    return int64_t(wanted);
}

} // namespace Kiv::Gameplay
