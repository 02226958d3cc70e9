/*
 * Keeps one slot's game state in memory and mirrors it to a local file and a cloud record.
 * loadSlot reads both copies into mLocal and mCloud, picks mCurrent from them and marks a conflict
 * where the rules find no winner. A save changes mCurrent first, writes it out, then brings
 * mLocal, and after a cloud write mCloud, into line. The free functions share one Model through
 * model() and return early when there is none. A local-only save leaves mbSynced false until
 * syncToCloud uploads it, at the latest on a slot change or in destroy. Session and cloud
 * callbacks lead back into loadSlot.
 */
#include "Client/Models/ProgressionModel.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/AchievementProgress.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/SessionDriver.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace Kiv::Solvane {

namespace {

// The lifetime attributes that tell an earned currency from a spent one.
constexpr uint32_t kEarned = 2;
constexpr uint32_t kSpent = 3;
// Keeps kiosk documents apart from the ordinary ones: kiosk mode uses the numbers 100 to 103, so
// the deletion at its start leaves GameState0 to GameState3 alone.
constexpr uint32_t kKioskSlotOffset = 100;
constexpr char kSubscriber[] = "ProgressionModel";

// What a timestamp becomes in a document: a 32-bit float, read back as whole
// seconds. A value that is no count of seconds (negative, not a number, too
// large) reads as 0.
uint64_t storedSeconds(float value)
{
    // Written as a negated comparison so that NaN, which fails it, is refused too. As a float the
    // upper literal rounds to 2^64, the first value that no longer fits uint64_t and whose
    // conversion would be undefined.
    if (!(value >= 0.0f) || value >= 18446744073709551615.0f)
        return 0;
    return uint64_t(value);
}

uint64_t nowSeconds()
{
    const int64_t now = Kiv::Base::timeNow();
    // A negative time cast to unsigned would become a huge stamp that wins over real ones, so it
    // is stored as 0.
    return now > 0 ? uint64_t(now) : 0;
}

bool spendsMoreThanEarned(const GameStateRecord& state)
{
    const AttributeSet& stats = state.mLifetime.mStats;
    // Strictly less: earned 60 against spent 60 answers false, earned 50 against spent 60 answers
    // true.
    return stats.getValue(kEarned, 0) < stats.getValue(kSpent, 0);
}

} // namespace

void ProgressionDocument::reset()
{
    mbValid = false;
    mVersion = kVersion;
    mFullVersion = 1;
    mPlayerId.clear();
    mHandle.clear();
    mRev.clear();
    mTimestamp = 0;
    mState.reset(1);
}

void ProgressionDocument::write(SaveFile& writer, uint64_t timestamp) const
{
    // A document read with a higher version keeps its number while an older one is raised: version
    // 1 goes out as 2, version 3 stays 3.
    writer.writeInt("version", std::max(mVersion, kVersion));
    writer.writeInt("fullVersion", int32_t(mFullVersion));
    writer.writeString("player_id", mPlayerId);
    writer.writeString("handle", mHandle.str());
    writer.writeString("rev", mRev);
    writer.writeString("device", mDevice);
    writer.writeString("installation", mInstallation);
    // Near 1700000000 a 32-bit float steps by 128 seconds: 1700000050 is stored as 1700000000 and
    // 1700000100 as 1700000128. Saves made close together can therefore carry equal timestamps.
    writer.writeFloat("timestamp", float(timestamp));
    writer.writeRecord("state", mState);
}

void ProgressionDocument::read(SaveFileReader& reader)
{
    reader.readInt("version", mVersion);
    // The member counts only above version 1. Otherwise the 1 set by reset stays, so read relies
    // on a reset having run first, as readDocument arranges.
    if (mVersion > 1 && reader.hasMember("fullVersion")) {
        int32_t full = 0;
        reader.readInt("fullVersion", full);
        mFullVersion = uint32_t(full);
    }
    reader.readString("player_id", mPlayerId);
    std::string handle;
    reader.readString("handle", handle);
    mHandle.assign(handle.c_str());
    reader.readString("rev", mRev);
    reader.readString("device", mDevice);
    reader.readString("installation", mInstallation);
    float timestamp = 0.0f;
    reader.readFloat("timestamp", timestamp);
    mTimestamp = storedSeconds(timestamp);
    reader.readRecord("state", mState);
}

