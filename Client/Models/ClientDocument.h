#pragma once
// The client's small per-player documents (the consent answers, the
// difficulty choice): one JSON object of a common form, kept as a compressed
// save file in the application-support folder and as a cloud record under
// the document's name, and merged when read.
//
// The form's members, in writing order: "version", "player_id", "handle"
// (documents with a handle only), "rev" (a new UUID at every write that goes
// to the cloud), "device", "timestamp" (seconds since 1970 carried by a
// 32-bit float) and "state" (the model's record).
//
// ClientDocumentCopies holds a model's three copies (current, local, cloud)
// and runs the reload, merge, write and late-save rules the document models
// share; each model brings its record and its conflict rule. Frame thread
// only. Document texts never reach the log.
#include "Client/Models/CloudDocuments.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Solvane {

// The members of the form other than the state record.
struct ClientDocumentHeader {
    // Set once a read succeeded or the client wrote the copy.
    bool mbValid = false;
    int32_t mVersion = 1;
    std::string mPlayerId;
    Kiv::Base::WString mHandle;
    std::string mRev;
    std::string mDevice;
    uint64_t mTimestamp = 0;

    // Texts and handle empty, timestamp 0, version 1, not valid.
    void resetHeader();
    void assignHeader(const ClientDocumentHeader& from);
};

// One in-memory copy: the header and the model's record (a SaveRecord with
// an `assign` of its values and a `clear`).
template <class Record>
struct ClientDocument : ClientDocumentHeader {
    Record mState;

    void reset()
    {
        resetHeader();
        mState.mVersion = Record::kCurrentVersion;
        mState.clear();
    }
    void assign(const ClientDocument& from)
    {
        assignHeader(from);
        mState.mVersion = from.mState.mVersion;
        mState.assign(from.mState);
    }
};

namespace ClientDocuments {

// The player part of a local document's name: the game-connect player id,
// else the user settings' "current_player", else "local".
std::string playerPart();
// "<application support>/<player part>.<name>.json" (bytes outside
// [A-Za-z0-9_.-] of the player part become "_"); the folder is made when
// missing. Empty when there is no folder.
std::string localPath(const std::string& name);

// Now, in seconds since 1970, as the form carries it (through a float).
uint64_t timestampNow();

// Writes the form's members over what the writer holds; the version is
// raised to at least 1.
void write(SaveFile& file, const ClientDocumentHeader& header, const SaveRecord& state, bool withHandle);
// Reads the form's members (a member absent reads as 0 or empty, "handle" is
// read only when asked for); the copy is valid when the reader is.
void read(SaveFileReader& reader, ClientDocumentHeader& header, SaveRecord& state, bool withHandle);

// The local file (compressed) and, when asked, the cloud record of a
// document, preloaded or not, as one writer group.
std::unique_ptr<SaveWriterGroup> writers(const std::string& name, bool local, bool cloud, bool preload);

// The player id of a change: the game-connect id while the session driver
// has a platform identity, else empty; and the game-connect display name.
std::string changePlayerId();
Kiv::Base::WString changeHandle();
// The device text of the device record.
std::string deviceText();
// A new revision: a random UUID text.
std::string newRevision();

} // namespace ClientDocuments

// The three copies of one document and the rules that keep them. The model
// gives the name, whether the form carries a handle, and its conflict rule.
template <class Record>
class ClientDocumentCopies {
public:
    using Document = ClientDocument<Record>;
    // True keeps the local copy, false the cloud copy. Both are valid and
    // their revisions differ.
    using KeepLocalRule = bool (*)(const Document& local, const Document& cloud);

    ClientDocumentCopies(const char* name, bool withHandle, KeepLocalRule keepLocal)
        : mName(name), mbWithHandle(withHandle), mpKeepLocal(keepLocal)
    {
    }

    // Reads both copies again and merges them: a lone valid copy becomes the
    // current one; two valid copies of different revisions are a conflict,
    // settled at once by the model's rule; with neither, the default record
    // is written to both places.
    void reload()
    {
        mCurrent.reset();
        mLocal.reset();
        mCloud.reset();
        readLocal();
        readCloud();
        if (mLocal.mbValid && !mCloud.mbValid) {
            mCurrent.assign(mLocal);
        } else if (!mLocal.mbValid && mCloud.mbValid) {
            mCurrent.assign(mCloud);
        } else if (mLocal.mbValid && mCloud.mbValid) {
            mCurrent.assign(mLocal);
            if (mLocal.mRev != mCloud.mRev) {
                mbConflictPending = true;
                resolveConflict();
            }
        } else {
            mbConflictPending = false;
            mCurrent.mState.mVersion = Record::kCurrentVersion;
            mCurrent.mState.clear();
            writeCurrent(true);
            mCurrent.mbValid = true;
        }
    }

