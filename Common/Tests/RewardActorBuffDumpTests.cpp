// The eight reward-actor buffs built by applying them to a bearer with
// recording blocks: each operation's trigger and each block with what its
// record holds (effect path, joint, flags, colour and value slots; the hero
// selection; the applied buff), compared with a golden file
// (KIV_WRITE_GOLDEN=1 writes it anew); reapplying an effect buff starts
// no second effect.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RewardActorBuffs.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/DumpValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::floatText;
using Testing::intText;

// The dump follows this order, so moving, adding or removing a name changes the golden file as
// well.
const char* const kBuffs[] = {
    "Buff_Rewards_Obtained",          "Buff_Rogue_Pickupable_Actor",     "Buff_DragonCoin_Effect",
    "Buff_Rogue_Rewards_Actor_DragonCoin", "Buff_Rogue_Rewards_Power_Effect", "Buff_Rogue_Rewards_All_Effect",
    "Buff_Rogue_Rewards_Actor",       "Buff_Catching_Up",
};

// Counted globally because the factories make the blocks, and the test holds no pointer to the
// ones that start an effect.
int gEffectStarts = 0;

// Takes the place of the real effect block: it keeps the parameters the buff passes to the factory
// and counts a start instead of playing anything.
struct RecordedPfx : G::BuildingBlock {
    void apply(G::EvalContext&) override { ++gEffectStarts; }
    G::PfxParams mParams;
};
// Keeps the selection's parameters for the dump and, unlike the effect recorder, counts nothing.
struct RecordedSelect : G::BuildingBlock {
    G::SelectActorsParams mParams;
};
struct RecordedApply : G::BuildingBlock {
    G::ApplyBuffParams mParams;
};

