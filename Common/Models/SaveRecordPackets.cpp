/*
 * Turns save records into packets and back. Sending runs record, JSON text, zlib bytes, then a
 * header whose last eight bytes are the two sizes; receiving walks the same path backwards and
 * checks each size before using it. The senders build a zero-filled packet, let packBehind place
 * the record and its sizes, and hand over only the bytes in use. The receiver fills a fresh game
 * state and posts an action with it only when every step succeeded.
 */
#include "Common/Models/SaveRecordPackets.h"

#include "Common/Actions/GameActions.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Kiv::Solvane {

using namespace SaveRecordPackets;

namespace {

// Fills one fixed-size text field. A null text leaves the field as it was, which reads as an empty
// text because the callers start from zeroed packets.
void writeField(uint8_t* at, uint32_t size, const char* text)
{
    if (text)
        Kiv::Base::strCopy(reinterpret_cast<char*>(at), size, text);
}

// Packs the record behind a header of `header` bytes and writes its sizes at
// sizesOffset; the packet's length, or 0 when it does not fit.
uint32_t packBehind(std::vector<uint8_t>& packet, uint32_t header, uint32_t capacity, uint32_t sizesOffset,
                    const SaveRecord& record, const char* name)
{
    // The packet must already hold header + capacity bytes, since capacity counts only the room
    // behind the header. The sizes must be the header's last eight bytes (2 + 8 = 10, 338 + 8 =
    // 346), because unpackFromPacket expects the data right after them.
    uint32_t c = 0;
    uint32_t u = 0;
    if (!SaveRecords::packForNetwork(record, packet.data() + header, capacity, c, u)) {
        KIV_LOG(Kiv::Base::kLogError, "%s: the record does not fit %u bytes; nothing sent", name, capacity);
        return 0;
    }
    Kiv::Base::writeU32(packet.data() + sizesOffset, c);
    Kiv::Base::writeU32(packet.data() + sizesOffset + 4, u);
    return header + c;
}

} // namespace

namespace SaveRecords {

bool packForNetwork(const SaveRecord& record, uint8_t* dst, uint32_t capacity, uint32_t& c, uint32_t& u)
{
    // A clean document without a file: disposing of it writes nothing.
    SaveFile writer(std::string(), false, true);
    // The record writes into the document's root, and the text is taken only after all members are
    // in.
    record.toJson(writer);
    const std::string text = writer.toJsonText();
    // The upper bound keeps the + 1 for the NUL below from wrapping to 0.
    if (text.empty() || text.size() >= UINT32_MAX || !dst)
        return false;
    u = uint32_t(text.size()) + 1;
    // c goes in as the room in dst and comes back as the bytes used, so it has to be set before
    // the call.
    c = capacity;
    return Kiv::Base::zCompress(dst, c, text.c_str(), u, Kiv::Base::kZDefaultLevel);
}

bool unpackFromNetwork(SaveRecord& record, const uint8_t* src, uint32_t c, uint32_t u)
{
    // The size comes from the sender, so it is bounded before it decides how much memory to
    // allocate.
    if (!src || u == 0 || u > kMaxUnpackedBytes) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: uncompressed size %u outside 1..%u", u,
                kMaxUnpackedBytes);
        return false;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[u]);
    uint32_t length = u;
    // length goes in as the buffer's size and comes back as the inflated size. A stream that
    // yields fewer bytes than announced is refused too, as the buffer's tail would be
    // uninitialised.
    if (!buffer || !Kiv::Base::zUncompress(buffer.get(), length, src, c) || length != u) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: %u bytes do not inflate to %u", c, u);
        return false;
    }
    // The search is limited to u bytes, so a text without a NUL is never read past the buffer.
    // With u = 10 and the NUL at index 6, six characters are parsed and the rest is ignored.
    const void* end = std::memchr(buffer.get(), 0, u);
    if (!end) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: no terminator in %u bytes", u);
        return false;
    }
    SaveFileReader reader;
    reader.loadText(std::string(buffer.get(), size_t(static_cast<const char*>(end) - buffer.get())));
    if (!reader.isValid()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: the text does not parse");
        return false;
    }
    // This is the first step that touches the record, which is why each failure above leaves it
    // unchanged.
    record.fromJson(reader);
    return true;
}

