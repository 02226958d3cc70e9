// Design data as the value queries read it in place. The input describes
// the records behind every key the queries look up: for each key a record
// type (none, a tuning row, an upgrade, a reward entry, a name list, or
// types the queries do not expect), its numbers, texts and lists, and four
// reward entries that the lists name. The records are written as a
// well-formed DEF0 blob (texts and lists are patched pointers, as the loader
// guarantees) into definition pool 0 of a world; then every query is asked
// for a hero with stacks of the buffs they read, for a bare actor and for
// no actor.
#include "FuzzSupport.h"

#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/DesignImage.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

// Every key the queries look up.
constexpr uint32_t kKeys[] = {
    0x3f442994u, 0x1941af2bu, 0xb7a79d5au, 0x19aef365u, 0x7a1c8709u, 0xd814cc3eu, 0x38425b1eu,
    0x5a494c69u, 0xae919f24u, 0xc88f897bu, 0xf536ed95u, 0x532f32cau, 0x12b36b9fu, 0xe3a2211au,
    0x5e42f7a5u, 0xd42e0e38u, 0x6dbead28u, 0xd34b5517u, 0xf2c2a2b2u, 0x7e41ce43u, 0x51233d91u,
    0xe61f75ecu, 0xa21f95e6u, 0xb1f27a60u, 0x17a2ba79u, 0x7d07943du, 0x8a04fd4cu, 0xfe537d41u,
    0xf1363267u, 0xb292c7afu,
};

// The buffs the queries count, at 1 to 3 stacks on the hero.
const char* const kBuffs[] = {
    "Buff_PermaUpgrade_BroPower_Yuskavarin_001", "Buff_PermaUpgrade_BroPower_Jexamunde_001",
    "Buff_PermaUpgrade_BroPower_Jexamunde_002",  "Buff_Shimmering_Activated_Utility",
    "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", "Buff_PermaUpgrade_Fortune_006_PantheonsBlessing",
    "Buff_PermaUpgrade_Combat_001_Health",       "Buff_Ooze_008_ShelfLife",
    "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", "Buff_Mastery_Yuskavarin_005",
    "Buff_Metal_009_QuickStudy",                 "Buff_Metal_010_SystemCalibration",
    "Buff_Metal_010_SystemCalibration_ChargeStacks", "Buff_Metal_021_LastStandProtocol",
    "Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload", "Buff_Fuzz_Listed",
};

BuffDescriptor gDescriptors[std::size(kBuffs)];
CActor* gpHero = nullptr;
CActor* gpBare = nullptr;
CBuff* gpRunning = nullptr;

// Reads the input front to back; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mpData(data), mSize(size) {}
    uint8_t byte() { return mAt < mSize ? mpData[mAt++] : 0; }
    uint32_t word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }
    float number()
    {
        const uint32_t bits = word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* mpData;
    size_t mSize;
    size_t mAt = 0;
};

const char* const kNames[] = {"Reward_0", "Reward_1", "Reward_2", "Reward_3", "Reward_Missing", ""};

std::string nameOf(Input& input) { return kNames[input.byte() % std::size(kNames)]; }
std::string buffOf(Input& input)
{
    const uint8_t choice = input.byte();
    return choice == 0xff ? std::string() : kBuffs[choice % std::size(kBuffs)];
}

void fill(Kiv::Testing::DesignImage& image, uint32_t at, uint32_t bytes, Input& input)
{
    for (uint32_t i = 0; i + 4 <= bytes; i += 4)
        image.i32(at + i, int32_t(input.word()));
}

void writeReward(Kiv::Testing::DesignImage& image, uint32_t reward, Input& input)
{
    namespace Reward = Kiv::Solvane::RewardLayout;
    namespace Gate = Kiv::Solvane::ProgressGateLayout;
    image.text(reward + Reward::kName, buffOf(input));
    image.i32(reward + Reward::kKind, int32_t(input.byte() % 8));
    image.i32(reward + Reward::kTargetStacks, int32_t(input.byte() % 6) - 1);
    std::vector<uint32_t> gates;
    for (uint8_t count = input.byte() % 5; count > 0; --count) {
        gates.push_back(image.record(Gate::kSize));
        image.i32(gates.back() + Gate::kAttribute, int32_t(input.word() % 400));
        image.i32(gates.back() + Gate::kThreshold, int32_t(input.byte()) - 8);
        image.i32(gates.back() + Gate::kFlag, int32_t(input.byte() % 4));
    }
    if (!gates.empty())
        image.list(reward + Reward::kGates, gates);
}

