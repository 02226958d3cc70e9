// The arena's analytics records and the biome request: each raises its game
// event where it is applied and travels to every connection.
#include "Common/Actions/ArenaActions.h"

#include "Common/Actions/ArenaEvents.h"
#include "Common/Helpers/ArenaPortals.h"
#include "KivBase/Codec/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::writeU16;
using Kiv::Base::writeU32;

// The bounded copy into a text field of a packet that starts zeroed: at most
// size - 1 characters up to the text's first NUL; the rest stays zero. (The
// records go out at every stage; this skips the frame's second fill.) Eight
// characters at a time while none of them is a NUL, then one by one: names
// are short, and a scan and a copy through the C library cost more than
// the copy itself.
void putText(uint8_t* at, uint32_t size, const std::string& text)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const char* source = text.data();
    const size_t limit = std::min<size_t>(text.size(), size - 1);
    size_t count = 0;
    for (; count + 8 <= limit; count += 8) {
        uint64_t word;
        std::memcpy(&word, source + count, sizeof(word));
        if (((word - kOnes) & ~word & kHighs) != 0)
            break; // a NUL among these eight
        std::memcpy(at + count, &word, sizeof(word));
    }
    for (; count < limit && source[count] != '\0'; ++count)
        at[count] = static_cast<uint8_t>(source[count]);
}

} // namespace

void ActionArenaAnalyticsGameStart::apply() { raiseGameEvent(kEventArenaGameStart, mChallengeId); }

void ActionArenaAnalyticsGameStart::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU32(packet + 2, mChallengeId);
    sendBroadcast(packet, kPacketSize, "PktArenaAnalyticsGameStart");
}

void ActionArenaAnalyticsStageStart::apply()
{
    raiseGameEvent(kEventArenaStageStart, mChallengeId, mStageIndex, mRoomName.c_str(), mPlayerLevel);
}

void ActionArenaAnalyticsStageStart::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU32(packet + 2, mChallengeId);
    writeU32(packet + 6, mStageIndex);
    writeU32(packet + 10, mPlayerLevel);
    putText(packet + 14, kRoomNameSize, mRoomName);
    sendBroadcast(packet, kPacketSize, "PktArenaAnalyticsStageStart");
}

void ActionArenaAnalyticsGameEnd::apply()
{
    raiseGameEvent(kEventArenaGameEnd, mChallengeId, mPlayerCount, mResult.c_str());
}

void ActionArenaAnalyticsGameEnd::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU32(packet + 2, mChallengeId);
    packet[6] = static_cast<uint8_t>(mPlayerCount & 0xff);
    putText(packet + 7, kResultSize, mResult);
    sendBroadcast(packet, kPacketSize, "PktArenaAnalyticsGameEnd");
}

void ActionArenaAnalyticsFlexHexOffered::apply()
{
    raiseGameEvent(kEventArenaFlexHexOffered, mChallengeId, mStageIndex, mNames[0].c_str(), mNames[1].c_str(),
                   mNames[2].c_str(), mNames[3].c_str(), mNames[4].c_str(), mNames[5].c_str());
}

void ActionArenaAnalyticsFlexHexOffered::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU32(packet + 2, mChallengeId);
    writeU32(packet + 6, mStageIndex);
    for (uint32_t i = 0; i < kNameCount; ++i)
        putText(packet + 10 + i * kNameSize, kNameSize, mNames[i]);
    sendBroadcast(packet, kPacketSize, "PktArenaAnalyticsFlexHexOffered");
}

void ActionArenaAnalyticsFlexHexChosen::apply()
{
    raiseGameEvent(kEventArenaFlexHexChosen, mChallengeId, mStageIndex, mFlexName.c_str(), mHexName.c_str());
}

void ActionArenaAnalyticsFlexHexChosen::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU32(packet + 2, mChallengeId);
    writeU32(packet + 6, mStageIndex);
    putText(packet + 10, kNameSize, mFlexName);
    putText(packet + 42, kNameSize, mHexName);
    sendBroadcast(packet, kPacketSize, "PktArenaAnalyticsFlexHexChosen");
}

void ActionRequestArenaBiome::apply()
{
    raiseGameEvent(kEventArenaBiomeRequested);
    // The chosen biome's portal is on its way: the options screen goes.
    raiseGameEvent(kEventCloseArenaModeSelector);
    if (ArenaChallengeSelection::exists())
        startArenaSubLairPortal(mBiome);
}

void ActionRequestArenaBiome::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    packet[2] = mBiome;
    sendBroadcast(packet, kPacketSize, "PktRequestArenaBiome");
}

} // namespace Kiv::Solvane
