/*
 * Maps artifacts between number, symbol and buff, and changes what a player holds and has
 * equipped. Holding lives in two parallel arrays of CPlayerInfo, ids ascending and counts beside
 * them, so each lookup is a sorted search and each insertion must move both arrays alike.
 * Equipping lives only in the player's buffs: the flagged buff is the record of it, and
 * chooseArtifact checks the held ids and the definition before it cancels the old buff, applies
 * the new one and tells the peer.
 */
#include "Common/Helpers/Artifacts.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/GameModeTable.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::CBuffSet;

// The top of the 8-bit count; one more increment would wrap it to 0.
constexpr uint8_t kMaxCount = 255;
constexpr uint32_t kScriptValueKey = 0x1263f12d;
constexpr uint8_t kSetOperation = 1;
// Hashed from the same texts as rows 14 and 22 of the table below. They are compared with the buff
// hash, not with the artifact's symbol, so a change of either buff name must be made in both
// places.
constexpr uint32_t kUntunedGuitar = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_014_UntunedGuitar");
constexpr uint32_t kUlveyPortrait = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_022_UlveyPortrait");

// Both tests are needed: a buff can still be in the list while inactive, and such a buff does not
// count as equipped even though it carries the flag.
bool isEquippedArtifact(const CBuff* buff)
{
    return buff->isActive() && (Kiv::Gameplay::getWorldFlags(buff) & kEquippedArtifactFlag) != 0;
}

// Cancels every equipped artifact buff of the player, each by its world id.
void cancelEquippedArtifacts(CActor* player)
{
    const CBuffSet* buffs = Kiv::Gameplay::findChild<CBuffSet>(player);
    if (!buffs)
        return;
    // Two passes: the ids are gathered while the list is walked, and the cancels run afterwards,
    // so that no cancel can change the list under the loop. Ids are kept rather than pointers for
    // the same reason.
    std::vector<uint64_t> equipped;
    for (const CBuff* buff = buffs->mpFirst; buff; buff = buff->mpNext)
        if (isEquippedArtifact(buff))
            equipped.push_back(Kiv::Gameplay::getWorldId(buff));
    for (uint64_t id : equipped) {
        Kiv::Gameplay::ActionCancelBuff cancel(player, id);
        cancel.execute(false);
    }
}

// The artifact's buff: the hash of its definition's buff name; 0 without
// a definition or a buff name.
uint32_t artifactBuffOf(uint32_t artifactId)
{
    const char* buff = artifactBuffName(artifactId);
    return buff && *buff ? Kiv::Base::hashFnv1a(buff) : 0;
}

// The player's peer learns which artifact is equipped (0: none).
void tellChosen(CActor* player, uint32_t artifactId)
{
    ActionChosenArtifact chosen(player, artifactId);
    chosen.execute(false);
}

namespace S = ArtifactSymbols;

