#pragma once
// Save records on the network: a record travels as its pretty JSON text
// (with the terminating NUL) compressed by zlib, beside two u32 sizes, the
// compressed size C and the uncompressed size u.
//
//   "PktSaveGameState" (198): u16 id, u32 C, u32 u, C bytes.
//   "PktInitializePlayer" (161): u16 id, display name [64], player id [64],
//     u32 value, id text [37], three gear item ids [32 each], two bytes, the
//     platform family byte, a further text [64], u32 value, u32 C, u32 u,
//     C bytes.
//   Packet 196: u16 id, text [37].
//
// The capacities keep every frame within the 32,768-byte receive buffer
// (2 length bytes, the packet padded to 8 for the cipher). A receiver takes
// C only within the packet, u only up to kMaxUnpackedBytes, the inflate only
// when it yields exactly u bytes and the text only up to a NUL inside them;
// anything else is dropped with one Warning, the record untouched.
// Frame thread only.
#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Solvane {

class GameStateRecord;
class LoadoutRecord;
class SaveRecord;

namespace SaveRecordPackets {
constexpr uint16_t kInitializePlayerId = 161;
constexpr uint16_t kPlayMenuRequestId = 196;
constexpr uint16_t kSaveGameStateId = 198;

constexpr uint32_t kSaveGameStateHeader = 10;
constexpr uint32_t kSaveGameStateCapacity = 32750;
constexpr uint32_t kInitializePlayerHeader = 346;
constexpr uint32_t kInitializePlayerCapacity = 32414;
constexpr uint32_t kPlayMenuRequestSize = 39;
// The largest uncompressed record a receiver inflates.
constexpr uint32_t kMaxUnpackedBytes = 1u << 20;

// Field offsets of "PktInitializePlayer".
constexpr uint32_t kNameOffset = 2;
constexpr uint32_t kNameSize = 64;
constexpr uint32_t kPlayerIdOffset = 66;
constexpr uint32_t kPlayerIdSize = 64;
constexpr uint32_t kValueOffset = 130;
constexpr uint32_t kIdTextOffset = 134;
constexpr uint32_t kIdTextSize = 37;
constexpr uint32_t kGearIdOffset = 171;
constexpr uint32_t kGearIdSize = 32;
constexpr uint32_t kFirstByteOffset = 267;
constexpr uint32_t kSecondByteOffset = 268;
constexpr uint32_t kPlatformOffset = 269;
constexpr uint32_t kFurtherTextOffset = 270;
constexpr uint32_t kFurtherTextSize = 64;
constexpr uint32_t kCallerValueOffset = 334;
constexpr uint32_t kSizesOffset = 338;
// The name sent for a player without one.
constexpr const char* kDefaultName = "Anonymous#0000";
} // namespace SaveRecordPackets

namespace SaveRecords {

// Writes the record into a clean writer document, takes its pretty text and
// compresses it with its NUL into dst (capacity bytes). On success c is the
// compressed size and u the text length + 1; false when it does not fit.
bool packForNetwork(const SaveRecord& record, uint8_t* dst, uint32_t capacity, uint32_t& c, uint32_t& u);
// Inflates c bytes of src, which must give exactly u bytes with a NUL among
// them, parses the text before the NUL and reads the record from it. False,
// the record untouched and one Warning logged, otherwise.
bool unpackFromNetwork(SaveRecord& record, const uint8_t* src, uint32_t c, uint32_t u);
// Reads the sizes at sizesOffset of a received packet and unpacks the
// record behind them; C must fit within the packet's length.
bool unpackFromPacket(SaveRecord& record, const uint8_t* packet, uint32_t length, uint32_t sizesOffset);

} // namespace SaveRecords

// Sends the record as "PktSaveGameState" to the peer (-1: every peer).
// False, nothing sent and one Error line, when it does not fit.
bool sendSaveGameState(int32_t peer, const SaveRecord& record);

// Sends "PktInitializePlayer". Texts are cut to their fields; the name is
// converted while more than 4 of its 64 bytes remain ("Anonymous#0000" when
// empty); a null loadout sends empty gear ids. False, nothing sent and one
// Error line, when the game state does not fit.
bool sendInitializePlayer(int32_t peer, const Kiv::Base::WString& displayName, const char* playerId, uint32_t value,
                          const LoadoutRecord* loadout, const char* idText, uint8_t firstByte, uint8_t secondByte,
                          const GameStateRecord& state, uint32_t callerValue, uint8_t platformFamily,
                          const char* furtherText);

// Sends packet 196 with the text cut to 36 characters; nothing (false) for
// an empty text.
bool sendPlayMenuRequest(int32_t peer, const char* text);

// The receiver of "PktSaveGameState": unpacks into a new game state and
// posts the save action around it, local-only and marked as received. The
// game packet table registers it (world role, the 10-byte header as its
// size).
void receiveSaveGameState(int32_t connectionId, const uint8_t* packet, uint32_t length);

} // namespace Kiv::Solvane
