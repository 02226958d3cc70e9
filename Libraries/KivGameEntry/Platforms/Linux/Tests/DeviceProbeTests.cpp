#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace Kiv::GameEntry;

namespace {

struct MachineCase {
    const char* mpMachine;
    int32_t mId;
};

TEST(DeviceProbe, HardwareIdByFirstMatchingPrefix)
{
    const MachineCase cases[] = {
        {"iPhone1,1", 1},   {"iPhone1,2", 2},   {"iPhone2,1", 2},   {"iPhone4,1", 3},   {"iPhone6,2", 4},
        {"iPhone8,4", 5},   {"iPhone9,3", 6},   {"iPhone10,1", 7},  {"iPhone10,5", 7},  {"iPhone10,3", 8},
        {"iPhone10,6", 8},  {"iPhone11,8", 8},  {"iPhone12,1", 9},  {"iPhone13,4", 10}, {"iPhone14,2", 11},
        {"iPad1,1", 21},    {"iPad2,5", 22},    {"iPad3,3", 23},    {"iPad3,4", 24},    {"iPad3,6", 24},
        {"iPad4,7", 25},    {"iPad5,3", 26},    {"iPad6,11", 27},   {"iPad11,6", 28},   {"iPad11,3", 28},
        {"iPad14,1", 29},   {"iPad7,5", 30},    {"iPad8,9", 31},    {"iPad13,1", 32},   {"iPod1,1", 13},
        {"iPod5,1", 17},    {"iPod7,1", 18},    {"iPod9,1", 19},    {"AppleTV6,2", 0},  {"iPod6,1", 0},
        // Plain prefix tests: these do not match the shorter rows.
        {"iPhone10,7", 0},  {"iPhone15,2", 0},  {"iPad3,7", 0},     {"x86_64", 0},      {"", 0},
    };
    for (const MachineCase& entry : cases)
        EXPECT_EQ(hardwareIdForMachine(entry.mpMachine), entry.mId) << entry.mpMachine;
    EXPECT_EQ(hardwareIdForMachine(nullptr), 0);
}

struct VersionCase {
    const char* mpVersion;
    bool mbParsed;
    uint8_t mParts[3];
};

TEST(DeviceProbe, SystemVersionParts)
{
    const VersionCase cases[] = {
        {"15", true, {15, 0, 0}},        {"15.4", true, {15, 4, 0}},     {"15.4.1", true, {15, 4, 1}},
        {"15.4.1.2", false, {7, 7, 7}},  {"", true, {0, 0, 0}},          {"abc.2", true, {0, 2, 0}},
        {"300.1", true, {255, 1, 0}},    {"-1.5", true, {0, 5, 0}},      {"17.0", true, {17, 0, 0}},
    };
    for (const VersionCase& entry : cases) {
        uint8_t parts[3] = {7, 7, 7};
        EXPECT_EQ(parseSystemVersion(entry.mpVersion, parts), entry.mbParsed) << entry.mpVersion;
        EXPECT_EQ(0, std::memcmp(parts, entry.mParts, 3)) << entry.mpVersion;
    }
}

TEST(DeviceProbe, PreferredLanguagesJoined)
{
    EXPECT_EQ(joinPreferredLanguages({}), "en");
    EXPECT_EQ(joinPreferredLanguages({"en-US", "fr-FR"}), "en-US fr-FR ");
}

TEST(DeviceProbe, OpenFileLimitRaisedNeverLoweredNeverAboveHard)
{
    struct LimitCase {
        uint64_t mSoft, mHard, mExpected;
    };
    const LimitCase cases[] = {
        {256, 4096, 512}, {1024, 4096, 1024}, {512, 512, 512}, {200, 300, 300}, {400, 300, 400}, {256, UINT64_MAX, 512},
    };
    for (const LimitCase& entry : cases)
        EXPECT_EQ(raisedOpenFileLimit(entry.mSoft, entry.mHard), entry.mExpected) << entry.mSoft << "/" << entry.mHard;
}

// probeDevice writes the process-wide record and reads the process-wide
// profile; both are put back afterwards.
class ProbeFixture : public ::testing::Test {
protected:
    void SetUp() override { mSaved = Kiv::Base::gDeviceInfo; }
    void TearDown() override
    {
        Kiv::Base::gDeviceInfo = mSaved;
        Kiv::Platform::DeviceProfile::current().reset();
    }
    Kiv::Platform::DeviceProfile& profile() { return Kiv::Platform::DeviceProfile::current(); }
    Kiv::Base::DeviceInfo mSaved;
};

TEST_F(ProbeFixture, FamilyAndHighResolutionBit)
{
    struct FamilyCase {
        Kiv::Platform::UIUserInterfaceIdiom mIdiom;
        const char* mpMachine;
        double mScale;
        uint32_t mFamily;
        bool mbHighResolution;
    };
    const FamilyCase cases[] = {
        {Kiv::Platform::kIdiomPad, "iPad11,6", 1.0, 2, false},
        {Kiv::Platform::kIdiomDesktop, "iPhone11,8", 2.0, 3, true},
        {Kiv::Platform::kIdiomPhone, "iPod9,1", 2.0, 4, true},
        {Kiv::Platform::kIdiomPhone, "iPhone11,8", 3.0, 1, true},
        {Kiv::Platform::kIdiomPhone, "iPhone1,1", 1.0, 1, false},
    };
    for (const FamilyCase& entry : cases) {
        profile().mIdiom = entry.mIdiom;
        profile().mMachine = entry.mpMachine;
        profile().mScale = entry.mScale;
        // The other bits of the flag byte stay as they are.
        Kiv::Base::gDeviceInfo.mFlags = entry.mbHighResolution ? 0x80 : 0x81;
        probeDevice();
        EXPECT_EQ(Kiv::Base::gDeviceInfo.getDeviceFamily(), entry.mFamily) << entry.mpMachine;
        EXPECT_EQ(Kiv::Base::gDeviceInfo.isHighResolution(), entry.mbHighResolution) << entry.mpMachine;
        EXPECT_EQ(Kiv::Base::gDeviceInfo.mFlags & 0x80, 0x80) << entry.mpMachine;
        EXPECT_EQ(Kiv::Base::gDeviceInfo.getHardwareId(), hardwareIdForMachine(entry.mpMachine));
    }
}

TEST_F(ProbeFixture, SystemLocaleAndAdvertisingFields)
{
    profile().mSystemName = "iOS";
    profile().mSystemVersion = "15.4";
    profile().mCountry = "FR";
    profile().mLanguages = {"fr-FR", "en-GB"};
    profile().mbAdvertisingTrackingEnabled = false;
    profile().mAdvertisingId = "00000000-1111-2222-3333-444444444444";
    probeDevice();
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    EXPECT_STREQ(device.getOsText(), "iOS (15.4)");
    EXPECT_EQ(device.getOsVersionPart(0), 15);
    EXPECT_EQ(device.getOsVersionPart(1), 4);
    EXPECT_EQ(device.getOsVersionPart(2), 0);
    EXPECT_STREQ(device.getCountry(), "FR");
    EXPECT_STREQ(device.getPreferredLanguages(), "fr-FR en-GB ");
    EXPECT_STREQ(device.getAdvertisingId(), "");

    profile().mbAdvertisingTrackingEnabled = true;
    profile().mCountry = "";
    profile().mLanguages.clear();
    probeDevice();
    EXPECT_STREQ(device.getAdvertisingId(), "00000000-1111-2222-3333-444444444444");
    EXPECT_STREQ(device.getCountry(), "");
    EXPECT_STREQ(device.getPreferredLanguages(), "en");
}

TEST_F(ProbeFixture, MachineIsAnInfoLineAndNothingReachesStderr)
{
    profile().mMachine = "x86_64";
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    testing::internal::CaptureStderr();
    probeDevice();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "Device: machine \"x86_64\""), 1u);
}