    // Stamps the current copy (player id, handle, a new revision when it
    // goes to the cloud, now, the device) and writes it to the local file
    // and, when asked, the cloud record over the stored cloud text. The
    // caller has put the new record into the current copy first.
    void writeCurrent(bool toCloud)
    {
        stampIdentity(mCurrent);
        if (toCloud)
            mCurrent.mRev = ClientDocuments::newRevision();
        stampTime(mCurrent);
        mCurrent.mbValid = true;
        {
            std::unique_ptr<SaveWriterGroup> group = ClientDocuments::writers(mName, true, toCloud, true);
            ClientDocuments::write(*group, mCurrent, mCurrent.mState, mbWithHandle);
            group->write();
        }
        mbCloudInStep = toCloud;
        mLocal.assign(mCurrent);
        mCloud.assign(mCurrent);
    }

    // Writes the local copy to both places when a local-only change has not
    // reached the cloud yet and no conflict waits.
    void saveIfUnsynced()
    {
        if (mbConflictPending || mbCloudInStep)
            return;
        mLocal.mRev = ClientDocuments::newRevision();
        stampTime(mLocal);
        {
            std::unique_ptr<SaveWriterGroup> group = ClientDocuments::writers(mName, true, true, true);
            ClientDocuments::write(*group, mLocal, mLocal.mState, mbWithHandle);
            group->write();
        }
        mLocal.mbValid = true;
        mCloud.assign(mLocal);
        mCurrent.assign(mCloud);
        mbCloudInStep = true;
    }

    const std::string& name() const { return mName; }
    bool isConflictPending() const { return mbConflictPending; }
    bool isCloudInStep() const { return mbCloudInStep; }
    Document& current() { return mCurrent; }
    const Document& current() const { return mCurrent; }
    const Document& local() const { return mLocal; }
    const Document& cloud() const { return mCloud; }

private:
    void readLocal()
    {
        const std::string path = ClientDocuments::localPath(mName);
        if (path.empty())
            return;
        SaveFileReader reader(path, true);
        ClientDocuments::read(reader, mLocal, mLocal.mState, mbWithHandle);
    }
    void readCloud()
    {
        CloudDocumentReader reader(mName, std::string());
        ClientDocuments::read(reader, mCloud, mCloud.mState, mbWithHandle);
    }
    // Keeping the local copy sends it to the cloud as it is (no preload);
    // keeping the cloud copy writes it to the local file.
    void resolveConflict()
    {
        if (mpKeepLocal(mLocal, mCloud)) {
            std::unique_ptr<SaveWriterGroup> group = ClientDocuments::writers(mName, false, true, false);
            ClientDocuments::write(*group, mLocal, mLocal.mState, mbWithHandle);
            group->write();
            mCloud.assign(mLocal);
            mCurrent.assign(mLocal);
            mbCloudInStep = true;
        } else {
            std::unique_ptr<SaveWriterGroup> group = ClientDocuments::writers(mName, true, false, false);
            ClientDocuments::write(*group, mCloud, mCloud.mState, mbWithHandle);
            group->write();
            mLocal.assign(mCloud);
            mCurrent.assign(mCloud);
        }
        mbConflictPending = false;
    }
    void stampIdentity(Document& document) const;
    static void stampTime(Document& document);

    std::string mName;
    bool mbWithHandle;
    KeepLocalRule mpKeepLocal;
    bool mbConflictPending = false;
    bool mbCloudInStep = true;
    Document mCurrent;
    Document mLocal;
    Document mCloud;
};

template <class Record>
void ClientDocumentCopies<Record>::stampIdentity(Document& document) const
{
    document.mPlayerId = ClientDocuments::changePlayerId();
    if (mbWithHandle)
        document.mHandle = ClientDocuments::changeHandle();
}

template <class Record>
void ClientDocumentCopies<Record>::stampTime(Document& document)
{
    document.mTimestamp = ClientDocuments::timestampNow();
    document.mDevice = ClientDocuments::deviceText();
}

} // namespace Kiv::Solvane
