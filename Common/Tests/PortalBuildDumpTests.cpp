// The portal buffs built for each portal type, room type and room of the
// first chapter: every operation of the built buff with its triggers and
// blocks (what each block's record holds: effects with their tint, joint,
// sort value and shader values, plaque texts and masks, sounds, applied
// buffs, selections), the modifier value the portal leaves and the event
// its selection sends, compared with a golden file (KIV_WRITE_GOLDEN=1
// writes it anew). The blocks are recording stand-ins, so nothing runs.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Tests/DumpValues.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::floatText;
using Testing::intText;

// Turns built portal buffs into text by swapping the block factories for recorders. While a buff
// is being built, each recorder describes its parameters in a line stored in this map under the
// new block's address; dumpBuff then walks the operations, triggers and blocks and looks the lines
// up. BB_If keeps a real factory, because its branches have to be walked. The recorders must be
// registered before a buff is built, and the dump must be taken before its actor is destroyed. The
// keys are bare addresses, so the fixture empties the map before and after each test.
std::map<const void*, std::string>& blockLines()
{
    static std::map<const void*, std::string> lines;
    return lines;
}

// A hash cannot be turned back into its name, so the known names are hashed and compared. Unknown
// hashes print as hex and 0 prints as "0". Adding a name here changes the dump wherever its hash
// occurs, so the golden file has to be written anew.
std::string nameOf(uint32_t hash)
{
    static const char* const kKnown[] = {
        "Buff_Rogue_Portal_Logic_RoomExit", "Buff_Rogue_Portal_Logic_ChapterEnd",
        "Buff_Rogue_Portal_Logic_SubLairTransition", "Buff_Rogue_Portal_Logic_HomeLairTransition",
        "Buff_Rogue_Portal_Logic_ChapterEnd_InfiniteLives", "Buff_Radar_ShimmeringPortal", "Buff_Radar_GauntletPortal",
        "Buff_PortalType_Gauntlet", "Buff_PortalType_Pacing", "Buff_PointToBestower", "CenterBody", "PortalIcon",
        "label_portal_name", "label_hud_announcement_subtext", "Rogue_Portal_SelectedThisPortal",
        "*ModifierInfo_Portal_Pacing*"};
    if (hash == 0)
        return "0";
    for (const char* name : kKnown)
        if (hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", hash);
    return text;
}

// Prints the effect on one line. The joint is named only when the attach mode uses a joint hash;
// in the other modes the text says origin.
std::string pfx(const G::PfxParams& p)
{
    char text[160];
    std::snprintf(text, sizeof text, " mode %u flags 0x%02x rgb %u %u %u sort %d", unsigned(p.attachMode()),
                  unsigned(p.mFlags), unsigned(p.mColor[0]), unsigned(p.mColor[1]), unsigned(p.mColor[2]),
                  p.mSortValue);
    std::string out = std::string("Pfx ") + (p.mpPath ? p.mpPath : "-") + " at " +
                      (p.attachMode() == G::kPfxAttachJointHash ? nameOf(p.mJointHash) : "origin") + text +
                      " scale " + floatText(p.mScale);
    // A slot without a name is left out, so a number in an unnamed slot does not show in the dump.
    for (int i = 0; i < 3; ++i)
        if (p.mpFloatParameterNames[i])
            out += std::string(" ") + p.mpFloatParameterNames[i] + "=" + floatText(p.mFloatParameters[i]);
    for (int i = 0; i < 3; ++i)
        if (p.mpColorParameterNames[i]) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "=0x%08x", p.mColorParameters[i]);
            out += std::string(" ") + p.mpColorParameterNames[i] + colour;
        }
    return out + (p.mExtraFlag ? " extra" : "");
}

