#pragma once
// A headless world for saved progression: the game's test world with a
// level holding a response manager, a game mode, a host hero (CPlayerInfo,
// CAttributeSet of the game's layout, health 100 of 100, the data not loaded,
// CBuffSet) that stands for the local player, the buffs of "*AllBuffs*"
// (enhancements, upgrades and an artifact, each flagged with its kind when
// built) and the enhancement and artifact definitions of pool 0. Every
// applied gameplay action is written to a log, one line each.
#include "Common/Tests/DesignWorld.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Testing/RecordingPacketSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class CAttributeSet;
class CBuff;
class CResponseManager;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

// One line per applied action: its class and the fields saved progression
// sets, e.g. "SetPlayerStatField scope 0 id 16 key 00000000 value 150".
class ActionLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    ActionLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~ActionLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    ActionLog(const ActionLog&) = delete;
    ActionLog& operator=(const ActionLog&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override;

    std::vector<std::string> mLines;
    // Only lines starting with the prefix.
    std::vector<std::string> matching(const std::string& prefix) const;
    void clear() { mLines.clear(); }
};

class ProgressionSetup {
public:
    // Buffs of "*AllBuffs*" by kind, and the pool-0 definitions that grant
    // them.
    static constexpr const char* kEnhancementSwift = "Enh_Swift";
    static constexpr const char* kEnhancementStone = "Enh_Stone";
    // An enhancement of which every grant makes a new buff.
    static constexpr const char* kEnhancementEach = "Enh_Each";
    static constexpr const char* kUpgradeMight = "Upg_Might";
    static constexpr const char* kUpgradeGuard = "Upg_Guard";
    static constexpr const char* kArtifactLantern = "Art_Lantern";
    static constexpr const char* kSwiftDefinition = "EnhDef_Swift";
    static constexpr const char* kStoneDefinition = "EnhDef_Stone";
    static constexpr const char* kLanternDefinition = "ArtDef_Lantern";
    static constexpr uint32_t kHeroSymbol = Kiv::Base::hashFnv1a("*Zevrakin*");

    ProgressionSetup();
    ~ProgressionSetup();
    ProgressionSetup(const ProgressionSetup&) = delete;
    ProgressionSetup& operator=(const ProgressionSetup&) = delete;

    bool ready() const { return mbReady; }

    // A hero with CPlayerInfo, attributes and a buff set; the first one made
    // is the local player's.
    Kiv::Gameplay::CActor* addHero(uint32_t heroSymbol, const char* uuid);
    // Applies `stacks` of a buff of the list to the hero directly, under the
    // design record `dataKey` (none for 0).
    Kiv::Gameplay::CBuff* grant(Kiv::Gameplay::CActor* hero, const char* buff, int32_t stacks, uint32_t dataKey = 0);
    // Advances the world clock by `seconds`.
    static void advance(float seconds);

    Kiv::Solvane::Testing::DesignWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CResponseManager* mpResponses = nullptr;
    RecordingPacketSink mSink;
    ActionLog mLog;

private:
    bool mbReady = false;
};

} // namespace Kiv::Testing
