// The character selection's hero information: the texts of each hero,
// resolved once, the icon and model flags of the shown hero, the glow
// flash and the selection sounds.
#include "Client/Helpers/TextTokens.h"
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivSound/SoundLayer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

// The properties of a hero's information, in the order of its entries.
constexpr const char* kHeroProperties[SelectCharacterVC::kHeroTextCount] = {
    "CharacterName", "CharacterDescription", "PowerupName_1", "PowerUpDescription_1",
    "PowerupName_2", "PowerUpDescription_2", "ToolName",      "ToolDescription"};

// Per hero: the text ids of the name, the description, the power-up names
// and the tool name, and the definitions of the three descriptions.
struct HeroTextIds {
    uint32_t mName;
    uint32_t mDescription;
    uint32_t mPowerupName1;
    uint32_t mPowerupDefinition1;
    uint32_t mPowerupName2;
    uint32_t mPowerupDefinition2;
    uint32_t mToolName;
    uint32_t mToolDefinition;
};
// The row is the hero index. The last two rows share one tool name id but have different tool
// definitions.
constexpr HeroTextIds kHeroTextIds[SelectCharacterVC::kHeroCount] = {
    {0x57BB1593u, 0xCA27DAC8u, 0xE9C9A429u, 0x5E15CBE1u, 0x1964F61Eu, 0x69E89918u, 0xD8910675u, 0xF9CBC9FDu},
    {0x58BB1726u, 0xCD27DF81u, 0x3DD7DDC3u, 0xAC8A0E47u, 0xFF33D114u, 0x795F8C22u, 0x0B90ECA8u, 0x61F65240u},
    {0x0A171D61u, 0xCC27DDEEu, 0x46988956u, 0xBC4B63AAu, 0x103820C1u, 0x9D77F96Fu, 0x159BE147u, 0xB2763BE0u},
    {0x5ABB1A4Cu, 0xCF27E2A7u, 0xEA0751CDu, 0x99B0E043u, 0xB8D23D42u, 0x31703C6Eu, 0xA3495B96u, 0x739CFC6Bu},
    {0xDFBE2A42u, 0xC2258F99u, 0xFAAE9675u, 0xE793BE61u, 0x44015B0Au, 0xF3668B98u, 0xEE84BAFCu, 0x83ABFFA6u},
    {0xD9BE20D0u, 0xC42592BFu, 0xFA7E8F6Au, 0x922C0462u, 0xDD6ADBD5u, 0x890F0887u, 0xEE84BAFCu, 0x3A53E996u},
};

// The selection sounds of heroes 0 to 4 (two with a blank, as the bank
// names them) and the five voice lines of hero 5.
constexpr const char* kSelectSounds[5] = {
    "event:/UI/YUSKI_VONNEL SELECT", "event:/UI/ZEV_VONNEL_SELECT", "event:/UI/PRAX_VONNEL_SELECT",
    "event:/UI/JEXIE_VONNEL_SELECT", "event:/UI/ULVEY_VONNEL SELECT"};
// playSelectSound draws among these with a remainder of 5, so the count here and the divisor there
// must change together.
constexpr const char* kVoiceLines[5] = {
    "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_VONNELSWAP_KETTLEJAW_NEWGAME_001",
    "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_ONDEATH_KETTLEJAW_RABIDRAT_CHAMPION_003",
    "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_FOLLOWUP_KETTLEJAW_JOINS_ALLFOUR_KETTLEJAW_001",
    "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_FOLLOWUP_YUSK_JOINS_KETTLEJAW_001",
    "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_KETTLEJAW_JOINS_001"};

constexpr uint32_t kGlowNames[3] = {hashFnv1a("Glow1"), hashFnv1a("Glow2"), hashFnv1a("Glow3")};
constexpr uint32_t kFlashInAnimation = hashFnv1a("FlashIn");

} // namespace

// Looks the definition up in the default pool, reads it as a reward tooltip, turns its body key
// into a localized text and fills that text's tokens from the record's variables. Without pools,
// or when the record is invalid or too short, the result is an empty text.
WString describeDefinition(uint32_t definitionHash)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return WString();
    const int32_t pool = int32_t(DefaultPoolInitializer::defaultPoolIndex());
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(pool, definitionHash, &type);
    const DesignRecord record = DesignRecord::ofType(data, type, DesignTypes::gRewardTooltip.value);
    // The length is checked because the reads below use fixed offsets into the record's raw bytes.
    if (!record.isValid() || record.size() < RewardTooltipLayout::kSize)
        return WString();
    const char* key = record.readText(RewardTooltipLayout::kBodyKey);
    // A null or empty key skips the lookup, and the empty text then goes through the token
    // expansion like any other.
    const uint32_t keyHash = key && *key ? hashFnv1a(key) : 0;
    const WString text = keyHash ? Kiv::Base::getLocalizedText(keyHash) : WString();
    const void* const* variables = nullptr;
    // The record is plain bytes, so the pointer is copied out of it; this needs no assumption
    // about the alignment of that offset.
    std::memcpy(&variables, record.data() + RewardTooltipLayout::kVariables, sizeof(variables));
    return expandTextTokens(text, variables, nullptr, nullptr, 0, pool, WString(), 0);
}