bool unpackFromPacket(SaveRecord& record, const uint8_t* packet, uint32_t length, uint32_t sizesOffset)
{
    // This check must come before the subtraction below, which would otherwise wrap to a huge
    // number for a short packet.
    if (!packet || length < sizesOffset + 8) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: packet of %u bytes too short", length);
        return false;
    }
    const uint32_t c = Kiv::Base::readU32(packet + sizesOffset);
    const uint32_t u = Kiv::Base::readU32(packet + sizesOffset + 4);
    const uint32_t available = length - (sizesOffset + 8);
    // Compared with the remaining bytes instead of adding c to an offset, which could overflow. A
    // 100-byte packet with its sizes at 2 leaves 90 for c; bytes beyond c are ignored.
    if (c > available) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save record dropped: compressed size %u beyond the packet's %u bytes", c,
                available);
        return false;
    }
    return unpackFromNetwork(record, packet + sizesOffset + 8, c, u);
}

} // namespace SaveRecords

bool sendSaveGameState(int32_t peer, const SaveRecord& record)
{
    // Header and capacity add up to 32,760 bytes, a multiple of 8, and the same total holds for
    // the initialize packet. With the 2 length bytes a full frame takes 32,762.
    std::vector<uint8_t> packet(kSaveGameStateHeader + kSaveGameStateCapacity, 0);
    const uint32_t length =
        packBehind(packet, kSaveGameStateHeader, kSaveGameStateCapacity, 2, record, "PktSaveGameState");
    if (length == 0)
        return false;
    Kiv::Base::writeU16(packet.data(), kSaveGameStateId);
    Kiv::Gameplay::sendPacket(peer, packet.data(), length, "PktSaveGameState");
    return true;
}

bool sendInitializePlayer(int32_t peer, const Kiv::Base::WString& displayName, const char* playerId, uint32_t value,
                          const LoadoutRecord* loadout, const char* idText, uint8_t firstByte, uint8_t secondByte,
                          const GameStateRecord& state, uint32_t callerValue, uint8_t platformFamily,
                          const char* furtherText)
{
    // The zero fill matters: absent texts, a missing loadout and the unused ends of fields are
    // sent as zeros.
    std::vector<uint8_t> packet(kInitializePlayerHeader + kInitializePlayerCapacity, 0);
    uint8_t* p = packet.data();
    Kiv::Base::writeU16(p, kInitializePlayerId);
    if (displayName.isEmpty())
        writeField(p + kNameOffset, kNameSize, kDefaultName);
    else
        displayName.toUtf8(reinterpret_cast<char*>(p + kNameOffset), int32_t(kNameSize));
    writeField(p + kPlayerIdOffset, kPlayerIdSize, playerId);
    Kiv::Base::writeU32(p + kValueOffset, value);
    writeField(p + kIdTextOffset, kIdTextSize, idText);
    // The ids take 32 bytes each from offset 171, so three of them end at 267, exactly where the
    // first byte lies. A further slot would run into the fields behind.
    if (loadout)
        for (uint32_t i = 0; i < LoadoutRecord::kSlotCount; ++i)
            writeField(p + kGearIdOffset + i * kGearIdSize, kGearIdSize, loadout->mSlots[i].mItem.mItemId.c_str());
    p[kFirstByteOffset] = firstByte;
    p[kSecondByteOffset] = secondByte;
    p[kPlatformOffset] = platformFamily;
    writeField(p + kFurtherTextOffset, kFurtherTextSize, furtherText);
    Kiv::Base::writeU32(p + kCallerValueOffset, callerValue);
    // Packing writes only the sizes and what follows the header, so the fields set above stay
    // intact.
    const uint32_t length = packBehind(packet, kInitializePlayerHeader, kInitializePlayerCapacity, kSizesOffset,
                                       state, "PktInitializePlayer");
    if (length == 0)
        return false;
    Kiv::Gameplay::sendPacket(peer, packet.data(), length, "PktInitializePlayer");
    return true;
}

bool sendPlayMenuRequest(int32_t peer, const char* text)
{
    if (!text || !*text)
        return false;
    // The whole 39 bytes are sent whatever the text's length: 2 for the id and 37 for the text
    // with its NUL.
    uint8_t packet[kPlayMenuRequestSize] = {};
    Kiv::Base::writeU16(packet, kPlayMenuRequestId);
    writeField(packet + 2, kPlayMenuRequestSize - 2, text);
    Kiv::Gameplay::sendPacket(peer, packet, kPlayMenuRequestSize, "PktPlayMenuRequest");
    return true;
}

void receiveSaveGameState(int32_t, const uint8_t* packet, uint32_t length)
{
    // A fresh state per packet, so nothing carries over from an earlier one; a dropped packet ends
    // here without an action.
    GameStateRecord state;
    if (!SaveRecords::unpackFromPacket(state, packet, length, 2))
        return;
    ActionSaveGameState action(state, 1, 0);
    action.post(true, true);
}

} // namespace Kiv::Solvane
