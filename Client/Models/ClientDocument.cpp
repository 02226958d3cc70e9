/*
 * Supplies the helpers that ClientDocumentCopies is built on: where a document's local file lies,
 * how its form is written and read, and the values stamped on a change. write fills a group made
 * by writers, and read fills a header from the local or the cloud reader. Nothing is cached here,
 * so the player, path and device are looked up again at each call.
 */
#include "Client/Models/ClientDocument.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/FileManager.h"

namespace Kiv::Solvane {

namespace {

constexpr int32_t kApplicationSupport = 4;
constexpr const char kLocalPlayer[] = "local";

// The folder of the local documents, made when missing; empty when
// unavailable.
std::string documentFolder()
{
    char folder[1024];
    if (!Kiv::Base::gDeviceInfo.getPath(kApplicationSupport, folder, sizeof(folder)))
        return std::string();
    if (!Kiv::Platform::createFolderWithParents(folder)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Client documents: cannot make their folder");
        return std::string();
    }
    return folder;
}

// A stored time stamp as whole seconds: what no u64 holds (negative, not a
// number, too large) reads as 0.
uint64_t secondsOf(float stored)
{
    // The negated comparison also catches a NaN, which fails every ordering test. The upper bound
    // is 2 to the power 64, the first value past a u64; converting it or anything larger would be
    // undefined.
    if (!(stored >= 0.0f) || stored >= 18446744073709551616.0f)
        return 0;
    return static_cast<uint64_t>(stored);
}

} // namespace

void ClientDocumentHeader::resetHeader()
{
    mbValid = false;
    mVersion = 1;
    mPlayerId.clear();
    mHandle.clear();
    mRev.clear();
    mDevice.clear();
    mTimestamp = 0;
}

void ClientDocumentHeader::assignHeader(const ClientDocumentHeader& from)
{
    if (this == &from)
        return;
    mbValid = from.mbValid;
    mVersion = from.mVersion;
    mPlayerId = from.mPlayerId;
    mHandle = from.mHandle;
    mRev = from.mRev;
    mDevice = from.mDevice;
    mTimestamp = from.mTimestamp;
}

namespace ClientDocuments {

// Unlike changePlayerId, this never gives an empty text, so a file name can be built without a
// sign-in. It follows the current identity, so a sign-in between a read and a write can change
// which file is used.
std::string playerPart()
{
    std::string player = Kiv::Services::serviceGameConnectPlayerId();
    if (player.empty())
        player = ClientSettings::currentPlayer();
    return player.empty() ? std::string(kLocalPlayer) : player;
}

std::string localPath(const std::string& name)
{
    const std::string folder = documentFolder();
    if (folder.empty())
        return std::string();
    const std::string document = SavePaths::documentPath(folder, playerPart(), name);
    return document.empty() ? document : SavePaths::filePath(document);
}

// The trip through a float gives the stamp in memory the same rounding as the value write passes
// on. Near 1700000000 floats lie 128 apart, so 1700000050 becomes 1700000000 and 1700000100
// becomes 1700000128; changes seconds apart can carry equal stamps.
uint64_t timestampNow()
{
    const int64_t now = Kiv::Base::timeNow();
    return secondsOf(static_cast<float>(now < 0 ? 0 : now));
}

void write(SaveFile& file, const ClientDocumentHeader& header, const SaveRecord& state, bool withHandle)
{
    // A version of 0 goes out as 1, while the header in memory keeps its 0.
    file.writeInt("version", header.mVersion < 1 ? 1 : header.mVersion);
    file.writeString("player_id", header.mPlayerId);
    if (withHandle)
        file.writeString("handle", header.mHandle.str());
    file.writeString("rev", header.mRev);
    file.writeString("device", header.mDevice);
    file.writeFloat("timestamp", static_cast<float>(header.mTimestamp));
    file.writeRecord("state", state);
}

void read(SaveFileReader& reader, ClientDocumentHeader& header, SaveRecord& state, bool withHandle)
{
    reader.readInt("version", header.mVersion);
    reader.readString("player_id", header.mPlayerId);
    if (withHandle) {
        std::string handle;
        reader.readString("handle", handle);
        header.mHandle.assign(handle.c_str());
    }
    reader.readString("rev", header.mRev);
    reader.readString("device", header.mDevice);
    float timestamp = 0.0f;
    reader.readFloat("timestamp", timestamp);
    header.mTimestamp = secondsOf(timestamp);
    reader.readRecord("state", state);
    header.mbValid = reader.isValid();
}

std::unique_ptr<SaveWriterGroup> writers(const std::string& name, bool local, bool cloud, bool preload)
{
    auto group = std::make_unique<SaveWriterGroup>();
    // Without a folder the local writer is left out and no error is returned; the group can then
    // be empty, but it is never null.
    if (local) {
        const std::string path = localPath(name);
        if (!path.empty())
            group->add(std::make_unique<SaveFile>(path, true, false));
    }
    if (cloud)
        group->add(std::make_unique<CloudDocumentWriter>(name, preload));
    return group;
}

std::string changePlayerId()
{
    return SessionDriver::hasPlatformIdentity() ? Kiv::Services::serviceGameConnectPlayerId() : std::string();
}

Kiv::Base::WString changeHandle() { return Kiv::Services::serviceGameConnectDisplayName(); }

std::string deviceText()
{
    const char* device = Kiv::Base::gDeviceInfo.getDeviceName();
    // A null name becomes an empty text, since building a std::string from null is undefined.
    return device ? std::string(device) : std::string();
}

std::string newRevision() { return Kiv::Base::makeUuid(); }

} // namespace ClientDocuments

} // namespace Kiv::Solvane
