/*
 * Checks two parts of connection admission without running a server. admissionFor is given limits
 * and counts and returns a verdict, so the first test is a table around each threshold.
 * raiseDescriptorLimit acts on the whole process, so the second test lowers the real soft limit
 * first and reads back what the kernel holds.
 */
#include "KivGameplay/Server/ConnectionAdmission.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using namespace Kiv::Gameplay;

TEST(ConnectionAdmissionTest, CapsAndTheReserveCloseTheOldestUnidentified)
{
    AdmissionLimits limits;
    limits.mDescriptorLimit = 1024;
    limits.mReserved = 128; // unidentified connections stay below descriptor 896
    limits.mMaxUnidentified = 8;
    limits.mMaxUnidentifiedPerAddress = 3;
    struct Case {
        const char* name;
        int descriptor;
        uint32_t unidentified;
        uint32_t fromAddress;
        Admission expected;
    };
    // With these limits the reserve begins at 1024 - 128 = 896. The row for 960 shows that the top
    // 64 descriptors are refused even with nobody waiting, while 900 is still admitted when there
    // is nothing to close.
    const Case cases[] = {
        {"room everywhere", 10, 0, 0, Admission::kAdmit},
        {"just below both caps", 10, 7, 2, Admission::kAdmit},
        {"the address is at its cap", 10, 5, 3, Admission::kEvictOldestOfAddress},
        {"the address first when both are full", 10, 8, 3, Admission::kEvictOldestOfAddress},
        {"all sources are at the cap", 10, 8, 0, Admission::kEvictOldest},
        {"the last descriptor before the reserve", 895, 4, 0, Admission::kAdmit},
        {"into the reserve", 896, 4, 0, Admission::kEvictForReserve},
        {"the reserve with nothing to close", 900, 0, 0, Admission::kAdmit},
        {"the spare descriptors stay free", 1024 - 64, 0, 0, Admission::kRefuse},
        {"past the limit", 5000, 0, 0, Admission::kRefuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(admissionFor(limits, c.descriptor, c.unidentified, c.fromAddress), c.expected) << c.name;

    // Caps of 0 act as 1: one unidentified connection at a time.
    limits.mMaxUnidentified = 0;
    limits.mMaxUnidentifiedPerAddress = 0;
    EXPECT_EQ(admissionFor(limits, 10, 0, 0), Admission::kAdmit);
    // Both caps are reached here, and the address's own cap is tested first.
    EXPECT_EQ(admissionFor(limits, 10, 1, 1), Admission::kEvictOldestOfAddress);
    EXPECT_EQ(admissionFor(limits, 10, 1, 0), Admission::kEvictOldest);
}

TEST(ConnectionAdmissionTest, TheSoftDescriptorLimitIsRaisedToTheHardOne)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    // Only the soft limit is lowered, since an unprivileged process cannot raise its hard limit
    // again.
    lowered.rlim_cur = std::min<rlim_t>(before.rlim_max, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const int64_t raised = raiseDescriptorLimit();
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(int64_t(after.rlim_cur), raised);
    // The raise stops at 1,048,576 even when the hard limit is infinite.
    const rlim_t most = 1u << 20;
    EXPECT_EQ(after.rlim_cur, before.rlim_max == RLIM_INFINITY ? most : std::min(before.rlim_max, most));
    EXPECT_EQ(after.rlim_max, before.rlim_max);
}

} // namespace
