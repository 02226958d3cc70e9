#pragma once
// The player's choice between the difficulty modes of a run (0 not chosen
// yet, 1 story, 2 challenge) and the record a run plays by. This is the
// model's least form: the choice lives in memory between create and
// destroy; its client document comes with the difficulty screen. Frame
// thread only.
#include "Common/Models/ProgressionRecords.h"

#include <cstdint>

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
    // A second create keeps the first model and its choice.
    static void create();
    static void destroy();
    // Null outside create .. destroy.
    static DifficultyModel* get();

    // The record a run plays by: playDifficulty of the model's choice, of
    // "not chosen" without the model.
    static DifficultyRecord playRecord();
    // Fills the query from the model's choice; nothing chosen without the
    // model.
    static void query(DifficultyQuery& answer);

    const DifficultyRecord& record() const { return mRecord; }
    void setChosenMode(int32_t mode) { mRecord.mDifficultyMode = mode; }

private:
    DifficultyRecord mRecord;
};

} // namespace Kiv::Solvane
