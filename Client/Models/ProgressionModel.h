#pragma once
// The player's saved progression as the game sessions and the screens use
// it. This is its least form: one current document, in memory, between
// create and destroy; the save slots, their files and the cloud copies come
// with the slots. Without the model every call does nothing and answers its
// neutral value. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane {

class GameStateRecord;

namespace ProgressionModel {

// A second create keeps the first model.
void create();
void destroy();
bool exists();

// The save slots. While none is chosen the current slot reads kNoSlot; a
// chosen slot above the last one counts as none.
constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kNoSlot = kSlotCount;
// The current slot (kNoSlot until one is chosen); 0 without the model.
uint32_t currentSlot();
// Makes the slot current; nothing without the model.
void selectSlot(uint32_t slot);

// The game state of the current slot: the current document's, slot 0 being
// chosen when none is yet. An empty record, kept for the process, without
// the model.
const GameStateRecord& currentGameState();
// Whether the current document holds a state: a save has reached it.
bool hasGameState();

// Publishes "clientevent_onSaveGameState" (the save icon), then takes the
// record into the current document unless that would lose progress (the
// record is behind the current state by play time or dark coins; the first
// save is always taken). toCloud is the flag the save request carries; the
// cloud copy comes with the slots. Answers whether the record was taken.
bool saveGameState(const GameStateRecord& record, bool toCloud);
// Writes the current document's state into the current slot. Nothing
// (false) without the model, while the current slot is above the last one,
// or when the document holds no state to save.
bool saveCurrentSlot();
// The state last saved in the slot, or null.
const GameStateRecord* savedSlotState(uint32_t slot);
// Copies the current document's state into the record; the record stays as
// it is while the model holds no state. Answers the record.
GameStateRecord& applyToGameState(GameStateRecord& record);
// Whether a state offered to the player may be saved: its dark coins earned
// (lifetime attribute 2) are at least those spent (attribute 3), or the
// current state is already so. False without the model.
bool acceptsState(const GameStateRecord& record);

// How far the player's progression has loaded; above kLoadedState it is
// loaded. This model keeps its document in memory and has nothing to read,
// so create starts it at kReadyState. Raising it past kLoadedState publishes
// "clientevent_onProgressionReady" once. Nothing without the model.
constexpr uint32_t kLoadedState = 3;
constexpr uint32_t kReadyState = 4;
void setLoadState(uint32_t state);
uint32_t loadState();
// The model exists and its load state is above kLoadedState.
bool isReady();

// The saves taken since create.
uint32_t saveCount();

} // namespace ProgressionModel

} // namespace Kiv::Solvane