// A hash cannot be turned back into text, so the names known here are hashed and compared. Another
// hash is printed as eight hex digits, which keeps the dump stable without a name for it.
std::string nameOf(uint32_t hash)
{
    for (const char* name : {"CenterBody", "Buff_PointToBestower", "Buff_DragonCoin_Effect"})
        if (hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// Finds the recorder type by dynamic_cast and prints its parameters on one line. A missing effect
// path prints as "-", and a block that is none of the three recorders, or a null pointer, prints
// as "?".
std::string block(G::BuildingBlock* b)
{
    char text[96];
    if (auto* x = dynamic_cast<RecordedPfx*>(b)) {
        const G::PfxParams& p = x->mParams;
        std::snprintf(text, sizeof text, " flags 0x%02x colour %u %u %u %u", unsigned(p.mFlags), unsigned(p.mColor[0]),
                      unsigned(p.mColor[1]), unsigned(p.mColor[2]), unsigned(p.mColor[3]));
        return std::string("PlayPfx(") + (p.mpPath ? p.mpPath : "-") + " attach " + std::to_string(p.attachMode())
            + " joint " + nameOf(p.mJointHash) + text + " slot2 " + floatText(p.mRadius) + " slot5 "
            + floatText(p.mAlpha) + " slot6 " + floatText(p.mDuration) + ")";
    }
    if (auto* x = dynamic_cast<RecordedSelect*>(b)) {
        // The filter is a function pointer and is recognised by its address; a filter other than
        // allHeroes prints as "other".
        const bool heroes = x->mParams.mpfnCircleFilter == &ActorQueryPresets::allHeroes;
        return std::string("Select(") + (heroes ? "allHeroes" : "other") + ")";
    }
    if (auto* x = dynamic_cast<RecordedApply*>(b)) {
        const G::ApplyBuffParams& p = x->mParams;
        // Only the presence of the source callback is printed, since its address may differ from
        // one build to the next and would break the comparison.
        return "Apply(" + nameOf(p.mBuff.constant()) + " target " + std::to_string(p.mTarget) + " d "
            + floatText(p.mDuration) + " scale " + floatText(p.mDurationScale) + " stacks " + intText(p.mStacks)
            + (p.mpfnAdjustSource ? " source cb" : "") + ")";
    }
    return "?";
}

// Names the two trigger kinds it knows. Another kind, or an operation without a trigger, prints as
// "?".
std::string trigger(G::ScriptTrigger* t)
{
    if (auto* x = dynamic_cast<G::RepeatingTimerTrigger*>(t))
        return "Timer(" + floatText(x->mInterval) + " mode " + std::to_string(x->mMode) + ")";
    if (dynamic_cast<G::WhileActiveTrigger*>(t))
        return "WhileActive";
    return "?";
}

TEST(RewardActorBuffDump, EightDefinitionsMatchTheGoldenFile)
{
    Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    // The recorders must be registered before a buff is applied, because applying it is what
    // builds its blocks through these factories. Clearing first keeps earlier registrations out of
    // the way.
    G::clearBuildingBlockFactories();
    G::registerBuildingBlock(hashFnv1a("BB_PlayPfx"), &G::makeBuffBlock<RecordedPfx, G::PfxParams>);
    G::registerBuildingBlock(hashFnv1a("BB_SelectActorsFromFilter"),
                             &G::makeBuffBlock<RecordedSelect, G::SelectActorsParams>);
    G::registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &G::makeBuffBlock<RecordedApply, G::ApplyBuffParams>);
    G::foldBuffDefinitions();
    G::CActor* bearer = world.addPlayer();
    ASSERT_NE(bearer, nullptr);
    // The loops below call applyBuff on the result of findBuffSet without a check, so the bearer
    // needs its set first.
    G::createComponent(bearer, G::CBuffSet::sTypeIndex);

    std::ostringstream out;
    for (const char* name : kBuffs) {
        const G::BuffDescriptor descriptor{name, 0, 1, 0, 0, {}, 0};
        G::BuffApplyArgs args;
        // The arguments hold only the address, so the descriptor must stay alive until applyBuff
        // returns.
        args.mpDescriptor = &descriptor;
        bool made = false;
        G::CBuff* buff = G::findBuffSet(bearer)->applyBuff(made, args);
        ASSERT_NE(buff, nullptr) << name;
        out << name << "\n";
        // Walks two linked lists: the buff's operations and, in each, its blocks. An operation
        // prints its first trigger indented by two spaces and its blocks below it by four, in list
        // order, so the order of the blocks is part of what the golden file checks.
        for (G::BuffScript* operation = buff->mpFirstOperation; operation; operation = operation->mpNext) {
            out << "  " << trigger(operation->mpFirstTrigger);
            for (G::BuildingBlock* b = operation->mBlocks.mpFirst; b; b = b->mpNext)
                out << "\n    " << block(b);
            out << "\n";
        }
    }
    // A reapplication starts no effect again.
    for (const char* name : {"Buff_Rogue_Pickupable_Actor", "Buff_Rogue_Rewards_All_Effect"}) {
        SCOPED_TRACE(name);
        const G::BuffDescriptor descriptor{name, 0, 1, 0, 0, {}, 0};
        G::BuffApplyArgs args;
        args.mpDescriptor = &descriptor;
        // Starts as true so that the check below proves applyBuff wrote false, as it found the
        // buff already there.
        bool made = true;
        const int before = gEffectStarts;
        EXPECT_NE(G::findBuffSet(bearer)->applyBuff(made, args), nullptr);
        EXPECT_FALSE(made);
        EXPECT_EQ(gEffectStarts, before);
    }
    // The total over both rounds: the eight first applications start four effects and the two
    // reapplications add none.
    EXPECT_EQ(gEffectStarts, 4) << "one start per effect buff";
    // The registry is shared, so the recorders are taken out again before another test can build
    // blocks with them.
    G::clearBuildingBlockFactories();

    const std::string path = Kiv::Testing::sourcePath("Common/Tests/RewardActorBuffs.golden");
    // The presence of the variable is what counts, so KIV_WRITE_GOLDEN=0 writes the file too.
    // Writing comes before reading, which makes the comparison below read the new text. Without a
    // golden file the stream stays empty and the test fails.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << out.str();
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

} // namespace
} // namespace Kiv::Solvane
