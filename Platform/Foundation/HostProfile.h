#pragma once
// What the headless Linux host answers where a phone's Foundation layer would
// answer (main bundle, device name, hardware names and sizes, the process's
// memory figures). Each value starts at a host default; setters override it
// for tests or a chosen device profile. Set values at start-up, before other
// threads read them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Kiv::Platform {

// Folder kinds, as the engine's device record numbers them.
enum FolderKind : int {
    kFolderExecutable = 0,
    kFolderDocuments = 1,
    kFolderTemporary = 2,
    kFolderResources = 3,
    kFolderApplicationSupport = 4,
    kFolderHome = 5,
};

class HostProfile {
public:
    // The process's profile.
    static HostProfile& current();

    HostProfile() { reset(); }
    // Every value back to its host default.
    void reset();

    // Main bundle identifier; "com.kiv.solvane" by default. An identifier
    // that is empty, "." or "..", or holds '/', is refused (false), since it
    // becomes a folder name.
    const std::string& bundleId() const { return mBundleId; }
    bool setBundleId(const std::string& bundleId);

    // Bundle information values ("KIVDeepLinkURL" is "solvane://" by default); a
    // missing key answers the empty text.
    std::string infoValue(const std::string& key) const;
    void setInfoValue(const std::string& key, const std::string& value);

    // User-visible device name (the host name by default).
    const std::string& deviceName() const { return mDeviceName; }
    void setDeviceName(const std::string& name) { mDeviceName = name; }

    // Hardware machine and model names (uname's machine by default).
    const std::string& machine() const { return mMachine; }
    void setMachine(const std::string& machine) { mMachine = machine; }
    const std::string& model() const { return mModel; }
    void setModel(const std::string& model) { mModel = model; }

    // Online processors as the system reports them (may be 0 when unknown)
    // and physical memory in bytes.
    uint32_t processorCount() const { return mProcessorCount; }
    void setProcessorCount(uint32_t count) { mProcessorCount = count; }
    uint64_t physicalMemory() const { return mPhysicalMemory; }
    void setPhysicalMemory(uint64_t bytes) { mPhysicalMemory = bytes; }

    // What the system grants the process in all: 268,435,456 bytes.
    uint64_t memoryBudget() const { return mMemoryBudget; }
    void setMemoryBudget(uint64_t bytes) { mMemoryBudget = bytes; }

    // Resident memory of the process in bytes (/proc/self/statm), 0 when it
    // cannot be read; a value set here answers instead until cleared.
    uint64_t memoryUsed() const;
    void setMemoryUsed(std::optional<uint64_t> bytes) { mMemoryUsed = bytes; }
    // Budget less memory used, never below 0.
    uint64_t memoryAvailable() const;

    // Platform code of the running platform (4 by default; 3 for Linux) and
    // the vendor ("Apple").
    int32_t platformCode() const { return mPlatformCode; }
    void setPlatformCode(int32_t code) { mPlatformCode = code; }
    const std::string& vendor() const { return mVendor; }
    void setVendor(const std::string& vendor) { mVendor = vendor; }

    // The folder of a kind, ending in "/"; empty when it cannot be found or,
    // for the temporary folder, no private folder can be had:
    //  0, 3  the folder of the executable
    //  1     $HOME/Documents/
    //  4     $XDG_DATA_HOME (else $HOME/.local/share) /<bundle id>/
    //  5     $HOME/
    //  other $XDG_RUNTIME_DIR/<bundle id>/, else $TMPDIR (else /tmp)
    //        /<bundle id>-<uid>/; created 0700 and refused unless it is a real
    //        folder (no symlink) owned by this user with mode 0700.
    // Nothing but the temporary folder is created here.
    std::string folderPath(int kind) const;

    // The device's own storage (the stand-ins of the phone's secure stores
    // live under it), ending in "/": the folder set here, else
    // $XDG_STATE_HOME (else $HOME/.local/state) /kiv-device/<device name>/,
    // the name's '/' written as '_'; empty when neither can be had. Only an
    // absolute path without ".." parts is taken (false otherwise); empty
    // puts the default back. Nothing is created here.
    std::string deviceRoot() const;
    bool setDeviceRoot(const std::string& path);

    // What the player's account keeps in the platform's cloud, shared by
    // every process of one account (the player network's achievements live
    // under it), ending in "/": the folder set here, else $XDG_STATE_HOME
    // (else $HOME/.local/state) /kiv-cloud/; empty when neither can be had.
    // Taken and refused as the device root is. Nothing is created here.
    std::string cloudRoot() const;
    bool setCloudRoot(const std::string& path);

    // The executable's folder (kinds 0 and 3) answered instead of the real
    // one while set; empty puts the real one back. Tests place the files the
    // game looks for beside the executable in a folder of their own.
    void setExecutableFolder(const std::string& path) { mExecutableFolder = path; }

private:
    std::string mBundleId;
    std::map<std::string, std::string> mInfo;
    std::string mDeviceName;
    std::string mMachine;
    std::string mModel;
    uint32_t mProcessorCount = 0;
    uint64_t mPhysicalMemory = 0;
    uint64_t mMemoryBudget = 0;
    std::optional<uint64_t> mMemoryUsed;
    int32_t mPlatformCode = 0;
    std::string mVendor;
    std::string mDeviceRoot;
    std::string mCloudRoot;
    std::string mExecutableFolder;
};

} // namespace Kiv::Platform