void SelectCharacterVC::buildHeroTexts()
{
    for (uint32_t index = 0; index < kHeroCount; ++index) {
        const HeroTextIds& ids = kHeroTextIds[index];
        // The order must match kHeroProperties, since the two are paired by position: entry 3, the
        // first power-up's described definition, is stored under PowerUpDescription_1.
        const WString texts[kHeroTextCount] = {
            Kiv::Base::getLocalizedText(ids.mName),         Kiv::Base::getLocalizedText(ids.mDescription),
            Kiv::Base::getLocalizedText(ids.mPowerupName1), describeDefinition(ids.mPowerupDefinition1),
            Kiv::Base::getLocalizedText(ids.mPowerupName2), describeDefinition(ids.mPowerupDefinition2),
            Kiv::Base::getLocalizedText(ids.mToolName),     describeDefinition(ids.mToolDefinition)};
        std::vector<HeroTextEntry> entries(kHeroTextCount);
        for (uint32_t i = 0; i < kHeroTextCount; ++i)
            entries[i] = HeroTextEntry{kHeroProperties[i], texts[i]};
        mHeroTexts[int32_t(index)] = std::move(entries);
    }
}

// Writes the flag of each hero and not just the new one, which clears the hero shown before. With
// the prefix "Tool_" and index 2, Tool_2 becomes true and the other Tool_ flags false. An index
// outside the heroes clears them all.
void SelectCharacterVC::setIndexedFlags(const char* prefix, int32_t index)
{
    for (int32_t k = 0; k < int32_t(kHeroCount); ++k)
        put((std::string(prefix) + std::to_string(k)).c_str(), k == index);
}

void SelectCharacterVC::showHeroInfo(int32_t index)
{
    // An index without stored texts leaves the previous texts in place, while the flags below all
    // become false.
    if (auto found = mHeroTexts.find(index); found != mHeroTexts.end())
        for (const HeroTextEntry& entry : found->second)
            put(entry.mpProperty, entry.mText);
    setIndexedFlags("ShowIcon1_", index);
    setIndexedFlags("ShowIcon2_", index);
    setIndexedFlags("Tool_", index);
    for (int32_t k = 0; k < int32_t(kHeroCount); ++k) {
        // The prefix takes 14 characters, the longest int 11 and the terminator 1, so 26 of the 32
        // bytes are the most that can be used.
        char name[32];
        std::snprintf(name, sizeof(name), "ShowCharacter_%d", k);
        put(name, k == index);
    }
    for (uint32_t glowName : kGlowNames) {
        C::LayoutNode* glow = findNamedNode(glowName);
        if (!glow)
            continue;
        // A flash still running from the previous hero is stopped first, so quick switching
        // restarts the glow instead of stacking animations on it.
        glow->stopAllActions();
        playAction(glow, &kFlashInAnimation, false);
    }
}

void SelectCharacterVC::playSelectSound(int32_t index)
{
    C::AudioEngine* engine = C::getAudioEngine();
    if (!engine)
        return;
    // Only one selection sound of this view plays at a time: the last one is cut off if it is
    // still running. The handle of one that has ended needs no stop.
    if (mSelectSound != Kiv::Sound::kNoEvent && Kiv::Sound::isEventPlaying(mSelectSound)) {
        engine->stopEvent(mSelectSound);
        mSelectSound = Kiv::Sound::kNoEvent;
    }
    // Heroes 0 to 4 have one fixed sound each, while hero 5 draws a line: a draw of 13 gives 13 %
    // 5 = 3, the fourth entry. For another index the event stays null and nothing starts, though
    // the earlier sound has already been stopped.
    const char* event = nullptr;
    if (index >= 0 && index < 5)
        event = kSelectSounds[index];
    else if (index == 5)
        event = kVoiceLines[Kiv::Base::drawPresentationRandom() % 5];
    if (event)
        mSelectSound = engine->playEvent(event, false, 1.0f);
}

} // namespace Kiv::Solvane