// Runs inside the factory call and keeps only text, so the parameter record need not outlive that
// call. The pointer carries no type: the block name alone decides the cast, and each name has to
// stay paired with its own record type.
std::string describe(const char* name, const void* params)
{
    const std::string kind = name;
    // A block made without parameters is described by its name alone.
    if (!params)
        return kind;
    if (kind == "BB_ApplyBuff") {
        // A callback appears only as present or absent. Its address could change from one build to
        // the next and would spoil the comparison.
        const auto* p = static_cast<const G::ApplyBuffParams*>(params);
        return "Apply " + nameOf(p->mBuff.constant()) + " target " + std::to_string(p->mTarget) + " d " +
               floatText(p->mDuration) + " i1 " + intText(p->mIntParam1) +
               (p->mpfnAdjustValues ? " with the portal's exit position" : "");
    }
    if (kind == "BB_SelectActorsFromFilter") {
        const auto* p = static_cast<const G::SelectActorsParams*>(params);
        return "Select r " + floatText(p->mRadius) + (p->mpfnCircleFilter ? " filtered" : "");
    }
    if (kind == "BB_SetPlaqueTextOverlay") {
        const auto* p = static_cast<const G::PlaqueTextOverlayParams*>(params);
        char style[16];
        std::snprintf(style, sizeof style, "0x%08x", static_cast<uint32_t>(p->mOption));
        return std::string("Overlay ") + (p->mpText ? p->mpText : "-") + " on " + nameOf(p->mKey) + " style " +
               style + (p->mExtra ? " direct" : "");
    }
    if (kind == "BB_HidePlaque")
        return "HidePlaque parts " + std::to_string(static_cast<const G::HidePlaqueParams*>(params)->mParts);
    if (kind == "BB_Sound2D") {
        // Only the first event path is printed; a change to a later one would not show.
        const char* path = static_cast<const G::SoundParams*>(params)->mpEventPaths[0];
        return std::string("Sound2D ") + (path ? path : "-");
    }
    if (kind == "BB_PlayPfx")
        return pfx(*static_cast<const G::PfxParams*>(params));
    if (kind == "BB_ResponseTrigger") {
        const auto* p = static_cast<const G::ResponseTriggerParams*>(params);
        return "Response " + nameOf(p->mConcept.constant()) + (p->mPreQueryCallback.mpfn ? " with the room facts" : "");
    }
    if (kind == "BB_CustomBuffEvent")
        return "BuffEvent " + nameOf(static_cast<const G::CustomBuffEventParams*>(params)->mEvent);
    // Blocks without a branch above end here with their bare name: BB_ClearSelection, BB_Callback,
    // BB_ExpandDuration and BB_DestroyActor.
    return kind;
}

// The position in this array is the template argument of the recorder, and the name serves both
// for the registered hash and for describe. A new kind needs an entry here, and a branch in
// describe if its fields should be printed.
constexpr const char* kRecorded[] = {
    "BB_ApplyBuff",  "BB_SelectActorsFromFilter", "BB_ClearSelection",  "BB_Callback",       "BB_SetPlaqueTextOverlay",
    "BB_HidePlaque", "BB_Sound2D",                "BB_PlayPfx",         "BB_ResponseTrigger", "BB_CustomBuffEvent",
    "BB_ExpandDuration", "BB_DestroyActor"};

// A factory receives the parameters but not the name it was registered under. Making one function
// per index gives each plain function pointer its own name.
template <size_t I>
G::BuildingBlock* recordBlock(const void* params)
{
    G::BuildingBlock* block = G::makeBuffBlock<G::BuildingBlock>(nullptr);
    // Assignment replaces any line left under the same address, which matters when a new block is
    // placed where a destroyed one was.
    blockLines()[block] = describe(kRecorded[I], params);
    return block;
}

// The fold over the comma operator registers recordBlock<0>, recordBlock<1> and so on, one for
// each name in kRecorded.
template <size_t... I>
void registerRecorders(std::index_sequence<I...>)
{
    (G::registerBuildingBlock(hashFnv1a(kRecorded[I]), &recordBlock<I>), ...);
}

// Finds the trigger's class by trying the casts in turn. A class not listed prints as "?", so it
// shows in the dump instead of vanishing.
std::string trigger(G::ScriptTrigger* t)
{
    if (dynamic_cast<G::WhileActiveTrigger*>(t))
        return "while active";
    if (dynamic_cast<G::EveryFrameTrigger*>(t))
        return "every frame";
    if (dynamic_cast<G::OnApplyTrigger*>(t))
        return "on apply";
    if (auto* x = dynamic_cast<G::RepeatingTimerTrigger*>(t))
        return "every " + floatText(x->mInterval) + " s mode " + std::to_string(x->mMode);
    if (auto* x = dynamic_cast<G::CustomEventTrigger*>(t))
        return "on " + nameOf(x->mEventHash);
    return "?";
}

