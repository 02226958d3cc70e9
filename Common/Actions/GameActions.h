#pragma once
// The game's gameplay actions, declared with the members the action queue's
// copies deal with and with their constructors. What each applies and the
// packet it replicates belong to the game's simulation rules, which fill
// apply and replicate in; until then both do nothing. kPacketId is the game
// packet of the action (0: the action replicates nothing).
//
// Each class lists its members once; its copy into the queue's arena (clone)
// and its disposal are generated from that list, member by member, by the
// member types' own copy and destruction (see ActionCopies.h): actor
// references keep their form, texts and lists are copied into storage of
// the copy's own, embedded records are copied deep.
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/ValueArray.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorReference;

class ActionGameModeCreate : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 160;

    ActionGameModeCreate() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionSetLoadout : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 164;

    explicit ActionSetLoadout(ActorReference actor) : mActor(actor) {}
    ActionSetLoadout(ActorReference actor, const LoadoutRecord& loadout) : mActor(actor), mLoadout(loadout) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    LoadoutRecord mLoadout;
};

class ActionInitElo : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 165;

    explicit ActionInitElo(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionTransform : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 166;

    explicit ActionTransform(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionCaptureCapturePoint : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 167;

    ActionCaptureCapturePoint() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionSetCapturePointState : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 168;

    ActionSetCapturePointState() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionAnnounce : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 169;

    ActionAnnounce(ActorReference actor, ActorReference actor2, ActorReference actor3) : mActor(actor), mActor2(actor2), mActor3(actor3) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ActorReference mActor2;
    ActorReference mActor3;
};

class ActionCancelAnnouncement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 170;

    ActionCancelAnnouncement() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionGamePacket171 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 171;

    ActionGamePacket171() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionUpdateMatchVisibility : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 172;

    ActionUpdateMatchVisibility() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionSetPlayerName : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 173;

    explicit ActionSetPlayerName(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Base::WString mWideText;
};

class ActionSetPlayerInfo : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 174;

    explicit ActionSetPlayerInfo(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    std::string mText;
    std::string mText2;
    std::string mText3;
    Kiv::Base::WString mWideText;
};

// Sets one field of the player's CPlayerInfo (created when missing): kinds 0
// to 2 the float fields, kind 3 a keyed field (the value truncated toward
// zero and clamped to the integer range, NaN as 0), stored under its key or
// in the first empty field.
class ActionSetPlayerInfoField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 175;
    static constexpr uint32_t kPacketSize = 19;
    static constexpr uint8_t kKeyedField = 3;

    explicit ActionSetPlayerInfoField(ActorReference actor) : mActor(actor) {}
    ActionSetPlayerInfoField(ActorReference actor, uint8_t kind, uint32_t key, float value)
        : mActor(actor), mKind(kind), mKey(key), mValue(value)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint8_t mKind = kKeyedField;
    uint32_t mKey = 0;
    float mValue = 0.0f;
};

class ActionSetPlayerInfoFieldAlt : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 175;

    explicit ActionSetPlayerInfoFieldAlt(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Sets one statistic of the player's CPlayerInfo: scope 0 the run set, 1
// the lifetime set.
class ActionSetPlayerStatField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 176;
    static constexpr uint32_t kPacketSize = 21;

    explicit ActionSetPlayerStatField(ActorReference actor) : mActor(actor) {}
    ActionSetPlayerStatField(ActorReference actor, uint8_t scope, uint32_t attribute, uint32_t key, float value)
        : mActor(actor), mScope(scope), mAttribute(attribute), mKey(key), mValue(value)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint8_t mScope = 0;
    uint32_t mAttribute = 0;
    uint32_t mKey = 0;
    float mValue = 0.0f;
};

