#pragma once
// The player's consent answers, one model per client document:
// "AnalyticsConsent" (whether usage analytics may be sent) and
// "DataCollectionConsent" (whether online play may collect the data it
// needs). Each answer is a state counter record (state 0 never answered, 1
// given, 2 refused; the analytics counter counts the first sign-ins) kept
// as a client document in the player's local file and in the cloud record
// of the document's name (ClientDocument.h).
//
// A model exists between its create and its destroy. It reads nothing until
// the first reload; reloads follow every cloud change from another device
// and every game-connect sign-in (the local file's name depends on the
// player). Destroying a model first sends a local-only change to the cloud.
// The static operations do nothing (or leave the caller's record as it was)
// without the model. Frame thread only.
#include "Client/Models/ClientDocument.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"

namespace Kiv::Solvane {

class ConsentModel final : public Kiv::Services::CloudStorageListener, public Kiv::Services::GameConnectListener {
public:
    enum Kind { Analytics = 0, DataCollection = 1, KindCount = 2 };
    using Copies = ClientDocumentCopies<StateCounterRecord>;

    // Registers the new model with cloud storage and the game connect
    // manager. A second create of the same kind keeps the first model.
    static void create(Kind kind);
    static void destroy(Kind kind);
    // Null outside create .. destroy (and for a kind out of range).
    static ConsentModel* get(Kind kind);

    // "AnalyticsConsent" or "DataCollectionConsent"; null out of range.
    static const char* documentName(Kind kind);

    // Reads the local and the cloud copy again and merges them; with
    // neither, the default answer (counter and state 0) is written to both.
    static void reload(Kind kind);
    // Counter and state of the current answer; the record stays as it was
    // without the model.
    static void getState(Kind kind, StateCounterRecord& record);
    // Takes counter and state and writes the document: always to the local
    // file, with a new revision to the cloud when asked.
    static void setState(Kind kind, const StateCounterRecord& record, bool toCloud);
    // Sends a local-only change to the cloud, unless a conflict waits.
    static void saveIfUnsynced(Kind kind);

    void reload();

    void onDataChanged() override;
    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;

    Kind kind() const { return mKind; }
    const char* documentName() const { return documentName(mKind); }
    const Copies& copies() const { return mCopies; }

    // The light sign-in's consent flag: given until the consent screens ask.
    bool isGranted() const { return mbGranted; }
    void setGranted(bool granted) { mbGranted = granted; }

    // The conflict rule: true keeps the local copy.
    static bool keepLocal(const Copies::Document& local, const Copies::Document& cloud);

private:
    explicit ConsentModel(Kind kind);
    ~ConsentModel() override = default;

    Kind mKind;
    Copies mCopies;
    bool mbGranted = true;
};

} // namespace Kiv::Solvane
