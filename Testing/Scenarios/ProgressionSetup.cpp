/*
 * Builds the small headless world in which saved progression is tried out, and turns the gameplay
 * actions applied there into lines of text. The constructor folds the buff builders linked at
 * namespace scope, loads their descriptors and a definition blob assembled in memory, then creates
 * the level, the mode and the hero. Builders, descriptors and definitions find one another by buff
 * name, so the three tables must use the same strings. Callers check ready() before touching the
 * world. Buff definitions, the local player handle and the action observer are global, so two
 * setups must not be alive at once.
 */
#include "Testing/Scenarios/ProgressionSetup.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

// The three builders set three different single bits (0x400, 0x800, 0x1000), so a buff made by one
// of them carries exactly one kind.
void buildEnhancement(CBuff* buff) { buff->setFlags(0x400, true); }
void buildUpgrade(CBuff* buff) { buff->setFlags(0x800, true); }
void buildArtifact(CBuff* buff) { buff->setFlags(0x1000, true); }

// Pairs each buff name with its builder. The same six names appear in the descriptor list of the
// constructor, and a buff added there needs its link here to get its kind.
BuffDefinitionLink gSwift(ProgressionSetup::kEnhancementSwift, &buildEnhancement);
BuffDefinitionLink gStone(ProgressionSetup::kEnhancementStone, &buildEnhancement);
BuffDefinitionLink gEach(ProgressionSetup::kEnhancementEach, &buildEnhancement);
BuffDefinitionLink gMight(ProgressionSetup::kUpgradeMight, &buildUpgrade);
BuffDefinitionLink gGuard(ProgressionSetup::kUpgradeGuard, &buildUpgrade);
BuffDefinitionLink gLantern(ProgressionSetup::kArtifactLantern, &buildArtifact);

// Declared separately because GCC does not accept the attribute behind the parameter list of a
// definition. It lets the compiler check the arguments against the format text.
std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* text, ...)
{
    // Longer text is cut to 255 characters. The returned string is a copy, so the local buffer may
    // go away.
    char line[256];
    va_list arguments;
    va_start(arguments, text);
    std::vsnprintf(line, sizeof line, text, arguments);
    va_end(arguments);
    return line;
}

// The enhancement and artifact definitions of pool 0: the enhancements'
// "Reward" records, each naming its buff (a granted enhancement refers back
// to its reward), and an artifact of the engine's buff type whose name
// names its buff.
bool loadDefinitions()
{
    // Both types start with the name.
    constexpr uint32_t kBuffSize = (sizeof(BuffDescriptor) + 7) & ~7u;
    // Adding 7 and clearing the low three bits rounds up to a multiple of 8: 20 becomes 24, and 24
    // stays 24. Each record therefore starts at an aligned offset in the image.
    constexpr uint32_t kRewardSize = (RewardLayout::kSize + 7) & ~7u;
    const uint32_t stone = kRewardSize;
    const uint32_t artifact = 2 * kRewardSize;
    // Two rewards followed by one buff record, all zero. Fields that no patch touches stay zero,
    // and the name strings are appended behind the records.
    std::string image(2 * kRewardSize + kBuffSize, '\0');
    std::vector<BlobWriter::Patch> patches;
    for (const auto& [record, name] : {std::pair{0u, ProgressionSetup::kEnhancementSwift},
                                       std::pair{stone, ProgressionSetup::kEnhancementStone},
                                       std::pair{artifact, ProgressionSetup::kArtifactLantern}}) {
        // Taken before the name is appended, when the image's size is exactly the offset at which
        // the string will start. The patch ties that offset to the record's first field, its name
        // pointer.
        patches.push_back({record, static_cast<uint32_t>(image.size())});
        image += name;
        image.push_back('\0');
        // Pads the string so that the next one starts at a multiple of 8. "Enh_Swift" takes 9
        // characters and a terminator, 10 bytes, and gets 6 more to reach 16.
        while (image.size() % 8)
            image.push_back('\0');
    }
    BlobWriter writer;
    writer.addImage(image);
    writer.addPatches(patches);
    writer.addSymbol(0, BlobWriter::typeHash("Reward"), ProgressionSetup::kSwiftDefinition);
    writer.addSymbol(stone, BlobWriter::typeHash("Reward"), ProgressionSetup::kStoneDefinition);
    writer.addSymbol(artifact, BlobWriter::typeHash("Buff"), ProgressionSetup::kLanternDefinition);
    // Static because loadBlob() is given a bare pointer and a size: the bytes have to remain after
    // this function returns. Each new setup fills the string again.
    static std::string blob;
    blob = writer.bytes();
    DefinitionPools* pools = getDefinitionPools();
    return pools && pools->pool(0) && pools->pool(0)->loadBlob(blob.data(), blob.size());
}

} // namespace

