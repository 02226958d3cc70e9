#pragma once
// The process-wide device record: launch arguments, install identifier, and
// the device, system and locale facts the rest of the program asks for.
// `gDeviceInfo` is filled on the main thread at start-up (init, then the
// device probe writes the fields it owns) and read-only afterwards; the
// getters take no lock.
#include <cstdint>

namespace Kiv::Base {

class DeviceInfo {
public:
    // Fills the record at start-up: arguments, bundle facts, processors,
    // memory, machine and model, install identifier, vendor, device name.
    void init(int32_t argumentCount, char** arguments);

    // Stores the launch arguments on the first call; later calls change
    // nothing. The vector must outlive the record (the process's own does).
    void setArguments(int32_t argumentCount, char** arguments);
    // The argument at the index (0 is the program path); null outside
    // 0..count-1.
    const char* getArgument(int32_t index) const;
    // True when an argument after the program path equals the text.
    bool hasArgument(const char* text) const;
    // The argument after the first one (from index 1) equal to the switch;
    // null when the switch is absent or last.
    const char* getArgumentValue(const char* switchText) const;

    // Writes the folder of a kind (0 executable, 1 documents, 3 resources,
    // 4 application support for this bundle, 5 home, any other the private
    // temporary folder) ending in "/". False, and the empty text, when the
    // folder is unavailable or does not fit.
    bool getPath(int32_t kind, char* out, uint32_t size) const;

    // Resident memory of the process in bytes, 0 when the query fails; raises
    // the peak.
    uint64_t getMemoryUsed();
    // What the system still grants the process.
    uint64_t getMemoryAvailable() const;

    uint32_t getCpuCores() const { return mCpuCores ? mCpuCores : 1; }
    uint64_t getRamBytes() const { return mRamBytes; }
    uint32_t getDeviceFamily() const { return mDeviceFamily; }
    int32_t getHardwareId() const { return mHardwareId; }
    const char* getHardwareIdName() const;
    const char* getMachine() const { return mMachine; }
    const char* getModel() const { return mModel; }
    const char* getInstallId() const { return mInstallId; }
    const char* getAdvertisingId() const { return mAdvertisingId; }
    const char* getBundleId() const { return mBundleId; }
    const char* getDeepLinkUrl() const { return mDeepLinkUrl; }
    const char* getDeviceName() const { return mDeviceName; }
    const char* getOsText() const { return mOsText; }
    // Major, minor, patch for 0, 1, 2; 0 for any other index.
    int32_t getOsVersionPart(int32_t index) const;
    // True when the device's version is at least major.minor.patch.
    bool isOsVersionAtLeast(int32_t major, int32_t minor, int32_t patch) const;
    const char* getCountry() const { return mCountry; }
    const char* getPreferredLanguages() const { return mPreferredLanguages; }
    bool isHighResolution() const { return (mFlags & kFlagHighResolution) != 0; }
    uint8_t getButtonSwap() const { return mButtonSwap; }

    // Stores the product's title identifier once; null, empty, or a record
    // that already holds one leave the field unchanged.
    void setTitleId(const char* titleId);

    static constexpr uint8_t kFlagHighResolution = 0x01;

    // The record, in its order. Defaults: no arguments, empty texts, country
    // "US", preferred languages "en".
    bool mbInitialised = false;
    int32_t mArgumentCount = 0;
    char** mppArguments = nullptr;
    char mBundleId[256] = {};
    char mDeepLinkUrl[256] = {};
    uint32_t mCpuCores = 0;
    uint64_t mRamBytes = 0;
    uint64_t mPeakMemoryUsed = 0;
    uint64_t mVramBytes = 0; // not measured on this platform
    uint32_t mDeviceFamily = 0; // 1 phone, 2 tablet, 4 media player
    int32_t mHardwareId = 0;
    char mMachine[64] = {};
    char mModel[64] = {};
    char mInstallId[64] = {};
    char mAdvertisingId[64] = {};
    char mOsText[128] = {};
    uint8_t mOsVersion[3] = {};
    char mCountry[4] = "US";
    char mPreferredLanguages[256] = "en";
    uint8_t mFlags = 0;
    char mVendor[256] = {};
    char mDeviceName[256] = {};
    uint8_t mButtonSwap = 0;
    char mTitleId[128] = {};
};

// The process's record, ready before any other static initialiser runs.
extern DeviceInfo gDeviceInfo;

} // namespace Kiv::Base