namespace ProgressionModel {

namespace {

class Model : public Kiv::Services::CloudStorageListener, public Kiv::Services::GameConnectListener {
public:
    uint32_t mSlot = kNoSlot;
    bool mbConflict[kSlotCount] = {};
    // False while a local-only save waits for its upload.
    bool mbSynced = true;
    // The document the game works on; mLocal and mCloud are the two stored copies as last read or
    // written.
    ProgressionDocument mCurrent;
    ProgressionDocument mLocal;
    ProgressionDocument mCloud;
    // The cloud's answers to the start's loads, by key: only counted.
    std::map<std::string, std::string> mLoadedDocuments;
    // Achievement progress, replaced after each sign-in and advanced by
    // each save.
    AchievementStates mAchievements;
    uint32_t mLoadState = 0;
    uint32_t mSaves = 0;

    // kNoSlot is UINT32_MAX and fails this test, which also keeps mSlot a valid index into
    // mbConflict.
    bool slotSelected() const { return mSlot < kSlotCount; }
    bool conflictPending() const { return slotSelected() && mbConflict[mSlot]; }

    void onDataChanged() override;
    void onDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok) override;
    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;
    void onAchievementsLoaded(const Kiv::Services::GameConnectAchievements& achievements) override;
    void onAchievementsLoadFailed() override;

    bool save(const GameStateRecord& record, bool toCloud, bool force);
    void updateAchievements(const GameStateRecord& record);
};

// The single owner of the model. The static sits inside the function, so it is built at the first
// call whatever the order of other globals; a null pointer means there is no model.
std::unique_ptr<Model>& model()
{
    static std::unique_ptr<Model> sModel;
    return sModel;
}

// Resets the document and reads it from the reader; valid when the reader
// found a document.
bool readDocument(SaveFileReader& reader, ProgressionDocument& document)
{
    // The reset comes before the validity test, so a failed read leaves an invalid document
    // without the revision, time or state it held before.
    document.reset();
    if (!reader.isValid())
        return false;
    document.read(reader);
    document.mbValid = true;
    return true;
}

bool readLocal(uint32_t slot, ProgressionDocument& document)
{
    SaveFileReader reader(localPath(slot), true);
    return readDocument(reader, document);
}

bool readCloud(uint32_t slot, ProgressionDocument& document)
{
    CloudDocumentReader reader(documentName(slot), std::string());
    return readDocument(reader, document);
}

// Writes the document stamped with the current time (which the document in
// memory takes, as stored), then commits the writer.
void writeDocument(SaveFile& writer, ProgressionDocument& document)
{
    const uint64_t now = nowSeconds();
    document.write(writer, now);
    // The stamp in memory takes the same trip through float as the stored one. Otherwise this copy
    // could seem some seconds newer or older than its own stored twin.
    document.mTimestamp = storedSeconds(float(now));
    writer.write();
}

// Returns a writer even for an empty path, so callers use the result without a null test.
std::unique_ptr<SaveFile> localWriter(uint32_t slot)
{
    const std::string path = localPath(slot);
    if (!path.empty()) {
        // The part before the last slash is the folder, which has to exist before the file can be
        // written into it.
        const size_t folderEnd = path.rfind('/');
        if (folderEnd != std::string::npos)
            Kiv::Platform::createFolderWithParents(path.substr(0, folderEnd));
    }
    return std::make_unique<SaveFile>(path, true, false);
}

// The two copies came from different places when their revisions differ
// and no shared installation explains it.
bool documentsConflict(const ProgressionDocument& local, const ProgressionDocument& cloud)
{
    if (local.mRev == cloud.mRev)
        return false;
    // An empty installation proves nothing, or two copies that both lack one would count as made
    // by the same installation. Revisions A and B with installations X and X do not conflict; with
    // X and Y they do.
    return local.mInstallation.empty() || local.mInstallation != cloud.mInstallation;
}

// Both copies valid: equal revisions need nothing; two copies of this
// installation let the newer win (the file's on a tie). Answers whether it
// settled the slot.
bool autoResolve(Model& current)
{
    // Local-only saves keep their revision, so the file may be ahead of the cloud here. Nothing is
    // lost by that, because loadSlot has already made the file's copy current.
    if (current.mLocal.mRev == current.mCloud.mRev)
        return true;
    if (!current.mLocal.mInstallation.empty() && current.mLocal.mInstallation == current.mCloud.mInstallation) {
        // resolveConflict returns early unless the slot's flag is set, so the caller must raise it
        // first. With stamp 2000 in the file and 1900 in the cloud, the file's copy is written to
        // the cloud.
        resolveConflict(current.mLocal.mTimestamp >= current.mCloud.mTimestamp);
        return true;
    }
    return false;
}

// The slot of the newest valid copy that `read` finds: strictly newer wins,
// so ties keep the lower slot; slot 0 counts only with a timestamp.
template <typename Read>
bool mostRecent(Read read, uint32_t& found)
{
    bool any = false;
    // Later slots must exceed this starting 0, so a copy with timestamp 0 is not chosen.
    // Timestamps 500, 900, 900 and 100 pick slot 1.
    uint64_t best = 0;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        ProgressionDocument document;
        if (!read(slot, document))
            continue;
        if (slot == 0) {
            best = document.mTimestamp;
            if (best != 0) {
                found = 0;
                any = true;
            }
        } else if (document.mTimestamp > best) {
            best = document.mTimestamp;
            found = slot;
            any = true;
        }
    }
    return any;
}

