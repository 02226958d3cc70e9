#pragma once
// The player's choice between the difficulty modes of a run (0 not chosen
// yet, 1 story, 2 challenge) and the record a run plays by. The choice is
// the client document "DifficultySelection" in the local file of the
// current player (localFilePath): reload reads it, and from then on every
// store writes it; before a reload the choice lives in memory only. The document's cloud copy and its merge come with the cloud
// storage. Frame thread only.
#include "Common/Models/ProgressionRecords.h"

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

class DifficultyModel {
public:
    static constexpr const char* kDocumentName = "DifficultySelection";
    static constexpr int32_t kDocumentVersion = 1;

    // Nothing chosen yet. A second create keeps the first model and its
    // choice.
    static void create();
    // Takes the choice from the current player's local file (nothing chosen
    // when it is missing or unreadable); later stores write that player's
    // file. Nothing without the model.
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
    // Takes the record and, once reloaded, saves it to the current player's
    // local file; nothing without the model.
    static void setState(const DifficultyRecord& record);

    // "<application support>/<player>.DifficultySelection.json", the player
    // being the user settings' "current_player"; empty while there is no
    // folder or no current player.
    static std::string localFilePath();

    const DifficultyRecord& record() const { return mRecord; }
    // Changes the choice in memory only.
    void setChosenMode(int32_t mode) { mRecord.mDifficultyMode = mode; }

private:
    DifficultyRecord mRecord;
    bool mbReloaded = false;
};

} // namespace Kiv::Solvane
