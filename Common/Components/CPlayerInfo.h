#pragma once
// A player's game information component, one on every player's actor: who
// the player is (names, peer id, platform), whether the player is connected
// and active, how long the player has played, the two statistics sets (the
// current run's and the lifetime's), the artifacts held, the rewards queued
// for the next reward ceremony and the other players' actors linked to the
// player. The player-info actions write it alike on every machine.
//
// Play times (join, excluded period, excluded total, match end) count real
// time: the unscaled frame time since the world started, paused frames
// included (Kiv::Gameplay::getRawWorldTime). The disconnect and activity
// times are wall-clock seconds (Kiv::Base::timeNow).
#include "Common/Models/AttributeSet.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
}

namespace Kiv::Solvane {

class GameModeDefinition;

// The keyed fields that carry a player's saved play time into a session.
inline constexpr uint32_t kPlayerInfoField_RunTime = 0xF53CC8ABu;
inline constexpr uint32_t kPlayerInfoField_LifetimeTime = 0x71F63B27u;

// A float as an integer: truncated toward zero, clamped to the int32 range;
// NaN gives 0.
inline int32_t clampedInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// One keyed integer field; key 0 marks an empty field.
struct PlayerInfoKeyedField {
    uint32_t mKey = 0;
    int32_t mValue = 0;
};

// One queued amount of the reward ceremony: a currency kind or a stat kind.
struct QueuedAmount {
    uint32_t mKind = 0;
    int32_t mAmount = 0;
};

class CPlayerInfo : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kFloatFieldCount = 3;
    static constexpr uint32_t kKeyedFieldCount = 8;
    static constexpr uint8_t kKeyedField = 3;
    static constexpr uint32_t kNotLocal = 255;
    static constexpr uint32_t kPlatformUnset = 3;
    // The currency kinds and stat kinds the ceremony queues hold, in order.
    static constexpr uint32_t kQueuedCurrencyKinds[3] = {3, 4, 13};
    static constexpr uint32_t kQueuedMaterialKinds[16] = {2, 3, 4, 5, 6, 7, 8, 19, 9, 10, 11, 12, 13, 20, 14, 18};

    // Component messages the type handles.
    // (uint32_t spawn flags) from the actor-spawn action.
    static constexpr uint32_t kMsgActorSpawned = 0x0e6902e7;
    // () from the engine's move-to action.
    static constexpr uint32_t kMsgMoveTo = 0x11d10338;
    // () from the player-activity action.
    static constexpr uint32_t kMsgPlayerActivity = 0x34a205fc;
    // (CActor* other player's actor) from the link-player-actor action.
    static constexpr uint32_t kMsgLinkPlayerActor = 0x2f49058f;
    // Buff events fired on the player's actor's buff set (the other actor as
    // the value).
    static constexpr uint32_t kBuffEventLinkEnded = 0x3f7777b9;
    static constexpr uint32_t kBuffEventLinkStarted = 0xfdeff739;

    CPlayerInfo();
    ~CPlayerInfo() override;

    // The value of the first keyed field with the key; null when none has it.
    const int32_t* keyedField(uint32_t key) const;
    // Stores into the field with the key, else into the first empty one;
    // false (nothing stored) when all are taken or the key is 0.
    bool setKeyedField(uint32_t key, int32_t value);

    bool isExcludedOpen() const { return mExcludedSince >= 0.0f; }

    // Registers the message handlers on the type being registered.
    static void registerMessages(Kiv::Gameplay::ComponentRegistry& registry);

    const GameModeDefinition* mpGameMode = nullptr;
    Kiv::Base::WString mFullName;
    Kiv::Base::WString mDisplayName;
    std::string mPeerId;
    std::string mSecondId;
    uint64_t mDisconnectTime = 0;
    uint64_t mLastActivityTime = 0;
    uint8_t mbInDialog = 0;
    float mJoinTime = 0.0f;
    float mExcludedSince = -1.0f;
    float mExcludedTime = 0.0f;
    float mMatchEndTime = 0.0f;
    uint32_t mLocalSlot = kNotLocal;
    uint8_t mbIsHost = 0;
    float mInfoFields[kFloatFieldCount] = {};
    PlayerInfoKeyedField mKeyedInfo[kKeyedFieldCount];
    // Stat set 0, the current run's, and stat set 1, the lifetime's.
    AttributeSet mRunStats;
    AttributeSet mLifetimeStats;
    Kiv::Base::Array<Kiv::Gameplay::WeakHandle> mLinkedActors;
    // The artifacts held, ascending, with a count per artifact.
    Kiv::Base::Array<uint32_t> mArtifactIds;
    Kiv::Base::Array<uint8_t> mArtifactCounts;
    uint32_t mPlatformFamily = kPlatformUnset;
    std::string mPlatformUserId;
    // What the next reward ceremony hands out: the queued artifact ids and
    // reward ids (ascending), the boss currencies (kinds 3, 4, 13) and the
    // materials (stat kinds), each list built with its kinds.
    std::set<uint32_t> mQueuedIdsA;
    std::set<uint32_t> mQueuedIdsB;
    Kiv::Base::Array<QueuedAmount> mQueuedCurrencies;
    Kiv::Base::Array<QueuedAmount> mQueuedMaterials;
    // The carried artifact and its aux value.
    uint32_t mChosenArtifact = 0;
    int32_t mChosenArtifactAux = 0;
};

namespace PlayerInfo {

// The play-time clock: real seconds since the world started.
float realTime();

// The attach step, run once by whoever creates the component: takes the
// current game mode, subscribes the component's game events (again, when
// called twice) and, after the match has ended, marks a late joiner's
// play time as 0.01.
void attach(CPlayerInfo& info);

void setPlatformFamily(CPlayerInfo& info, uint32_t family);
const std::string& platformUserId(const CPlayerInfo& info);
void setPlatformUserId(CPlayerInfo& info, const char* id);
const Kiv::Base::Array<uint32_t>& artifactIds(const CPlayerInfo& info);
uint32_t artifactCount(const CPlayerInfo& info);
// Set 0 the run's, set 1 the lifetime's (context key 0); other sets nothing.
void setStat(CPlayerInfo& info, uint32_t attribute, uint32_t set, float value);

// Excluded time: the periods the simulation was paused or the game mode was
// of kind 0 do not count as play time.
void openExcluded(CPlayerInfo& info);
void closeExcluded(CPlayerInfo& info);
// The excluded total, the open period counted up to now (and reopened).
float excludedTime(CPlayerInfo& info);
// The match-end time once set, else the time since joining (at least 0.01).
float elapsedTime(const CPlayerInfo& info);

// Appends a handle unless one already resolves to an actor with the same
// world id; fires the link-started buff event either way.
void linkActor(CPlayerInfo& info, Kiv::Gameplay::CActor* actor);

// Sets the amount of the queue entry of that kind; false (nothing changed)
// when the queue holds no such kind.
bool setQueuedAmount(Kiv::Base::Array<QueuedAmount>& queue, uint32_t kind, int32_t amount);

// Game-event and message handlers, public for the tests and the registry.
void onPeerLeft(CPlayerInfo& info, const char* peerId);
void onPlayerLeave(CPlayerInfo& info, uint64_t worldId);
void onActorSpawned(CPlayerInfo& info, uint32_t spawnFlags);
void onHeroReady(CPlayerInfo& info);
void onMatchStatePost(CPlayerInfo& info);

} // namespace PlayerInfo

} // namespace Kiv::Solvane