// The "active_slot" setting (a stored value outside the slots counts as
// none), else the most recent slot, stored as the active one.
uint32_t activeSlotToLoad()
{
    const int32_t stored = ClientSettings::activeSlot();
    if (stored >= 0 && uint32_t(stored) < kSlotCount)
        return uint32_t(stored);
    const uint32_t slot = chooseMostRecentSlot();
    // Once stored, the choice holds for later loads, even if another slot's copy has become newer
    // by then.
    ClientSettings::setActiveSlot(int32_t(slot));
    traceLine("progression most recent slot %u chosen", slot);
    return slot;
}

void onSessionStarted(void*, const ClientSessionInfo*) { loadActiveSlot(); }
void onSessionFailed(void*, uint32_t, const char*) { loadActiveSlot(); }

void Model::onDataChanged()
{
    // A cloud change reloads only a slot already chosen, and quietly: a conflict raises the flag
    // without publishing the event.
    if (slotSelected())
        loadSlot(mSlot, false);
}

void Model::onDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool)
{
    // The map has one entry for each key, so a repeated answer does not raise the count. The size
    // test keeps the state from falling, for instance from the kReadyState that create sets
    // without cloud storage.
    mLoadedDocuments[key] = contents;
    if (mLoadedDocuments.size() > mLoadState)
        setLoadState(uint32_t(mLoadedDocuments.size()));
}

// Needs mSlot to be a valid slot. A refused record still leads to a full write: the document gets
// a new stamp, and with toCloud a new revision, around the state it already had.
bool Model::save(const GameStateRecord& record, bool toCloud, bool force)
{
    Kiv::Base::gClientEventBus.publish(kEventSaveGameState);
    const bool taken = force || GameStateRecord::isNotBehind(mCurrent.mState, record);
    // The caller may pass the very state that currentGameState returned; assigning it to itself is
    // skipped.
    if (taken && &record != &mCurrent.mState)
        mCurrent.mState.assign(record);

    mCurrent.mPlayerId = SessionDriver::hasPlatformIdentity() ? std::string(Kiv::Services::serviceGameConnectPlayerId())
                                                              : std::string();
    mCurrent.mHandle = Kiv::Services::serviceGameConnectDisplayName();
    // A new revision marks a document written to both stores. A local-only save keeps the old one,
    // so a file and a cloud record that agreed before still match, and a reload takes the file
    // without a conflict.
    if (toCloud)
        mCurrent.mRev = Kiv::Base::makeUuid();
    mCurrent.mTimestamp = nowSeconds();
    mCurrent.mDevice = Kiv::Base::gDeviceInfo.getDeviceName();
    mCurrent.mInstallation = ClientSettings::installationId();

    {
        // One pass through writeDocument fills every writer in the group, so the file and the
        // cloud record carry the same stamp.
        SaveWriterGroup writers;
        writers.add(localWriter(mSlot));
        if (toCloud)
            writers.add(std::make_unique<CloudDocumentWriter>(documentName(mSlot), true));
        mbSynced = toCloud;
        writeDocument(writers, mCurrent);
        mCurrent.mbValid = true;
        mLocal = mCurrent;
        // The cloud copy is what the cloud holds: a local-only save leaves
        // it, so that a pending conflict still offers the other copy.
        if (toCloud)
            mCloud = mLocal;
        updateAchievements(record);
    }
    traceLine("progression slot %u saved: taken %d to-cloud %d rev %s", mSlot, taken ? 1 : 0, toCloud ? 1 : 0,
              mCurrent.mRev.c_str());
    return taken;
}

