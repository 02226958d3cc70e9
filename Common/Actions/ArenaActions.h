/*
 * Each class is a plain record of what happened or was asked: apply raises game events from its
 * members, and replicate writes them into a zeroed packet of kPacketSize bytes and broadcasts it.
 * clone gives the action queue a copy with its own strings, so a waiting action doesn't depend on
 * its maker's data. The sizes here and the byte offsets in the replicate bodies describe one
 * layout and have to change together. Texts are cut to their field's size less one, which leaves a
 * closing NUL.
 */
#pragma once
// The arena's analytics records, raised as game events on every machine, and
// the client's request for an arena biome.
#include "Common/Actions/GameActionFrame.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Kiv::Solvane {

class ActionArenaAnalyticsGameStart : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 233;
    static constexpr uint32_t kPacketSize = 6;

    explicit ActionArenaAnalyticsGameStart(uint32_t challengeId = 0) : mChallengeId(challengeId) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
};

class ActionArenaAnalyticsStageStart : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 234;
    // 2 packet id + 4 challenge + 4 stage + 4 level + 64 room name = 78. The level precedes the
    // name here, while the event passes the name first.
    static constexpr uint32_t kPacketSize = 78;
    static constexpr uint32_t kRoomNameSize = 64;

    ActionArenaAnalyticsStageStart() = default;
    ActionArenaAnalyticsStageStart(uint32_t challengeId, uint32_t stageIndex, uint32_t playerLevel, std::string roomName)
        : mChallengeId(challengeId), mStageIndex(stageIndex), mPlayerLevel(playerLevel), mRoomName(std::move(roomName))
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
    uint32_t mStageIndex = 0;
    uint32_t mPlayerLevel = 0;
    // At most 63 characters travel, but the local event gets the whole text, as a pointer into
    // this member that is good only while the action lives.
    std::string mRoomName;
};

class ActionArenaAnalyticsGameEnd : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 235;
    // 2 packet id + 4 challenge + 1 player count + 32 result = 39.
    static constexpr uint32_t kPacketSize = 39;
    static constexpr uint32_t kResultSize = 32;

    ActionArenaAnalyticsGameEnd() = default;
    ActionArenaAnalyticsGameEnd(uint32_t challengeId, int32_t playerCount, std::string result)
        : mChallengeId(challengeId), mPlayerCount(playerCount), mResult(std::move(result))
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
    // Only the low 8 bits are sent, so 0 to 255 arrive unchanged; the local event gets the full
    // value.
    int32_t mPlayerCount = 0; // a byte on the wire
    std::string mResult;      // "success" or "failure"
};

// The three offered choices, as flex and hex name pairs.
class ActionArenaAnalyticsFlexHexOffered : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 236;
    // 2 + 4 + 4 + 6 * 32 = 202. Name i starts at 10 + 32 * i, so the last fills bytes 170 to 201.
    static constexpr uint32_t kPacketSize = 202;
    static constexpr uint32_t kNameSize = 32;
    // apply passes the names one by one, indices 0 to 5, so a new count needs its call changed
    // too.
    static constexpr uint32_t kNameCount = 6;

    ActionArenaAnalyticsFlexHexOffered() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
    uint32_t mStageIndex = 0;
    // flex name 1, hex name 1, flex name 2, hex name 2, flex name 3, hex name 3
    std::string mNames[kNameCount];
};

class ActionArenaAnalyticsFlexHexChosen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 237;
    // 2 + 4 + 4 + 32 + 32 = 74: the flex name at byte 10, the hex name at 42. That 42 is written
    // out in replicate and doesn't follow kNameSize.
    static constexpr uint32_t kPacketSize = 74;
    static constexpr uint32_t kNameSize = 32;

    ActionArenaAnalyticsFlexHexChosen() = default;
    ActionArenaAnalyticsFlexHexChosen(uint32_t challengeId, uint32_t stageIndex, std::string flexName, std::string hexName)
        : mChallengeId(challengeId), mStageIndex(stageIndex), mFlexName(std::move(flexName)), mHexName(std::move(hexName))
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
    uint32_t mStageIndex = 0;
    std::string mFlexName;
    std::string mHexName;
};

// Biome 1 docks, 2 city, 3 sewers.
class ActionRequestArenaBiome : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 232;
    static constexpr uint32_t kPacketSize = 3;

    explicit ActionRequestArenaBiome(uint8_t biome = 0) : mBiome(biome) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    // The two events raised carry no biome; mBiome matters only where a challenge selection
    // exists, and there it picks the portal to start.
    void apply() override;
    void replicate() override;

    uint8_t mBiome = 0;
};

} // namespace Kiv::Solvane
