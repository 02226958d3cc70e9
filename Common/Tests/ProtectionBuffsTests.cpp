// The shared-buff unit's start-up links and the protection buffs' builders
// and callbacks, including their bad inputs.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CBuff;
namespace StateFlags = Kiv::Gameplay::ActorStateFlags;

namespace {

// unit -> "kind name" lines, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> readGolden()
{
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/ContentDefinitions.golden"));
    std::vector<std::pair<std::string, std::vector<std::string>>> units;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("unit ", 0) == 0)
            units.push_back({line.substr(5), {}});
        else if (!units.empty())
            units.back().second.push_back(line);
    }
    return units;
}

std::vector<std::string> linkedBuffs()
{
    std::vector<std::string> names;
    for (const auto* record = Kiv::Gameplay::getBuffDefinitionList(); record; record = record->mpNext)
        names.insert(names.begin(), record->mpName); // link order: the head is the latest
    return names;
}

std::string describeTriggers(const Kiv::Gameplay::BuffScript* script)
{
    std::string out;
    for (Kiv::Gameplay::ScriptTrigger* t = script->mpFirstTrigger; t; t = t->mpNext) {
        const char* kind = dynamic_cast<Kiv::Gameplay::WhileActiveTrigger*>(t)        ? "active"
                           : dynamic_cast<Kiv::Gameplay::OnApplyOrReapplyTrigger*>(t) ? "applyOrReapply"
                           : dynamic_cast<Kiv::Gameplay::OnReapplyTrigger*>(t)        ? "reapply"
                           : dynamic_cast<Kiv::Gameplay::OnApplyTrigger*>(t)          ? "apply"
                           : dynamic_cast<Kiv::Gameplay::OnEndTrigger*>(t)            ? "end"
                           : dynamic_cast<Kiv::Gameplay::EveryFrameTrigger*>(t)       ? "frame"
                                                                                       : "?";
        out += kind;
        if (t->mbRestartOnChange)
            out += "(restart)";
        out += " ";
    }
    return out;
}

class ProtectionBuffsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::foldBuffDefinitions();
        mpActor = mWorld.addActor();
        ASSERT_NE(mpActor, nullptr);
    }
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    CBuff* build(const char* name)
    {
        Kiv::Gameplay::BuffApplication application;
        return Kiv::Gameplay::applyBuffByName(mpActor, name, application);
    }
    std::vector<std::string> shape(const char* name)
    {
        std::vector<std::string> out;
        CBuff* buff = build(name);
        if (!buff)
            return out;
        for (auto* script = buff->mpFirstOperation; script; script = script->mpNext)
            out.push_back(describeTriggers(script) + std::to_string(script->mBlocks.mCount));
        return out;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
};

} // namespace

TEST(ContentDefinitions, EachUnitLinksTheGoldenListInOrder)
{
    const auto units = readGolden();
    ASSERT_FALSE(units.empty()) << "golden file missing";
    const std::vector<std::string> linked = linkedBuffs();
    for (const auto& [unit, lines] : units) {
        SCOPED_TRACE(unit);
        ASSERT_EQ(unit, "SharedBuffs");
        std::vector<std::string> table;
        for (const auto& record : SharedBuffs::links())
            table.push_back(std::string("buff ") + record.mpName);
        EXPECT_EQ(table, lines);
        // The unit's records stand together in the list, in table order.
        ASSERT_FALSE(lines.empty());
        const auto first = std::find(linked.begin(), linked.end(), lines.front().substr(5));
        ASSERT_NE(first, linked.end());
        ASSERT_GE(std::distance(first, linked.end()), std::ptrdiff_t(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ("buff " + *(first + std::ptrdiff_t(i)), lines[i]);
    }
}

TEST_F(ProtectionBuffsTest, BuildersAssembleTheirOperations)
{
    // The session's blocks, one per operation.
    using V = std::vector<std::string>;
    EXPECT_EQ(shape("Buff_LockMovement"), (V{"apply 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_StunImmunity"), (V{"reapply 1"}));
    EXPECT_EQ(shape("Buff_Undying_Internal"), (V{"applyOrReapply 1", "end 1"}));
    EXPECT_EQ(shape("Buff_Undying"), (V{"active 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Invulnerability_Duration_ForDash"), (V{"apply 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Immovable"), (V{"apply 1", "end 1"}));
    EXPECT_EQ(shape("Buff_IncreaseStance"), (V{"active(restart) 1", "active 1"}));
    EXPECT_EQ(shape("Buff_HideMesh_Internal"), (V{"frame 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_HidePlaque_Duration"), (V{"active 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Intangibility"), (V{"apply 1", "end 1", "reapply 1"}));
}

TEST_F(ProtectionBuffsTest, UnregisteredBlocksLeaveEmptyOperations)
{
    Kiv::Gameplay::clearBuildingBlockFactories();
    using V = std::vector<std::string>;
    EXPECT_EQ(shape("Buff_Invulnerability"), (V{"apply 0", "end 0", "reapply 0"}));
    EXPECT_EQ(shape("Buff_MobilityForceLockout"), (V{"reapply 0"}));
}

TEST_F(ProtectionBuffsTest, CountersChangeOnlyWhereTheContextSimulates)
{
    CBuff* buff = mWorld.grant(mpActor, "Buff_Invulnerability_Duration");
    ASSERT_NE(buff, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(buff);
    const auto count = [&](uint32_t variable) {
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::findScriptMemory(mpActor);
        const void* slot = memory ? memory->find(variable, false) : nullptr;
        int32_t value = 0;
        if (slot)
            std::memcpy(&value, slot, sizeof(value));
        return value;
    };
    // The granted buff's own operations count first (the session's blocks
    // run them); the calls below change the counts from there.
    Kiv::Gameplay::ActionQueue::flush();
    const int32_t invulnerable = count(ProtectionBuffs::kInvulnerableCount);
    const int32_t intangible = count(ProtectionBuffs::kIntangibleCount);
    context.mbSimulates = 0;
    ProtectionBuffs::addInvulnerable(context);
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(count(ProtectionBuffs::kInvulnerableCount), invulnerable);
    context.mbSimulates = 1;
    ProtectionBuffs::addInvulnerable(context);
    ProtectionBuffs::addInvulnerable(context);
    ProtectionBuffs::addIntangible(context);
    ProtectionBuffs::removeInvulnerable(context);
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(count(ProtectionBuffs::kInvulnerableCount), invulnerable + 1);
    EXPECT_EQ(count(ProtectionBuffs::kIntangibleCount), intangible + 1);

    // The state bits act wherever they run.
    context.mbSimulates = 0;
    ProtectionBuffs::setUndying(context);
    ProtectionBuffs::setImmovable(context);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpActor) & (StateFlags::Undying | StateFlags::Immovable),
              StateFlags::Undying | StateFlags::Immovable);
    ProtectionBuffs::clearUndying(context);
    ProtectionBuffs::clearImmovable(context);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpActor) & (StateFlags::Undying | StateFlags::Immovable), 0u);

    // Without a bearer (a context of nothing) nothing happens.
    Kiv::Gameplay::EvalContext empty;
    empty.init(nullptr);
    empty.mbSimulates = 1;
    ProtectionBuffs::addInvulnerable(empty);
    ProtectionBuffs::setUndying(empty);
    ProtectionBuffs::clearImmovable(empty);
    Kiv::Gameplay::ActionQueue::flush();
}