class ActionSetPlayerStatFieldAlt : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 176;

    explicit ActionSetPlayerStatFieldAlt(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionGamePing : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 177;

    explicit ActionGamePing(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionRequestGamePing : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 178;

    explicit ActionRequestGamePing(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionAwardAssist : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 179;

    explicit ActionAwardAssist(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionSetAbilityEnabled : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 180;

    explicit ActionSetAbilityEnabled(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionHeroAccessoryCreate : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 182;

    ActionHeroAccessoryCreate(ActorReference actor, ActorReference actor2) : mActor(actor), mActor2(actor2) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ActorReference mActor2;
};

class ActionHUDTimer : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 183;

    ActionHUDTimer() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionEventScoreboard : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 184;

    ActionEventScoreboard() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionCloseHUDElement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 185;

    explicit ActionCloseHUDElement(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionHighlightHudElement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 186;

    explicit ActionHighlightHudElement(ActorReference actor) : mActor(actor) {}
    ActionHighlightHudElement(uint32_t elementId, uint8_t highlight, ActorReference actor)
        : mActor(actor), mElementId(elementId), mHighlight(highlight)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mElementId = 0;
    uint8_t mHighlight = 0;
};

class ActionIncScoreValue : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 187;

    explicit ActionIncScoreValue(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionControlMusic : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 188;

    explicit ActionControlMusic(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    std::string mText;
};

class ActionAddConquestPoints : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 192;

    explicit ActionAddConquestPoints(ActorReference actor, uint32_t points = 0) : mActor(actor), mPoints(points) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mPoints = 0;
};

class ActionGamePacket193 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 193;

    ActionGamePacket193(ActorReference actor, ActorReference actor2) : mActor(actor), mActor2(actor2) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ActorReference mActor2;
};

class ActionNarrativeDialog : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 194;

    explicit ActionNarrativeDialog(ActorReference actor) : mActor(actor) {}
    ActionNarrativeDialog(uint32_t sceneId, ActorReference actor, int32_t value, uint8_t signalEnd)
        : mActor(actor), mSceneId(sceneId), mValue(value), mbSignalEnd(signalEnd)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mSceneId = 0;
    int32_t mValue = -1;
    uint8_t mbSignalEnd = 0;
};

class ActionHUDRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 195;

    explicit ActionHUDRewards(ActorReference actor) : mActor(actor) {}
    ActionHUDRewards(uint32_t value, ActorReference actor) : mActor(actor), mValue(value) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mValue = 0;
};

class ActionRewardObtained : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 197;

    explicit ActionRewardObtained(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Carries a game state to the peer that controls the actor: replicate sends
// it as "PktSaveGameState" (see SaveRecordPackets.h).
class ActionSaveGameState : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 198;

    explicit ActionSaveGameState(ActorReference actor) : mActor(actor) {}
    ActionSaveGameState(ActorReference actor, const GameStateRecord& state) : mActor(actor), mState(state) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    GameStateRecord mState;
    uint16_t mRecordSize = 0;
};

class ActionClearPlayerStats : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 199;

    explicit ActionClearPlayerStats(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 200;

    explicit ActionRewards(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionBonusRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 201;

    explicit ActionBonusRewards(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// A player asks for a reward offer: source 1 the room's, 2 the shop's. The
// server's room rewards manager serves it.
class ActionRequestRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 202;
    static constexpr uint32_t kPacketSize = 11;

    ActionRequestRewards(ActorReference actor, uint8_t source) : mActor(actor), mSource(source) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint8_t mSource;
};

class ActionGamePacket203 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 203;

    explicit ActionGamePacket203(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Spends coins on a client's behalf: adds the amount to "spent_coins" of
// both statistics sets of the player's CPlayerInfo.
class ActionRequestPlayerStatSpend : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 204;
    static constexpr uint32_t kPacketSize = 12;

    ActionRequestPlayerStatSpend(ActorReference actor, float amount) : mActor(actor), mAmount(amount) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    float mAmount;
};

class ActionGamePacket205 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 205;

    explicit ActionGamePacket205(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionDoubleSelectSuccessful : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 206;

    explicit ActionDoubleSelectSuccessful(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionGamePacket207 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 207;

    explicit ActionGamePacket207(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionDisplayQueuedRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 208;

    explicit ActionDisplayQueuedRewards(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionHUDBossHealth : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 209;

    explicit ActionHUDBossHealth(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionForceCloseStore : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 210;

    explicit ActionForceCloseStore(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionPermaUpgradePurchased : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 211;

    explicit ActionPermaUpgradePurchased(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionArtifactPurchased : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 212;

    explicit ActionArtifactPurchased(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Sets the artifact the player carries, with its aux value.
class ActionSetChosenArtifact : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 213;
    static constexpr uint32_t kPacketSize = 18;

    explicit ActionSetChosenArtifact(ActorReference actor) : mActor(actor) {}
    ActionSetChosenArtifact(ActorReference actor, uint32_t artifact, int32_t aux)
        : mActor(actor), mArtifact(artifact), mAux(aux)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mArtifact = 0;
    int32_t mAux = 0;
};

class ActionChosenArtifact : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 214;

    explicit ActionChosenArtifact(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionSetSimulationSpeed : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 215;

    explicit ActionSetSimulationSpeed(float speed) : mSpeed(speed) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    float mSpeed = 1.0f;
};

class ActionGamePacket216 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 216;

    explicit ActionGamePacket216(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Sets the player's live artifact inventory: parallel artifact symbols and
// counts (the shorter list decides), kept sorted by symbol. The packet
// carries the first 32 pairs.
class ActionSetArtifactInventory : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 217;
    static constexpr uint32_t kPacketSize = 170;
    static constexpr uint32_t kPacketEntries = 32;

    explicit ActionSetArtifactInventory(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ValueArray<uint32_t> mValues32;
    ValueArray<uint8_t> mValues8;
};

class ActionNotifyBecomingHost : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 218;

    explicit ActionNotifyBecomingHost(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionNarrativeRewardDialog : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 219;

    ActionNarrativeRewardDialog() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionNarrativePause : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 220;

    ActionNarrativePause() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionGamePacket221 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 221;

    explicit ActionGamePacket221(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionMarkCurrencySeen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 222;

    explicit ActionMarkCurrencySeen(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

// Marks an artifact as seen: attribute 265 of the player's current set
// under the artifact's symbol becomes 1 while it is 0.
class ActionMarkArtifactSeen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 223;
    static constexpr uint32_t kPacketSize = 15;

    ActionMarkArtifactSeen(ActorReference actor, uint32_t artifact, uint8_t seen)
        : mActor(actor), mArtifact(artifact), mbSeen(seen)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mArtifact;
    uint8_t mbSeen;
};

class ActionGamePacket224 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 224;

    explicit ActionGamePacket224(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionNotifyPlayerReady : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 225;

    ActionNotifyPlayerReady() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mText;
};

// Adds a delta to one statistic of the player's CPlayerInfo: mode 0 the
// current set, 1 the base set, 2 both. Its packet carries both sets' values
// before the change, so a peer ends with the sender's values.
class ActionIncPlayerStatField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 226;
    static constexpr uint32_t kPacketSize = 63;
    static constexpr uint32_t kSetStatPacketId = 176;
    static constexpr uint32_t kSetStatPacketSize = 21;
    // (attribute id, mode, context key, delta) after every change.
    static constexpr uint32_t kOnPlayerStatAdded = Kiv::Base::hashFnv1a("gameEvent_onPlayerStatAdded");

    ActionIncPlayerStatField(ActorReference actor, uint32_t attribute, uint8_t mode, uint32_t key, float delta)
        : mActor(actor), mAttribute(attribute), mKey(key), mDelta(delta), mMode(mode)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mAttribute;
    uint32_t mKey;
    float mDelta;
    uint8_t mMode;
    // Both sets' values before the change, kept by apply for the packet.
    float mBefore[2] = {0.0f, 0.0f};
};

// Links a pet to its owner: mActor is the owner, mActor2 the pet. The
// owner's CPet is created when missing; an owner with a pet keeps it.
class ActionInitializePet : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 227;
    static constexpr uint32_t kPacketSize = 18;

    ActionInitializePet(ActorReference actor, ActorReference actor2) : mActor(actor), mActor2(actor2) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ActorReference mActor2;
};

class ActionInitFlexHexChoice : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 228;

    ActionInitFlexHexChoice() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionSelectFlexHexChoice : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 229;

    ActionSelectFlexHexChoice() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionFlexHexVoteResult : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 230;

    ActionFlexHexVoteResult() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ValueArray<uint32_t> mValues32;
    ValueArray<uint8_t> mValues8;
};

class ActionGamePacket231 : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 231;

    ActionGamePacket231() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionRequestArenaBiome : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 232;

    ActionRequestArenaBiome() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionArenaAnalyticsGameStart : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 233;

    ActionArenaAnalyticsGameStart() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

class ActionArenaAnalyticsStageStart : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 234;

    ActionArenaAnalyticsStageStart() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mText;
};

class ActionArenaAnalyticsGameEnd : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 235;

    ActionArenaAnalyticsGameEnd() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mText;
};

class ActionArenaAnalyticsFlexHexOffered : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 236;

    ActionArenaAnalyticsFlexHexOffered() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mText;
    std::string mText2;
    std::string mText3;
    std::string mText4;
    std::string mText5;
    std::string mText6;
};

class ActionArenaAnalyticsFlexHexChosen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 237;

    ActionArenaAnalyticsFlexHexChosen() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mText;
    std::string mText2;
};

class ActionLocalActorNote : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    explicit ActionLocalActorNote(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionLocalActorLists : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    explicit ActionLocalActorLists(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ValueArray<uint32_t> mValues32;
    ValueArray<uint32_t> mValues32b;
    ValueArray<uint64_t> mValues64;
    ValueArray<uint64_t> mValues64b;
};

// Flags the ability of the actor's CAbilitySet whose name hashes to the
// value and unflags every other one (the tutorial's focus). Replicates
// nothing.
class ActionFocusAbility : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    ActionFocusAbility(ActorReference actor, uint32_t abilityHash) : mActor(actor), mAbilityHash(abilityHash) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint32_t mAbilityHash;
};

} // namespace Kiv::Solvane