// Rows ascend by number, but a row's index is not its number less 1 throughout: 25 is left out, so
// 26 stands at index 24 and 31 at index 29. That is why the lookups scan for the value. The buff
// names must match the design data letter for letter, since they are compared by hash.
constexpr ArtifactSymbol kArtifacts[] = {
    {1, "Buff_PermaUpgrade_Artifact_001_ManholeCover", S::kManholeCover},
    {2, "Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", S::kThornKeepMedallion},
    {3, "Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", S::kBrokenOozeContainer},
    {4, "Buff_PermaUpgrade_Artifact_004_SwordOfOskel", S::kSwordOfOskel},
    {5, "Buff_PermaUpgrade_Artifact_005_Tessen", S::kTessen},
    {6, "Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", S::kMysticalSealOfProtection},
    {7, "Buff_PermaUpgrade_Artifact_007_QuellsynIDCard", S::kQuellsynIdCard},
    {8, "Buff_PermaUpgrade_Artifact_008_Quarrelite", S::kQuarrelite},
    {9, "Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice", S::kWarhuskFuzzyDice},
    {10, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", S::kInsulatedPizzaBox},
    {11, "Buff_PermaUpgrade_Artifact_011_HeartOfOskel", S::kHeartOfOskel},
    {12, "Buff_PermaUpgrade_Artifact_012_AstralCharm", S::kAstralCharm},
    {13, "Buff_PermaUpgrade_Artifact_013_WarStaff", S::kWarStaff},
    {14, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar", S::kUntunedGuitar},
    {15, "Buff_PermaUpgrade_Artifact_015_NoisyPedal", S::kNoisyPedal},
    {16, "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch", S::kVintageBlowtorch},
    {17, "Buff_PermaUpgrade_Artifact_017_BustedSnare", S::kBustedSnare},
    {18, "Buff_PermaUpgrade_Artifact_018_TapedUpMic", S::kTapedUpMic},
    {19, "Buff_PermaUpgrade_Artifact_019_RustyBattery", S::kRustyBattery},
    {20, "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick", S::kDrumStick},
    {21, "Buff_PermaUpgrade_Artifact_021_RuzzTool", S::kRuzzTool},
    {22, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait", S::kUlveyPortrait},
    {23, "Buff_PermaUpgrade_Artifact_023_Cybernetics", S::kCybernetics},
    {24, "Buff_PermaUpgrade_Artifact_024_AncientScroll", S::kAncientScroll},
    {26, "Buff_PermaUpgrade_Artifact_026_MysteriousGofu", S::kMysteriousGofu},
    {27, "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", S::kClanTarvikSeal},
    {28, "Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon", S::kCrackedStasisBeacon},
    {29, "Buff_PermaUpgrade_Artifact_029_PenicillinPizza", S::kPenicillinPizza},
    {30, "Buff_PermaUpgrade_Artifact_030_MarrowinCup", S::kMarrowinCup},
    {31, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", S::kGiantTuskFragment},
};

} // namespace

std::span<const ArtifactSymbol> artifactSymbols() { return kArtifacts; }

const ArtifactSymbol* artifactByNumber(uint32_t number)
{
    for (const ArtifactSymbol& artifact : kArtifacts)
        if (artifact.mNumber == number)
            return &artifact;
    return nullptr;
}

const ArtifactSymbol* artifactBySymbol(uint32_t symbol)
{
    for (const ArtifactSymbol& artifact : kArtifacts)
        if (artifact.mSymbol == symbol)
            return &artifact;
    return nullptr;
}

// Hashes the buff names as it goes, up to the whole table when nothing matches, so a caller that
// asks often should keep the answer.
const ArtifactSymbol* artifactByBuff(uint32_t buffHash)
{
    for (const ArtifactSymbol& artifact : kArtifacts)
        if (Kiv::Base::hashFnv1a(artifact.mpBuffName) == buffHash)
            return &artifact;
    return nullptr;
}

// One pool lookup yields both the data and its type, and the type then decides which layout the
// name is read with. The two record kinds keep the name at their own field positions, so the type
// test must come before the read. Without pools, data and type stay null and neither record is
// valid.
const char* artifactBuffName(uint32_t artifactId)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, artifactId, &type) : nullptr;
    const DesignRecord artifact = DesignRecord::ofType(data, type, DesignTypes::gArtifact.value);
    if (artifact.isValid())
        return artifact.readText(ArtifactLayout::kBuffName);
    const DesignRecord upgrade = DesignRecord::ofType(data, type, DesignTypes::gPermaUpgrade.value);
    return upgrade.isValid() ? upgrade.readText(PermaUpgradeLayout::kBuffName) : nullptr;
}

void addArtifact(CPlayerInfo* info, uint32_t artifactId)
{
    if (!info)
        return;
    Kiv::Base::Array<uint32_t>& ids = info->mArtifactIds;
    Kiv::Base::Array<uint8_t>& counts = info->mArtifactCounts;
    // The position where the id is or would go. It equals the count when the id is greater than
    // all held ones, hence the bounds test before the element is read.
    const uint32_t at = PlayerInfo::sortedPosition(ids.data(), ids.count(), artifactId);
    if (at < ids.count() && ids[at] == artifactId) {
        // When the counts are shorter than the ids, a held artifact without a count entry is left
        // as it is.
        if (at < counts.count() && counts[at] < kMaxCount)
            ++counts[at];
        return;
    }
    // Every machine adds the artifact; the server's mark reaches the peers,
    // so a client keeps its own mark local.
    ActionMarkArtifactSeen seen(Kiv::Gameplay::findActor(info), artifactId, 0);
    seen.execute(!Kiv::Gameplay::isServer());
    // The seen action may not touch the list; look again before inserting.
    const uint32_t position = PlayerInfo::sortedPosition(ids.data(), ids.count(), artifactId);
    if (position < ids.count() && ids[position] == artifactId)
        return;
    // The counts run parallel to the ids.
    while (counts.count() < ids.count())
        if (!counts.add(uint8_t(1)))
            return;
    // Grows both arrays by a placeholder at the end; the loop below then opens the gap at the
    // sorted position.
    if (!ids.add(artifactId) || !counts.add(uint8_t(0)))
        return;
    // Shifts the tail up from the end so that no element is overwritten before it is copied. With
    // ids 10, 20, 40 and a new 30, position is 2: 40 moves from index 2 to 3, then 30 is written
    // at index 2 with count 1.
    for (uint32_t i = ids.count() - 1; i > position; --i) {
        ids[i] = ids[i - 1];
        counts[i] = counts[i - 1];
    }
    ids[position] = artifactId;
    counts[position] = 1;
}

// Unlike addArtifact this does not add up: a held count of 4 goes back to 1, not on to 5, and no
// seen mark is sent for it.
void PlayerInfo::grantSymbol(CPlayerInfo* info, uint32_t symbol)
{
    if (!info)
        return;
    const uint32_t at = sortedPosition(info->mArtifactIds.data(), info->mArtifactIds.count(), symbol);
    if (at < info->mArtifactIds.count() && info->mArtifactIds[at] == symbol) {
        if (at < info->mArtifactCounts.count())
            info->mArtifactCounts[at] = 1;
        return;
    }
    addArtifact(info, symbol);
}

void chooseArtifact(CActor* player, CPlayerInfo* info, uint32_t artifactId, int32_t value)
{
    if (!player || !info)
        return;
    if (artifactId == 0) {
        cancelEquippedArtifacts(player);
        tellChosen(player, 0);
        return;
    }
    // The held check and the buff lookup both come before the cancel, so a refused choice leaves
    // the equipped artifact on and sends nothing to the peer.
    const uint32_t at = PlayerInfo::sortedPosition(info->mArtifactIds.data(), info->mArtifactIds.count(), artifactId);
    if (at >= info->mArtifactIds.count() || info->mArtifactIds[at] != artifactId)
        return;
    const uint32_t buff = artifactBuffOf(artifactId);
    if (buff == 0)
        return;
    // A held artifact without a count entry is equipped as one copy.
    const int32_t count = at < info->mArtifactCounts.count() ? info->mArtifactCounts[at] : 1;
    cancelEquippedArtifacts(player);
    // The owned level is the buff's stack count (held to the definition's
    // maximum); the artifact id is its data key.
    Kiv::Gameplay::ActionApplyBuff equip(player, player, buff, artifactId, 0, 0, 0, -1.0f, count, 0.0f, 0.0f, 0.0f,
                                         int32_t(artifactId), count);
    equip.execute(false);
    // The guid is read after execute, and 0 means there is no buff to address, so the script value
    // is skipped. The choice is still told to the peer in that case.
    if ((buff == kUntunedGuitar || buff == kUlveyPortrait) && equip.mBuffGuid != 0) {
        Kiv::Gameplay::ActionModifyBuffScriptInt script(player, equip.mBuffGuid, kSetOperation, kScriptValueKey, value);
        script.execute(false);
    }
    tellChosen(player, artifactId);
}

// Walks the list in its own order and stops at the first match; it relies on chooseArtifact
// cancelling the earlier ones for that match to be the only one.
CBuff* equippedArtifactBuff(CActor* player)
{
    const CBuffSet* buffs = player ? Kiv::Gameplay::findChild<CBuffSet>(player) : nullptr;
    for (CBuff* buff = buffs ? buffs->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (isEquippedArtifact(buff))
            return buff;
    return nullptr;
}

bool isLevelModeCategory4() { return GameModeTable::levelCategory() == 4; }

} // namespace Kiv::Solvane