// The record behind one key, of the type the input chooses.
void writeKeyed(Kiv::Testing::DesignImage& image, uint32_t key, Input& input)
{
    switch (input.byte() % 8) {
    case 0:
        return; // missing
    case 1: {
        const uint32_t row = image.record(Kiv::Solvane::PowerStatsLayout::kSize);
        fill(image, row, Kiv::Solvane::PowerStatsLayout::kSize, input);
        image.keyed(row, "PowerStats", key);
        return;
    }
    case 2: {
        const uint32_t upgrade = image.record(Kiv::Solvane::PermaUpgradeLayout::kSize);
        image.text(upgrade + Kiv::Solvane::PermaUpgradeLayout::kBuffName, buffOf(input));
        for (uint32_t at = Kiv::Solvane::PermaUpgradeLayout::kBonus; at <= Kiv::Solvane::PermaUpgradeLayout::kValue4; at += 4)
            image.f32(upgrade + at, input.number());
        image.keyed(upgrade, "PermaUpgrade", key);
        return;
    }
    case 3: {
        const uint32_t reward = image.record(Kiv::Solvane::RewardLayout::kSize);
        writeReward(image, reward, input);
        image.keyed(reward, "Reward", key);
        return;
    }
    case 4: {
        const uint32_t list = image.record(8);
        std::vector<std::string> names;
        for (uint8_t count = input.byte() % 6; count > 0; --count)
            names.push_back(nameOf(input));
        image.names(list, names);
        image.keyed(list, "PermaUpgradeSet", key);
        return;
    }
    case 5: {
        // A list of another kind of record at the list's place.
        const uint32_t list = image.record(8);
        image.list(list, {image.record(Kiv::Solvane::GameModeLayout::kSize)});
        image.keyed(list, "GameModes", key);
        return;
    }
    case 6: {
        // Numbers only, so no text or list of it is ever a stray pointer.
        const uint32_t record = image.record(88);
        for (uint32_t at = 48; at + 4 <= 88; at += 4)
            image.f32(record + at, input.number());
        image.keyed(record, "PrimalTransformationVariables", key);
        return;
    }
    default: {
        const uint32_t record = image.record(80);
        image.f32(record + 16, input.number());
        image.keyed(record, "Outpost", key);
        return;
    }
    }
}

std::string blobOf(const uint8_t* data, size_t size)
{
    Input input(data, size);
    Kiv::Testing::DesignImage image;
    for (const char* name : {"Reward_0", "Reward_1", "Reward_2", "Reward_3"}) {
        const uint32_t reward = image.record(Kiv::Solvane::RewardLayout::kSize);
        writeReward(image, reward, input);
        image.symbol(reward, "Reward", name);
    }
    for (uint32_t key : kKeys)
        writeKeyed(image, key, input);
    return image.blob();
}

CActor* makeActor(bool withBuffs)
{
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    if (!actor)
        std::abort();
    createComponent(actor, CAttributeSet::sTypeIndex);
    if (!withBuffs)
        return actor;
    auto* set = static_cast<CBuffSet*>(createComponent(actor, CBuffSet::sTypeIndex));
    for (size_t i = 0; i < std::size(kBuffs); ++i) {
        gDescriptors[i] = BuffDescriptor{kBuffs[i], 0, 5, 0, 0, {}, 0};
        auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
        if (!buff)
            std::abort();
        buff->init(0, kBuffs[i], &gDescriptors[i], 0, int32_t(1 + i % 3), -1.0f);
        set->appendBuff(buff);
        buff->start();
        gpRunning = buff;
    }
    return actor;
}

void askEveryQuery(CActor* actor, EvalContext& context)
{
    using namespace UpgradeValues;
    volatile float sink = 0.0f;
    for (int32_t pool : {0, 1}) {
        sink = yuskavarin1Group4(actor, pool) + yuskavarin1Group2(actor, pool) + yuskavarin2Group0(actor, pool)
               + zevrakin1Group2(actor, pool) + zevrakin2Group4(actor, pool) + praxton1Group0(actor, pool)
               + praxton2Group0(actor, pool) + praxton2Group2(actor, pool) + jexamunde2Group4(actor, pool)
               + ulveyDorsk1Group3(actor, pool) + ulveyDorsk2Group4(actor, pool) + kettlejaw1Group4(actor, pool)
               + kettlejaw2Group3(actor, pool) + jexamundeSavorTheFlavor(actor, pool).mValue;
    }
    // Integer answers one at a time: any int is a valid answer.
    for (int32_t value : {savorTheFlavorA(actor), savorTheFlavorB(actor), upgradePercentOfE17(actor),
                          upgradePercentOfE18(actor), carryCapacity(actor)})
        sink = float(value);
    for (int32_t choice = -1; choice <= 4; ++choice) {
        sink = float(pantheonsBlessing(actor, choice, false));
        sink = float(pantheonsBlessing(actor, choice, true));
    }
    sink = healthUpgrade(actor).mValue;
    for (uint32_t key : kKeys) {
        sink = PowerValues::group1ByLevel(context, key, 0) + PowerValues::group4ByLevel(context, key, 0)
               + float(PowerValues::intGroup5ByLevel(context, key, 0)) + PowerValues::metalScaledValue(context, key).mValue
               + PowerValues::upgradeValuePerStack(actor, key, 2) + (PowerValues::chanceSucceeds(context, key, 0) ? 1.0f : 0.0f);
    }
    sink = float(PowerUpgrades::pickUpgradable(actor));
    static_cast<void>(sink);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    registerStartupTypes();
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    initGameplayWorld(16u << 20, &registerGameplayComponents, false, 1u << 20, 1u << 20);
    gpHero = makeActor(true);
    gpBare = makeActor(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DefinitionPools* pools = getDefinitionPools();
    DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    if (!pool)
        std::abort();
    resetDefinitionPool(0);
    const std::string blob = blobOf(data, size);
    if (pool->loadBlob(blob.data(), blob.size())) {
        for (uint32_t key : kKeys)
            Kiv::Testing::DesignImage::registerKeyed(*pool, key);
    }
    EvalContext context;
    context.init(gpRunning);
    askEveryQuery(gpHero, context);
    askEveryQuery(gpBare, context);
    askEveryQuery(nullptr, context);
    // The cancel list walked for the bare actor: it carries nothing to cancel.
    PowerUpgrades::cancelListedBuffs(gpBare);
    return 0;
}