TEST_F(ProbeFixture, LongTextsAreCutAndTerminated)
{
    profile().mLanguages.assign(100, "zh-Hant-TW");
    profile().mSystemName = std::string(200, 'S');
    profile().mCountry = "ABCDEFG";
    probeDevice();
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    EXPECT_EQ(std::strlen(device.getPreferredLanguages()), 255u);
    EXPECT_EQ(std::string(device.getPreferredLanguages()).substr(0, 22), "zh-Hant-TW zh-Hant-TW ");
    EXPECT_EQ(std::strlen(device.getOsText()), 127u);
    EXPECT_STREQ(device.getCountry(), "ABC");
}

TEST_F(ProbeFixture, VersionOfFourPartsLeavesNumbers)
{
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 0;
    Kiv::Base::gDeviceInfo.mOsVersion[1] = 0;
    Kiv::Base::gDeviceInfo.mOsVersion[2] = 0;
    profile().mSystemVersion = "15.4.1.2";
    probeDevice();
    EXPECT_EQ(Kiv::Base::gDeviceInfo.getOsVersionPart(0), 0);
    EXPECT_EQ(Kiv::Base::gDeviceInfo.getOsVersionPart(1), 0);
    EXPECT_EQ(Kiv::Base::gDeviceInfo.getOsVersionPart(2), 0);
}

TEST_F(ProbeFixture, OpenFileLimitAtLeast512)
{
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    probeDevice();
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    EXPECT_GE(after.rlim_cur, before.rlim_cur);
    if (before.rlim_max == RLIM_INFINITY || before.rlim_max >= 512) {
        EXPECT_GE(after.rlim_cur, rlim_t(512));
    }
}

} // namespace
