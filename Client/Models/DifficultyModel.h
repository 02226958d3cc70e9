#pragma once
// The player's choice between the difficulty modes of a run (0 not chosen
// yet, 1 story, 2 challenge) and the record a run plays by. The choice is
// the client document "DifficultySelection" (ClientDocument.h, without a
// handle), kept in the player's local file and in the cloud record of that
// name and merged when read: a chosen mode beats none, and between two
// choices the later one wins (a tie keeps the cloud's).
//
// The model reads nothing until the first reload; reloads follow the
// session start, every cloud change from another device and every
// game-connect sign-in. Destroying the model first sends a local-only change
// to the cloud and ends its subscriptions. The static operations do nothing
// (or leave the caller's record as it was) without the model. Frame thread
// only.
#include "Client/Models/ClientDocument.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The difficulty a run plays: the chosen mode, at least 1 (story); a choice
// not made yet (0) plays as story.
DifficultyRecord playDifficulty(int32_t chosenMode);

// What query answers: whether a mode was chosen already, and which.
struct DifficultyQuery {
    bool mbModeChosen = false;
    int32_t mMode = 0;
};

class DifficultyModel final : public Kiv::Services::CloudStorageListener, public Kiv::Services::GameConnectListener {
public:
    static constexpr const char* kDocumentName = "DifficultySelection";
    static constexpr int32_t kDocumentVersion = 1;
    using Copies = ClientDocumentCopies<DifficultyRecord>;

    // Nothing chosen yet; registers with cloud storage and the game connect
    // manager and subscribes to the session start. A second create keeps the
    // first model and its choice.
    static void create();
    // Reads the local and the cloud copy again and merges them; with
    // neither, mode 0 is written to both.
    static void reload();
    static void destroy();
    // Null outside create .. destroy.
    static DifficultyModel* get();

    // The record a run plays by: playDifficulty of the model's choice, of
    // "not chosen" without the model.
    static DifficultyRecord playRecord();
    // Fills the query from the model's choice; nothing chosen without the
    // model.
    static void query(DifficultyQuery& answer);

    // Copies the model's record into the record; unchanged without the
    // model.
    static void getState(DifficultyRecord& record);
    // Takes the record and writes the document: always to the local file,
    // with a new revision to the cloud when asked.
    static void setState(const DifficultyRecord& record, bool toCloud = true);
    // Sends a local-only change to the cloud, unless a conflict waits.
    static void saveIfUnsynced();

    // The document's local file for the current player
    // ("<application support>/<player>.DifficultySelection.json"); empty
    // while there is no folder.
    static std::string localFilePath();

    void onDataChanged() override;
    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;

    const DifficultyRecord& record() const { return mCopies.current().mState; }
    // Changes the choice in memory only.
    void setChosenMode(int32_t mode) { mCopies.current().mState.mDifficultyMode = mode; }
    const Copies& copies() const { return mCopies; }

    // The conflict rule: true keeps the local copy.
    static bool keepLocal(const Copies::Document& local, const Copies::Document& cloud);

private:
    DifficultyModel();
    ~DifficultyModel() override = default;

    static void onSessionStart(void* self);

    Copies mCopies;
};

} // namespace Kiv::Solvane