// The first matching class decides the line. An action of a class not listed still leaves "other",
// so nothing that is applied goes unnoticed. The scenarios print these texts and matching()
// searches them by prefix, so a changed wording changes their output.
void ActionLog::onApplied(const GameplayAction& action)
{
    if (const auto* a = dynamic_cast<const ActionModifyAttribute*>(&action))
        mLines.push_back(format("ModifyAttribute op %d index %u value %g", a->mAttributeOp, a->mAttributeIndex,
                                double(a->mAmount)));
    else if (const auto* a = dynamic_cast<const ActionSetPlayerStatField*>(&action))
        mLines.push_back(format("SetPlayerStatField scope %u id %u key %08x value %g", a->mScope, a->mAttribute,
                                a->mKey, double(a->mValue)));
    else if (const auto* a = dynamic_cast<const ActionSetPlayerInfoField*>(&action))
        mLines.push_back(format("SetPlayerInfoField kind %u key %08x value %g", a->mKind, a->mKey, double(a->mValue)));
    else if (const auto* a = dynamic_cast<const ActionApplyBuff*>(&action))
        mLines.push_back(format("ApplyBuff %08x key %08x stacks %d", a->mBuffHash, a->mDesignKey, a->mStacks));
    else if (dynamic_cast<const ActionCancelBuff*>(&action))
        mLines.push_back("CancelBuff");
    else if (const auto* a = dynamic_cast<const ActionModifyBuffScript<int32_t>*>(&action))
        mLines.push_back(format("SetBuffVariable %08x value %d", a->mVariableHash, a->mOperand));
    else if (const auto* a = dynamic_cast<const ActionSetArtifactInventory*>(&action)) {
        // Symbols and values come in two parallel arrays, and the loop stops at the shorter one.
        // Symbol 0xabcd with value 2 is written as " 0000abcd:2".
        std::string line = "SetArtifactInventory";
        for (size_t i = 0; i < a->mValues32.count() && i < a->mValues8.count(); ++i)
            line += format(" %08x:%u", a->mValues32[i], a->mValues8[i]);
        mLines.push_back(line);
    } else if (const auto* a = dynamic_cast<const ActionSetChosenArtifact*>(&action))
        mLines.push_back(format("SetChosenArtifact %08x aux %d", a->mArtifact, a->mAux));
    else if (const auto* a = dynamic_cast<const ActionSignalBuffEvent*>(&action))
        mLines.push_back(format("SendBuffEvent %08x", a->mEventHash));
    else if (dynamic_cast<const ActionSaveGameState*>(&action))
        mLines.push_back("SaveGameState");
    else
        mLines.push_back("other");
}

// A line shorter than the prefix does not match, and an empty prefix matches every line.
std::vector<std::string> ActionLog::matching(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : mLines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

// If the test world did not come up, this returns early with mbReady false and both pointers null.
ProgressionSetup::ProgressionSetup()
{
    if (!mWorld.ready())
        return;
    setServer(true);
    setClient(true);
    foldBuffDefinitions();
    // kEnhancementEach is the one entry with 2 in its second field. It is the buff of which every
    // grant makes a new instance.
    const bool buffs = loadBuffDescriptors({{kEnhancementSwift, 0, 99, false, true, false},
                                            {kEnhancementStone, 0, 99, false, true, false},
                                            {kEnhancementEach, 2, 99, false, true, false},
                                            {kUpgradeMight, 0, 99, false, true, false},
                                            {kUpgradeGuard, 0, 99, false, true, false},
                                            {kArtifactLantern, 0, 9, false, true, false}});
    const bool definitions = loadDefinitions();

    CLevel* level = mWorld.addLevel();
    mpResponses = level ? componentAs<CResponseManager>(createComponent(level, CResponseManager::sTypeIndex)) : nullptr;
    // The mode's fields are filled in first and the mode is added afterwards.
    mWorld.setModeI32(GameModeLayout::kModeKind, 1);
    mWorld.setModeText(GameModeLayout::kSaveLevelName, "Sewers_Level");
    mWorld.addMode();
    // The local player handle is set here and not in addHero(), so heroes that a scenario adds
    // later do not take the local player's place.
    mpHero = addHero(kHeroSymbol, "host-uuid");
    if (mpHero)
        LocalActorHandle::set(mpHero);
    mbReady = buffs && definitions && mpResponses && mWorld.mpMode && mpHero;
}

ProgressionSetup::~ProgressionSetup()
{
    // Runs before the members are destroyed, so the handle is released while the hero still
    // exists. Of the members, the log goes before the world, which means that actions applied
    // during the world's teardown are not recorded.
    LocalActorHandle::reset();
    clearBuffDefinitions();
}

CActor* ProgressionSetup::addHero(uint32_t heroSymbol, const char* uuid)
{
    CPlayerInfo* info = nullptr;
    CActor* hero = mWorld.addPlayer(&info);
    if (!hero || !info)
        return nullptr;
    // As the game builds a player: the hero is the definition, the archetype
    // the one player archetype.
    hero->mDefinitionId = heroSymbol;
    hero->setArchetypeId(PlayerSpawn::kPlayerArchetype);
    info->mPeerId = uuid;
    // The game's attributes: health 100 of 100, the saved data not loaded.
    giveAttributes(hero, {{kAttributeHealthMax, 100.0f}, {kAttributeHealth, 100.0f}, {kAttributePlayerDataLoad, 0.0f}});
    // grant() looks for this component and returns null for a hero without it.
    createComponent(hero, CBuffSet::sTypeIndex);
    return hero;
}

// Applies the buff without any reward, so an enhancement granted this way refers to a definition
// only if dataKey names one. Returns null when there is no hero or no buff set.
CBuff* ProgressionSetup::grant(CActor* hero, const char* buff, int32_t stacks, uint32_t dataKey)
{
    CBuffSet* set = hero ? findChild<CBuffSet>(hero) : nullptr;
    if (!set)
        return nullptr;
    BuffApplyArgs args;
    args.mpDescriptor =
        static_cast<const BuffDescriptor*>(findNamedDefinition(Kiv::Base::hashFnv1a(buff), "*AllBuffs*"));
    args.mDataKey = dataKey;
    args.mStacks = stacks;
    args.mDuration = -1.0f;
    // Required by applyBuff(), but not passed on: the caller cannot tell from the result whether
    // the buff is new or an existing one gained stacks.
    bool created = false;
    return set->applyBuff(created, args);
}

// The whole time passes in one frame: advance(30.0f) is a single frame of 30 seconds, not many
// short ones.
void ProgressionSetup::advance(float seconds) { beginWorldFrame(0, 0, 0, seconds, seconds); }

} // namespace Kiv::Testing
