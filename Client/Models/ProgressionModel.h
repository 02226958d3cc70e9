#pragma once
// The player's saved progression: the game state in one of four save slots,
// each kept twice, as a compressed file in the application-support folder
// and as the cloud record of the slot's document name. The model picks the
// slot, loads both copies, settles a disagreement between them by their
// revisions, installations and timestamps or leaves it to the player, saves
// whenever the game asks and uploads local-only saves when the player leaves
// a game. One model per process; without it every call does nothing and
// answers its neutral value. Frame thread only: slot loads, summaries and
// cloud saves wait for the cloud's answer.
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class SaveFile;
class SaveFileReader;

// One save document in memory. Copies are deep. A reset keeps device and
// installation.
struct ProgressionDocument {
    static constexpr int32_t kVersion = 2;

    void reset();
    // The members in their order; the timestamp goes through a 32-bit float
    // both ways. Writing does not commit.
    void write(SaveFile& writer, uint64_t timestamp) const;
    void read(SaveFileReader& reader);

    bool mbValid = false;
    int32_t mVersion = kVersion;
    uint32_t mFullVersion = 1;
    std::string mPlayerId;
    Kiv::Base::WString mHandle;
    std::string mRev;
    std::string mDevice;
    std::string mInstallation;
    uint64_t mTimestamp = 0;
    GameStateRecord mState;
};

// Both copies of one slot as they are stored now.
struct SlotSummary {
    bool mbConflict = false;
    ProgressionDocument mCloud;
    bool mbHasCloud = false;
    ProgressionDocument mLocal;
    bool mbHasLocal = false;
};

namespace ProgressionModel {

// A second create keeps the first model. destroy uploads a pending save
// first.
void create();
void destroy();
bool exists();

constexpr uint32_t kSlotCount = 4;
// The current slot before one is chosen.
constexpr uint32_t kNoSlot = UINT32_MAX;
uint32_t slotCount();
// "GameState<n>", n the slot, plus 100 in kiosk mode: the cloud key.
std::string documentName(uint32_t slot);
// The slot's local file, ".json" included: the application-support folder,
// the owner (the signed-in Game Center player, else the last user, else the
// current player, else "local"), the document name. Empty when no folder
// or owner can be had.
std::string localPath(uint32_t slot);

// The current slot (kNoSlot until one is chosen); 0 without the model.
uint32_t currentSlot();
// Makes the slot current and loads both copies (a slot above the last is
// refused): one copy alone becomes the current document; two that the rules
// cannot settle raise the slot's conflict flag (and, with notify,
// "clientevent_onSlotConflict" with the slot); none starts a new state and
// saves it to both stores. Guests never survive a load.
void loadSlot(uint32_t slot, bool notify);
// What a finished or failed sign-in does: loads the "active_slot" setting's
// slot, or (when that holds none) the most recent slot, stored as active.
void loadActiveSlot();
// The slot whose cloud copy is newest, else whose file is; ties keep the
// lower slot; 0 when nothing is stored or without the model.
uint32_t chooseMostRecentSlot();
// The current slot's copies disagree and nothing has settled it.
bool hasConflict();
// The player's answer to a conflict: keep the file's copy (written to the
// cloud) or the cloud's (written to the file).
void resolveConflict(bool keepLocal);
// Removes the slot's cloud record and file; the document in memory stays
// until the slot is loaded again. Slots above the last are ignored.
void deleteSlot(uint32_t slot);
// Both copies of the slot, read now; all empty for a slot above the last or
// without the model.
SlotSummary slotSummary(uint32_t slot);
// Uploads the current slot's local-only save with a new revision; nothing
// while the slot's copies conflict.
void syncToCloud();

// The current document's state; when no slot is chosen the active slot (or
// the most recent one) is loaded first. An empty record, kept for the
// process, without the model.
const GameStateRecord& currentGameState();
// Whether the current document holds a state: read or written.
bool hasGameState();

// Publishes "clientevent_onSaveGameState" (the save icon), then takes the
// record into the current document unless that would lose progress (behind
// by play time or dark coins) and writes the current document to the slot's
// file and, with toCloud, its cloud record. A save with no slot chosen
// chooses one first. With force the record is taken whatever it loses.
// Answers whether the record was taken.
bool saveGameState(const GameStateRecord& record, bool toCloud, bool force = false);
// Copies the current document's state (as currentGameState gives it) into
// the record. Answers the record.
GameStateRecord& applyToGameState(GameStateRecord& record);
// Whether a state offered to the player may be saved: its dark coins earned
// (lifetime attribute 2) are at least those spent (attribute 3), or the
// current state is already so. False without the model.
bool acceptsState(const GameStateRecord& record);

// Readiness: the cloud answered for every slot. It counts the distinct
// records the cloud answered for; without cloud storage there is nothing to
// wait for and create starts ready. Reaching kReadyState publishes
// "clientevent_onProgressionReady" once. setLoadState sets the count;
// nothing without the model.
constexpr uint32_t kLoadedState = 3;
constexpr uint32_t kReadyState = 4;
void setLoadState(uint32_t state);
uint32_t loadState();
bool isReady();

// The saves the game asked for (saveGameState) and that were taken, since
// create.
uint32_t saveCount();

} // namespace ProgressionModel

} // namespace Kiv::Solvane
