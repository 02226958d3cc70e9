#pragma once
// The world of the value-query tests: the engine's and the game's
// components, heroes from the standard archetype with health and maximum
// health, buffs put straight onto them with a given stack count, a game mode
// and level variables, and design records written at their registered
// offsets into definition pool 0 (a DEF0 blob), under names or directly
// under the keys the queries use.
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

// Records written at their offsets into one image, with their texts and
// lists, loaded into a definition pool as one blob.
class DesignImage {
public:
    // A zero-filled record, 8-byte aligned; its offset in the image.
    uint32_t record(uint32_t size)
    {
        align(8);
        const auto at = uint32_t(mImage.size());
        mImage.append(size, '\0');
        return at;
    }
    void f32(uint32_t at, float value) { std::memcpy(&mImage[at], &value, sizeof value); }
    void i32(uint32_t at, int32_t value) { std::memcpy(&mImage[at], &value, sizeof value); }
    // The pointer field at `slot` points to a copy of the text.
    void text(uint32_t slot, const std::string& value)
    {
        const auto at = uint32_t(mImage.size());
        mImage.append(value);
        mImage.push_back('\0');
        mPatches.push_back({slot, at});
    }
    // The list field at `slot` points to the records, ended by a null.
    void list(uint32_t slot, const std::vector<uint32_t>& elements)
    {
        align(8);
        const auto at = uint32_t(mImage.size());
        mImage.append(8 * (elements.size() + 1), '\0');
        for (size_t i = 0; i < elements.size(); ++i)
            mPatches.push_back({at + uint32_t(8 * i), elements[i]});
        mPatches.push_back({slot, at});
    }
    // A list of text entries, each naming one of `names`.
    void names(uint32_t slot, const std::vector<std::string>& names)
    {
        std::vector<uint32_t> entries;
        for (const std::string& name : names) {
            entries.push_back(record(8));
            text(entries.back(), name);
        }
        list(slot, entries);
    }
    void symbol(uint32_t at, const std::string& type, const std::string& name)
    {
        mSymbols.push_back({at, type, name, 0});
    }
    // A symbol known only by its key.
    void keyed(uint32_t at, const std::string& type, uint32_t key)
    {
        mSymbols.push_back({at, type, "Keyed_" + std::to_string(key), key});
    }

    // Loads the image into the pool and registers the keyed symbols under
    // their keys.
    bool load(int32_t poolIndex = 0) const
    {
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(poolIndex) : nullptr;
        if (!pool)
            return false;
        Kiv::Testing::BlobWriter writer;
        writer.addImage(mImage);
        writer.addPatches(mPatches);
        for (const Symbol& symbol : mSymbols)
            writer.addSymbol(symbol.mAt, Kiv::Testing::BlobWriter::typeHash(symbol.mType), symbol.mName);
        const std::string blob = writer.bytes();
        if (!pool->loadBlob(blob.data(), blob.size()))
            return false;
        for (const Symbol& symbol : mSymbols) {
            if (!symbol.mKey)
                continue;
            const Kiv::RTTI::TypeInfo* type = nullptr;
            void* object = pool->findByName(symbol.mName.c_str(), &type);
            if (!object || pool->registerSymbolHash(symbol.mKey, object, type) == Kiv::Gameplay::DefinitionPool::kNoIndex)
                return false;
        }
        return true;
    }

private:
    struct Symbol {
        uint32_t mAt;
        std::string mType;
        std::string mName;
        uint32_t mKey;
    };

    void align(uint32_t alignment)
    {
        while (mImage.size() % alignment)
            mImage.push_back('\0');
    }

    std::string mImage;
    std::vector<Kiv::Testing::BlobWriter::Patch> mPatches;
    std::vector<Symbol> mSymbols;
};

// A "PowerStats" row under its key: the given float entries from 0, the
// given int entries from 20.
inline void addPowerRow(DesignImage& image, uint32_t key, const std::vector<float>& floats,
                        const std::vector<int32_t>& ints = {})
{
    const uint32_t row = image.record(PowerStatsLayout::kSize);
    for (size_t i = 0; i < floats.size(); ++i)
        image.f32(row + PowerStatsLayout::entryOffset(uint32_t(i)), floats[i]);
    for (size_t i = 0; i < ints.size(); ++i)
        image.i32(row + PowerStatsLayout::entryOffset(PowerStatsLayout::kFirstIntEntry + uint32_t(i)), ints[i]);
    image.keyed(row, "PowerStats", key);
}