// Follows the list in order and calls itself for the two branches of an If, four spaces deeper
// each time.
void dumpBlocks(std::ostream& out, const G::BuildingBlockList& list, const std::string& indent)
{
    for (G::BuildingBlock* b = list.mpFirst; b; b = b->mpNext) {
        if (auto* x = dynamic_cast<G::BB_If*>(b)) {
            out << indent << "If\n";
            // The label is printed for a filled branch only. The call after it needs no test,
            // since an empty list prints nothing.
            if (x->mParams.mThen.mpFirst)
                out << indent << "  then:\n";
            dumpBlocks(out, x->mParams.mThen, indent + "    ");
            if (x->mParams.mElse.mpFirst)
                out << indent << "  else:\n";
            dumpBlocks(out, x->mParams.mElse, indent + "    ");
            continue;
        }
        // A block that no recorder made has no line here and prints as "?".
        auto found = blockLines().find(b);
        out << indent << (found == blockLines().end() ? std::string("?") : found->second) << "\n";
    }
}

// Writes one bracketed head per operation with its triggers joined by " + ", such as "[on apply +
// every frame]", and its blocks below.
void dumpBuff(std::ostream& out, const G::CBuff* buff)
{
    for (G::BuffScript* script = buff->mpFirstOperation; script; script = script->mpNext) {
        std::string when;
        for (G::ScriptTrigger* t = script->mpFirstTrigger; t; t = t->mpNext)
            when += (when.empty() ? "" : " + ") + trigger(t);
        out << "  [" << when << "]\n";
        dumpBlocks(out, script->mBlocks, "    ");
    }
}

Kiv::Testing::TestActor portalActor()
{
    Kiv::Testing::TestActor actor;
    // The same name is passed to spawn in build, which is how the test gets this actor.
    actor.name = "Portal";
    return actor;
}

class PortalBuildDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // setInt writes to the memory of the live level, so a level has to exist before the first
        // case.
        mpLevel = G::spawnComponent(G::CLevel::sTypeIndex, nullptr);
        ASSERT_NE(mpLevel, nullptr);
        mModeBytes.assign(GameModeLayout::kSize, 0);
        mpMode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        ASSERT_NE(mpMode, nullptr);
        // The definition is given a pointer into mModeBytes. setKind changes the bytes in place;
        // resizing the vector would move them away from that pointer.
        mpMode->mMode = GameModeDefinition(mModeBytes.data());
        // The blocks record what they were given and do nothing.
        G::clearBuildingBlockFactories();
        registerRecorders(std::make_index_sequence<std::size(kRecorded)>());
        // The real factory fills mThen and mElse, which dumpBlocks needs to reach the blocks
        // inside.
        G::registerBuildingBlock(G::BB_If::kHash, &G::makeBuffBlock<G::BB_If, G::IfParams>);
        blockLines().clear();
    }
    // The blocks named by these keys go away with the world, so the lines must not reach the next
    // test.
    void TearDown() override { blockLines().clear(); }

    static void setInt(uint32_t key, int32_t value)
    {
        G::BehaviorMemory* memory = G::CLevel::findLiveMemory();
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory->find(key, true), &value, sizeof value);
    }
    void setKind(int32_t kind) { Kiv::Base::writeU32(mModeBytes.data() + GameModeLayout::kModeKind, uint32_t(kind)); }

    // Builds the buff on a fresh actor and prints it.
    std::string build(const char* buffName, int32_t type, int32_t shimmering, float guidance)
    {
        // A new actor for each case, so buffs from an earlier one cannot mix into the dump.
        G::CActor* actor = mWorld.spawn("Portal", {0.0f, 0.0f, 0.0f}, 0);
        if (!actor)
            return "no actor\n";
        // The actor is both references of the action. The last three arguments carry the case: the
        // guidance flag, the portal type and the shimmering type.
        G::ActionApplyBuff apply(G::ActorReference{actor}, G::ActorReference{actor}, hashFnv1a(buffName), 0, 0, 0, 0,
                                 -1.0f, 1, 0.0f, 0.0f, guidance, type, shimmering);
        apply.execute(false);
        std::ostringstream out;
        const G::CBuff* buff = Testing::LifeCycleWorld::buffOf(actor, buffName);
        if (buff)
            dumpBuff(out, buff);
        else
            out << "  not applied\n";
        // Only now may the actor go, since dumpBuff walks the live buff. The frame after it lets
        // the world process the removal before the next case.
        G::ActionActorDestroy(G::getWorldId(actor), false).execute(false);
        mWorld.frame();
        return out.str();
    }

    Testing::LifeCycleWorld mWorld{{portalActor()}, {"Buff_Rogue_Portal_Exit", "Buff_Rogue_Pseudo_Portal"}};
    G::Component* mpLevel = nullptr;
    CGameMode* mpMode = nullptr;
    std::vector<uint8_t> mModeBytes;
};