// What the platform holds is learnt at every sign-in, so that saves report
// only changes.
void Model::onAuthenticated(const Kiv::Base::String&, const Kiv::Base::WString&, const Kiv::Base::String&,
                            const Kiv::Services::GameConnectExtras&)
{
    Kiv::Services::serviceGameConnectLoadAchievements();
}

void Model::onAchievementsLoaded(const Kiv::Services::GameConnectAchievements& achievements)
{
    AchievementProgress::takeLoaded(mAchievements, achievements);
    traceLine("achievements loaded %u", uint32_t(achievements.size()));
}

void Model::onAchievementsLoadFailed()
{
    // What the platform holds is now unknown, so progress kept from an earlier sign-in is dropped.
    mAchievements.clear();
    traceLine("achievements load failed");
}

void Model::updateAchievements(const GameStateRecord& record) { AchievementProgress::update(mAchievements, record); }

} // namespace

void create()
{
    if (model())
        return;
    // The model must be in place before the calls below: deleteSlot goes through model() and does
    // nothing without it.
    model() = std::make_unique<Model>();
    Model& current = *model();
    current.mLoadState = Kiv::Services::serviceCloudStorage() ? 0 : kReadyState;
    Kiv::Services::serviceCloudStorageAddListener(&current);
    Kiv::Services::serviceGameConnectAddListener(&current);
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    // The model's address identifies the subscription for unsubscribeAll in destroy; the handlers
    // ignore it and go through model().
    bus.subscribe(&current, kEventSessionStart, &onSessionStarted, 0, kSubscriber, "onSessionStart");
    bus.subscribe(&current, kEventSessionFailed, &onSessionFailed, 0, kSubscriber, "onSessionFailed");
    if (ClientSettings::isKioskMode()) {
        // Every kiosk session starts with empty slots.
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            deleteSlot(slot);
        return;
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        Kiv::Services::serviceCloudStorageLoadDataAsync(documentName(slot));
}

void destroy()
{
    if (!model())
        return;
    // The upload needs the live model and its slot, so it comes first. Then the bus and the
    // services let go of the pointer before the object is freed.
    syncToCloud();
    Model& current = *model();
    Kiv::Base::gClientEventBus.unsubscribeAll(&current);
    Kiv::Services::serviceCloudStorageRemoveListener(&current);
    Kiv::Services::serviceGameConnectRemoveListener(&current);
    model().reset();
}

bool exists() { return model() != nullptr; }

uint32_t slotCount() { return kSlotCount; }

std::string documentName(uint32_t slot)
{
    // In kiosk mode slot 2 becomes GameState102.
    const uint32_t number = ClientSettings::isKioskMode() ? slot + kKioskSlotOffset : slot;
    return "GameState" + std::to_string(number);
}

std::string localPath(uint32_t slot)
{
    const std::string folder =
        Kiv::Platform::HostProfile::current().folderPath(Kiv::Platform::kFolderApplicationSupport);
    if (folder.empty())
        return std::string();
    // The owner is worked out anew at each call, so the same slot can lead to another file after a
    // sign-in. Do not keep a path across one.
    std::string owner = Kiv::Services::serviceGameConnectPlayerId();
    if (owner.empty())
        owner = ClientSettings::lastUserId();
    if (owner.empty())
        owner = ClientSettings::currentPlayer();
    if (owner.empty())
        owner = "local";
    return SavePaths::filePath(SavePaths::documentPath(folder, owner, documentName(slot)));
}

uint32_t currentSlot() { return model() ? model()->mSlot : 0; }

void loadSlot(uint32_t slot, bool notify)
{
    Model* current = model().get();
    if (!current)
        return;
    if (slot >= kSlotCount) {
        KIV_LOG(Kiv::Base::kLogWarning, "ProgressionModel: there is no save slot %u", slot);
        return;
    }
    // Must run before mSlot and the documents change, since the upload writes mLocal under the old
    // slot's name. Reloading the same slot skips it and leaves mbSynced alone, so the upload stays
    // pending.
    if (slot != current->mSlot && !current->mbSynced)
        syncToCloud();
    ClientSettings::setActiveSlot(int32_t(slot));
    current->mSlot = slot;
    current->mCurrent.reset();
    current->mLocal.reset();
    current->mCloud.reset();
    const bool local = readLocal(slot, current->mLocal);
    const bool cloud = readCloud(slot, current->mCloud);
    if (local && !cloud) {
        current->mCurrent = current->mLocal;
    } else if (cloud && !local) {
        current->mCurrent = current->mCloud;
    } else if (local && cloud) {
        // The file's copy is current while the two are compared and stays so if the player has to
        // decide. The flag goes up before autoResolve because resolveConflict acts only on a
        // pending conflict.
        current->mCurrent = current->mLocal;
        current->mbConflict[slot] = true;
        if (autoResolve(*current))
            current->mbConflict[slot] = false;
        else if (notify)
            Kiv::Base::gClientEventBus.publish(kEventSlotConflict, int32_t(slot));
    } else {
        GameStateRecord fresh;
        fresh.reset(0);
        current->mbConflict[slot] = false;
        // Forced, so the new state is taken whatever it is compared with. Both stores get the same
        // revision, and the next load finds them in agreement.
        current->save(fresh, true, true);
        current->mCurrent.mbValid = true;
    }
    // Guests never survive a load.
    current->mCurrent.mState.mGuests.clear();
    traceLine("progression slot %u loaded: file %d cloud %d conflict %d rev %s", slot, local ? 1 : 0, cloud ? 1 : 0,
              current->mbConflict[slot] ? 1 : 0, current->mCurrent.mRev.c_str());
}

void loadActiveSlot()
{
    if (model())
        loadSlot(activeSlotToLoad(), false);
}

uint32_t chooseMostRecentSlot()
{
    if (!model())
        return 0;
    uint32_t found = 0;
    // Files are looked at only when no cloud copy has a timestamp above 0, so a newer file does
    // not beat an older cloud record here.
    if (mostRecent(&readCloud, found) || mostRecent(&readLocal, found))
        return found;
    return 0;
}

bool hasConflict() { return model() && model()->conflictPending(); }

// The digest of a stored copy's game: its revision, installation and
// state as the document holds them (the timestamp is each write's own).
std::string storedDigest(bool (*read)(uint32_t, ProgressionDocument&), uint32_t slot)
{
    ProgressionDocument document;
    if (!read(slot, document))
        return "none";
    // Serves only to build the JSON text and is not committed. Equal digests for file and cloud in
    // the trace mean both stores hold the same game.
    SaveFile text;
    text.writeString("rev", document.mRev);
    text.writeString("installation", document.mInstallation);
    text.writeRecord("state", document.mState);
    Kiv::Base::Md5 md5;
    const std::string json = text.toJsonText();
    md5.update(json.data(), int32_t(json.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    Kiv::Base::String hex;
    Kiv::Base::Md5::toHex(digest, hex, 1);
    return hex.c_str();
}

void resolveConflict(bool keepLocal)
{
    Model* current = model().get();
    if (!current || !current->conflictPending())
        return;
    // writeDocument gives the chosen copy a new stamp but keeps its revision. The other store then
    // holds that same revision, and the next load sees nothing to settle.
    if (keepLocal) {
        // Without preloading: the record holds exactly the members written.
        CloudDocumentWriter writer(documentName(current->mSlot), false);
        writeDocument(writer, current->mLocal);
        current->mCloud = current->mLocal;
        current->mCurrent = current->mCloud;
        current->mbSynced = true;
    } else {
        std::unique_ptr<SaveFile> file = localWriter(current->mSlot);
        writeDocument(*file, current->mCloud);
        current->mLocal = current->mCloud;
        current->mCurrent = current->mLocal;
    }
    current->mbConflict[current->mSlot] = false;
    traceLine("progression slot %u resolved: kept %s, file %s cloud %s", current->mSlot, keepLocal ? "local" : "cloud",
              storedDigest(&readLocal, current->mSlot).c_str(), storedDigest(&readCloud, current->mSlot).c_str());
}

void deleteSlot(uint32_t slot)
{
    Model* current = model().get();
    if (!current || slot >= kSlotCount)
        return;
    Kiv::Services::serviceCloudStorageRemoveData(documentName(slot));
    const std::string path = localPath(slot);
    if (!path.empty())
        std::remove(path.c_str());
    // Otherwise the next syncToCloud would upload the save that was just deleted.
    if (slot == current->mSlot)
        current->mbSynced = true;
    current->mbConflict[slot] = false;
}

SlotSummary slotSummary(uint32_t slot)
{
    SlotSummary summary;
    if (!model() || slot >= kSlotCount)
        return summary;
    // Reads into the summary's own documents; the model's copies and conflict flags stay as they
    // are.
    summary.mbHasLocal = readLocal(slot, summary.mLocal);
    summary.mbHasCloud = readCloud(slot, summary.mCloud);
    summary.mbConflict = summary.mbHasLocal && summary.mbHasCloud && documentsConflict(summary.mLocal, summary.mCloud);
    return summary;
}

void syncToCloud()
{
    Model* current = model().get();
    // While a conflict is pending the cloud copy is one of the player's two choices, so it must
    // not be overwritten.
    if (!current || !current->slotSelected() || current->conflictPending() || current->mbSynced)
        return;
    current->mLocal.mRev = Kiv::Base::makeUuid();
    {
        SaveWriterGroup writers;
        writers.add(localWriter(current->mSlot));
        writers.add(std::make_unique<CloudDocumentWriter>(documentName(current->mSlot), true));
        // The guests are taken out of what the writers already hold and then out of the document,
        // so the write does not bring them back.
        writers.removePath("state.guests");
        current->mLocal.mState.mGuests.clear();
        writeDocument(writers, current->mLocal);
        current->mLocal.mbValid = true;
    }
    current->mCloud = current->mLocal;
    current->mCurrent = current->mCloud;
    current->mbSynced = true;
    traceLine("progression slot %u uploaded: rev %s", current->mSlot, current->mLocal.mRev.c_str());
}

// The reference points into the model: a later load or save changes what it shows, and destroy
// ends it. A caller that needs a stable state copies it, as applyToGameState does.
const GameStateRecord& currentGameState()
{
    static const GameStateRecord sEmpty;
    Model* current = model().get();
    if (!current)
        return sEmpty;
    if (!current->slotSelected())
        loadActiveSlot();
    return current->mCurrent.mState;
}

bool hasGameState() { return model() && model()->mCurrent.mbValid; }

bool saveGameState(const GameStateRecord& record, bool toCloud, bool force)
{
    Model* current = model().get();
    if (!current)
        return false;
    // loadActiveSlot ends on a slot from 0 to 3, which Model::save needs for its paths.
    if (!current->slotSelected())
        loadActiveSlot();
    const bool taken = current->save(record, toCloud, force);
    // Refused records are not counted, nor is the save loadSlot makes for an empty slot, which
    // calls Model::save directly.
    if (taken)
        ++current->mSaves;
    return taken;
}

GameStateRecord& applyToGameState(GameStateRecord& record)
{
    if (!model())
        return record;
    const GameStateRecord& state = currentGameState();
    if (&record != &state)
        record.assign(state);
    return record;
}

bool acceptsState(const GameStateRecord& record)
{
    if (!model())
        return false;
    // A player whose current state already spends more than it earned can go on saving. Earned 50
    // and spent 60 is refused while the current state has 80 and 60.
    return !spendsMoreThanEarned(record) || spendsMoreThanEarned(model()->mCurrent.mState);
}

uint32_t saveCount() { return model() ? model()->mSaves : 0; }

void setLoadState(uint32_t state)
{
    Model* current = model().get();
    if (!current)
        return;
    // The event goes out only on the way up through kReadyState: 3 to 4 publishes, 4 to 5 does
    // not. The count is stored first, so a handler that asks isReady gets true.
    const bool wasReady = current->mLoadState >= kReadyState;
    current->mLoadState = state;
    if (!wasReady && state >= kReadyState)
        Kiv::Base::gClientEventBus.publish(kEventProgressionReady);
}

uint32_t loadState() { return model() ? model()->mLoadState : 0; }

bool isReady() { return model() && model()->mLoadState >= kReadyState; }

} // namespace ProgressionModel

} // namespace Kiv::Solvane