// A "PermaUpgrade" under its key with its buff name and floats.
inline void addUpgrade(DesignImage& image, uint32_t key, const std::string& buff, float bonus, float value2 = 0.0f,
                       float value3 = 0.0f)
{
    const uint32_t upgrade = image.record(PermaUpgradeLayout::kSize);
    image.text(upgrade + PermaUpgradeLayout::kBuffName, buff);
    image.f32(upgrade + PermaUpgradeLayout::kBonus, bonus);
    image.f32(upgrade + PermaUpgradeLayout::kValue2, value2);
    image.f32(upgrade + PermaUpgradeLayout::kValue3, value3);
    image.keyed(upgrade, "PermaUpgrade", key);
}

// 16 float entries of four groups, then 4 more: entry n holds n + 0.5.
inline std::vector<float> numberedEntries()
{
    std::vector<float> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(float(i) + 0.5f);
    return entries;
}

class ValueWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kHealth = 0;
    static constexpr uint32_t kMaxHealth = 1;

    ValueWorld()
        : mScene({actorNamed("Hero"), actorNamed("Other")}, &Kiv::Solvane::Testing::registerAllComponents)
    {
        using namespace Kiv::Gameplay;
        AttributeSchema* schema = AttributeSchema::create();
        const uint32_t copy = schema->addAggregator(new CopyAggregator());
        AttributeDefinition definitions[2];
        AttributeDefinition::init(definitions[0], kHealth, copy, 0, "Health", 100.0f, 0.0f, 1000.0f);
        AttributeDefinition::init(definitions[1], kMaxHealth, copy, 0, "MaxHealth", 100.0f, 0.0f, 1000.0f);
        schema->addDefinitions(definitions, 2);
        const uint8_t ids[] = {kHealth, kMaxHealth};
        schema->defineLayout("Unit", ids, 2);
        mpHero = mScene.spawnStandard("Hero");
        mpOther = mScene.spawnStandard("Other");
        for (CActor* actor : {mpHero, mpOther})
            if (auto* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr)
                attributes->initFromSchema("Unit");
    }
    ~ValueWorld() override { Kiv::Gameplay::AttributeSchema::destroy(); }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpOther, nullptr);
        ASSERT_NE(buffsOf(mpHero), nullptr);
        ASSERT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(mpHero), nullptr);
    }

    static Kiv::Testing::TestActor actorNamed(const char* name)
    {
        Kiv::Testing::TestActor actor;
        actor.name = name;
        return actor;
    }

    static Kiv::Gameplay::CBuffSet* buffsOf(Kiv::Gameplay::CActor* actor)
    {
        return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    }

    // A buff of the name on the actor with the stacks (at most 20); null
    // when it cannot be made.
    Kiv::Gameplay::CBuff* give(Kiv::Gameplay::CActor* actor, const char* name, int32_t stacks,
                               int32_t firstInt = 0)
    {
        using namespace Kiv::Gameplay;
        CBuffSet* set = buffsOf(actor);
        auto* buff = set ? static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
        if (!buff)
            return nullptr;
        BuffDescriptor& descriptor = mDescriptors.emplace_back();
        descriptor = BuffDescriptor{};
        descriptor.mpName = name;
        descriptor.mMaxStacks = 20;
        buff->init(0, name, &descriptor, 0, stacks, -1.0f);
        set->appendBuff(buff);
        buff->setIntParam1(firstInt);
        buff->start();
        return buff;
    }

    void setHealth(Kiv::Gameplay::CActor* actor, float health, float maximum)
    {
        auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor);
        ASSERT_NE(attributes, nullptr);
        attributes->setBase(kMaxHealth, maximum);
        attributes->setBase(kHealth, health);
    }

    // The world's game mode with a "GameMode" record of that kind.
    void setModeKind(int32_t kind, bool unlockAll = false)
    {
        if (!mpMode)
            mpMode = static_cast<CGameMode*>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
        ASSERT_NE(mpMode, nullptr);
        std::memset(mModeRecord, 0, sizeof mModeRecord);
        std::memcpy(mModeRecord + 584, &kind, sizeof kind);
        mModeRecord[566] = unlockAll ? 1 : 0;
        mpMode->mpDefinition = mModeRecord;
    }

    void setLevelInt(uint32_t key, int32_t value)
    {
        using namespace Kiv::Gameplay;
        if (!mpLevel)
            mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
        void* cell = mpLevel->mVariables.find(key, true);
        ASSERT_NE(cell, nullptr);
        std::memcpy(cell, &value, sizeof value);
    }

    Kiv::Testing::ActorScene mScene;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CActor* mpOther = nullptr;
    CGameMode* mpMode = nullptr;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    alignas(8) uint8_t mModeRecord[GameModeLayout::kSize] = {};
    std::deque<Kiv::Gameplay::BuffDescriptor> mDescriptors;
};

} // namespace Kiv::Solvane::Testing