// The path lies in the source tree, so a rewrite updates the very file that later runs compare
// with.
std::string goldenPath() { return Kiv::Testing::sourcePath("Common/Tests/PortalBuilds.golden"); }

// Dumps 35 cases into one text: 2 room types x 13 portal types = 26, then 1 with another
// shimmering type, 3 by room id, 1 with guidance and 4 pseudo portals.
TEST_F(PortalBuildDump, EveryPortalKindMatchesTheGoldenDump)
{
    struct Case {
        const char* buff;
        int32_t type;
        int32_t shimmering;
        int32_t roomType;
        int32_t kind;
        int32_t roomId;
        float guidance;
    };
    std::vector<Case> cases;
    for (int32_t roomType : {0, 4})
        for (int32_t type : {2, 3, 4, 5, 6, 12, 13, 18, 19, 20, 21, 25, 99})
            cases.push_back({"Buff_Rogue_Portal_Exit", type, 3, roomType, 0, -1, 0.0f});
    cases.push_back({"Buff_Rogue_Portal_Exit", 5, 25, 0, 0, -1, 0.0f});
    for (int32_t roomId : {4, 9, 10})
        cases.push_back({"Buff_Rogue_Portal_Exit", 6, 0, 0, 1, roomId, 0.0f});
    cases.push_back({"Buff_Rogue_Portal_Exit", 2, 0, 0, 0, -1, 1.0f});
    for (int32_t type : {2, 6, 13, 22})
        cases.push_back({"Buff_Rogue_Pseudo_Portal", type, 0, 0, 0, -1, 0.0f});

    std::ostringstream out;
    out << "# Built portal buffs: per case the buff, portal type t, shimmering type s,\n"
           "# room type, game-mode kind and room id, guidance flag; then each\n"
           "# operation's triggers in brackets and its blocks, the branches of an If\n"
           "# under it; last the modifier value the portal leaves and the event its\n"
           "# selection sends. Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (const Case& c : cases) {
        // All three values are written for every case, before the buff is built, so nothing is
        // left over from the case before.
        setInt(kRogueVar_RoomType, c.roomType);
        setInt(kRogueVar_RoomId, c.roomId);
        setKind(c.kind);
        out << "== " << c.buff << " t " << c.type << " s " << c.shimmering << " room type " << c.roomType << " kind "
            << c.kind << " room id " << c.roomId << " guidance " << c.guidance << "\n"
            << build(c.buff, c.type, c.shimmering, c.guidance);
        out << "  modifier " << nameOf(RoguePortals::portalModifier(c.type, c.shimmering)) << " selection "
            << nameOf(c.type == RoguePortals::kPortalShimmering ? RoguePortals::shimmeringSelectionEvent(c.shimmering)
                                                                 : 0u)
            << "\n";
    }
    // Only the variable's presence counts, not its value, so even 0 triggers a rewrite. The test
    // then returns without comparing anything.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(goldenPath()) << out.str();
        return;
    }
    // If the file cannot be opened the golden text stays empty. The dump has at least its header,
    // so the comparison fails.
    std::ifstream in(goldenPath());
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

} // namespace
} // namespace Kiv::Solvane
