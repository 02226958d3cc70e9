// The station buffs: their builds printed and compared with a golden file
// (KIV_WRITE_GOLDEN=1 writes it anew), and their markers on a headless
// level with the game's real blocks: who sees the artifact and fortune
// stations, the artifact marker swap and clean-up, and the swap station's
// renewed marker.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/StationEffects.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/DumpValues.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/ContentWorld.h"
#include "Testing/LogCapture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// Applies the station buffs to actors on a headless level and checks them in two ways. The golden
// test replaces the block factories with recorders that store a line of text per block, then walks
// each buff's operations and prints their triggers and block trees. The other tests keep the real
// blocks: they set what the conditions read, such as the local hero, the room, a saved bit, the
// authority or the player count, run world frames or raise an event, and look at which markers the
// station holds. Much of that state lives outside the fixture, so it is put back afterwards.
const char* const kNames[] = {
    "Buff_DragonStation_CallAttention", "Buff_DreamerStation_CallAttention", "Buff_ArtifactStation_CallAttention",
    "Buff_Radar_ArtifactStation", "Buff_Radar_ArtifactStation_NewArtifact", "Buff_Radar_DreamerStation",
    "Buff_Radar_SwapCharStation", "Buff_PermaUpgradeActor_Fortune_Effect_Icon",
    "Buff_PermaUpgradeActor_Artifact_Effect_Icon", "Buff_PermaUpgradeActor_Combat_Effect",
    "Buff_LifetimeStats_Station_Effect", "Buff_Shop_Effect", "Buff_PermaUpgradeActor_Vonnels_Effect",
    "Buff_SwapVonnel_Station_Effect", "Buff_PermaUpgradeActor_Fortune_Effect", "Buff_PermaUpgradeActor_Artifact_Effect",
};

// Turns a hash back into text by hashing each known name until one matches. An unknown hash prints
// as eight hex digits, 0x1f as "0000001f", so a dump never hides it.
std::string nameOf(uint32_t hash)
{
    for (const char* name : kNames)
        if (hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The blocks made while a dump builds, each with its line.
std::map<const void*, std::string>& lines()
{
    // Keyed by block address. The entries are dropped with each fixture, since a later block may
    // be given the same address.
    static std::map<const void*, std::string> made;
    return made;
}

// The name alone decides what the untyped pointer is cast to, so name and parameters must belong
// together. Whatever is not one of the three names tested first is read as IfParams; a new
// recorded block needs its own branch before that.
std::string describe(const std::string& name, const void* params)
{
    if (name == "BB_PlayPfx") {
        const auto& p = *static_cast<const G::PfxParams*>(params);
        char text[160];
        // Only numbers go through the fixed buffer; the path is joined on as a string, so a long
        // one is not cut off.
        std::snprintf(text, sizeof text, " attach %u killAtEnd %d colour %u %u %u alpha %s radius %s", p.attachMode(),
                      (p.mFlags & G::kPfxKillAtEnd) ? 1 : 0, p.mColor[0], p.mColor[1], p.mColor[2],
                      floatText(p.mAlpha).c_str(), floatText(p.mRadius).c_str());
        // A null path prints as "-", since a null pointer must not be added to a string.
        std::string out = std::string("Pfx(") + (p.mpPath ? p.mpPath : "-") + text;
        // Slots without a name are left out, so the dump shows just the parameters a block really
        // sets.
        for (int i = 0; i < 3; ++i)
            if (p.mpFloatParameterNames[i])
                out += std::string(" ") + p.mpFloatParameterNames[i] + " " + floatText(p.mFloatParameters[i]);
        return out + ")";
    }
    if (name == "BB_ApplyBuff") {
        // The buff and the stacks are read as constants, because there is no running context here
        // to evaluate them in.
        const auto& p = *static_cast<const G::ApplyBuffParams*>(params);
        return "Apply(" + nameOf(p.mBuff.constant()) + " target " + std::to_string(p.mTarget) + " d " +
               floatText(p.mDuration) + " scale " + floatText(p.mDurationScale) + " stacks " +
               std::to_string(int32_t(p.mStacks.constant())) + ")";
    }
    if (name == "BB_CancelBuff") {
        const auto& p = *static_cast<const G::CancelBuffParams*>(params);
        return "Cancel(" + nameOf(p.mBuff) + " mode " + std::to_string(p.mMode) + " target " +
               std::to_string(p.mTarget) + ")";
    }
    const auto& p = *static_cast<const G::IfParams*>(params);
    // Stays "?" for a null condition, an unlisted function or another condition type, so such a
    // block still shows in the dump.
    std::string test = "?";
    if (const auto* f = dynamic_cast<const FunctionCondition*>(p.mpCondition)) {
        // A function pointer carries no name at run time, so it is compared with the functions
        // listed here. A new station condition needs a row, or it prints as "?".
        const struct {
            FunctionCondition::BuffTest fn;
            const char* name;
        } known[] = {{&StationEffects::artifactStationVisible, "ArtifactStationVisible"},
                     {&StationEffects::artifactStationHasNewArtifact, "ArtifactStationHasNewArtifact"},
                     {&StationEffects::fortuneStationVisible, "FortuneStationVisible"},
                     {&StationEffects::carriesArtifactRadar, "BearerHas Buff_Radar_ArtifactStation"},
                     {&StationEffects::carriesNewArtifactRadar, "BearerHas Buff_Radar_ArtifactStation_NewArtifact"}};
        for (const auto& k : known)
            if (k.fn == f->mpfnBuff)
                test = k.name;
    } else if (const auto* c = dynamic_cast<const G::CompareCondition*>(p.mpCondition)) {
        char text[96];
        std::snprintf(text, sizeof text, "var %08x scope %u op %u %d", c->mValue.variableHash(),
                      c->mValue.variableScope(), c->mOp, int32_t(c->mReference.constant()));
        test = text;
    }
    return "If(" + test + ")";
}

// The registry takes a plain function that receives only the parameters, so the block's name has
// to come in as a template argument; each name yields its own factory.
template <const char* const* Name>
G::BuildingBlock* record(const void* params)
{
    const std::string name = *Name;
    // Only BB_If is built as its real type, because dumpList has to descend into its branches. The
    // others become plain blocks that serve as keys for their text.
    G::BuildingBlock* block = name == "BB_If" ? G::makeBuffBlock<G::BB_If, G::IfParams>(params)
                                              : G::makeBuffBlock<G::BuildingBlock>(nullptr);
    // Described right away, while the parameters are at hand: the plain blocks are made with null
    // and keep none of them.
    lines()[block] = describe(name, params);
    return block;
}

// Named objects because record<> takes their address; a string literal can't be a template
// argument.
constexpr const char* kPfx = "BB_PlayPfx";
constexpr const char* kApply = "BB_ApplyBuff";
constexpr const char* kCancel = "BB_CancelBuff";
constexpr const char* kIf = "BB_If";

// Prints a block list in order and calls itself for the branches of an if. Each depth is two
// spaces, so at depth 2 a block starts after 4 spaces, its "then" after 5 and the blocks inside
// after 6.
void dumpList(std::ostringstream& out, const G::BuildingBlockList& list, int depth)
{
    for (const G::BuildingBlock* block = list.mpFirst; block; block = block->mpNext) {
        // A block that did not come from a recorder has no line and prints "?".
        const auto found = lines().find(block);
        out << std::string(size_t(depth) * 2, ' ') << (found == lines().end() ? "?" : found->second) << "\n";
        if (const auto* branch = dynamic_cast<const G::BB_If*>(block)) {
            out << std::string(size_t(depth) * 2, ' ') << " then\n";
            dumpList(out, branch->mParams.mThen, depth + 1);
            // The "then" label is always printed, the "else" label only if that branch has blocks.
            if (branch->mParams.mElse.mpFirst) {
                out << std::string(size_t(depth) * 2, ' ') << " else\n";
                dumpList(out, branch->mParams.mElse, depth + 1);
            }
        }
    }
}

// Finds the trigger's type by trying casts in turn. A null or unlisted trigger fails them all and
// gives "?", so an operation without a trigger can be printed too.
std::string trigger(const G::ScriptTrigger* t)
{
    char text[64];
    if (const auto* repeat = dynamic_cast<const G::RepeatingTimerTrigger*>(t)) {
        std::snprintf(text, sizeof text, "Every(%s mode %u)", floatText(repeat->mInterval).c_str(), repeat->mMode);
        return text;
    }
    if (const auto* delay = dynamic_cast<const G::DelayedFireTrigger*>(t)) {
        std::snprintf(text, sizeof text, "After(%g)", double(delay->mDelay));
        return text;
    }
    if (const auto* custom = dynamic_cast<const G::CustomEventTrigger*>(t)) {
        // The trigger keeps only the hash of its event, so the known names are hashed and
        // compared.
        for (const char* event : {"ReloadArtifactStationRadar", "HomeLairUpgradeActorReload", "Debug_Add_ArtifactSample"})
            if (hashFnv1a(event) == custom->mEventHash)
                return std::string("On(") + event + ")";
        return "On(?)";
    }
    if (const auto* active = dynamic_cast<const G::WhileActiveTrigger*>(t))
        return active->mbRestartOnChange ? "Active(restart)" : "Active";
    return "?";
}

// Gives each test a level, descriptors for all names in kNames, the real buff blocks and one
// station actor, with the server flag on.
class StationEffectsTest : public ::testing::Test {
protected:
    StationEffectsTest()
    {
        mWorld.addLevel();
        std::vector<Kiv::Testing::TestBuff> descriptors;
        // apply() finds a buff only through its descriptor, so a buff that a test applies has to
        // be in kNames.
        for (const char* name : kNames)
            descriptors.push_back({name, 0, 1u, true});
        // Only an EXPECT is possible here: gtest's fatal assertions return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        // Cleared before the game's blocks go in, so that nothing registered earlier mixes with
        // them.
        Testing::clearRegistries();
        // Rows without a buff factory are passed over, as there is nothing to register for them.
        for (const GameBlockRow& row : gameBlockTable())
            if (row.mpBuff)
                G::registerBuildingBlock(row.mKey, row.mpBuff);
        // Linking comes before folding, so that the station definitions are there to be folded
        // when the buffs are applied.
        StationEffects::linkDefinitions();
        G::foldBuffDefinitions();
        mpStation = mWorld.addActor();
        // Needed before a buff is applied: with the flag off the swap station's buff builds no
        // operations at all.
        G::setServer(true);
    }
    ~StationEffectsTest() override
    {
        // The destructor body runs before mWorld is destroyed, so the slot lets go of the hero
        // while that actor still exists.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        G::setServer(false);
        GameStatics::chapterPlan().mRooms.clear();
        Testing::clearRegistries();
        lines().clear();
    }

    // Applies the buff through the actor's own buff set and returns the live instance, or null if
    // the descriptor is unknown or the set does not hold the buff afterwards. The actor must have
    // a buff set.
    G::CBuff* apply(G::CActor* actor, const char* name)
    {
        const auto* descriptor =
            static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        G::CBuffSet* set = G::findBuffSet(actor);
        G::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        bool created = false;
        set->applyBuff(created, args);
        const uint64_t id = set->getNetId(hashFnv1a(name));
        // An id of 0 means the set holds no such buff.
        return id ? set->findByNetId(id) : nullptr;
    }
    // Runs whole frames of a fixed step: 0.4 s at 0.05 s makes 8. The margin of 1e-4 absorbs the
    // rounding error that builds up in t, which could otherwise add a ninth frame.
    void frames(float seconds, float step = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            // Cut to whole milliseconds, 50 for the default step; a step under 0.001 s would
            // advance this clock by 0.
            const auto milliseconds = static_cast<uint64_t>(step * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, step, step);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }
    // Raises the event on the station only. The record is passed as an address inside an integer
    // and lives on this stack frame, so it is good only for the length of the call.
    void event(const char* name)
    {
        G::CustomEventRecord record;
        G::findBuffSet(mpStation)->raiseOnAll(hashFnv1a(name), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&record)));
    }
    // Looks at whatever mpStation points to now, so a test that puts a new station there asks
    // about the new one.
    bool has(const char* buff) { return G::getBuffStacks(mpStation, hashFnv1a(buff)) > 0; }
    // Adds a hero, puts it in local player slot 0 and writes the station level to its player info,
    // stored as a float. The slot keeps this hero until it is set again.
    G::CActor* localHero(int32_t stationLevel)
    {
        G::CActor* hero = mWorld.addActor();
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        CPlayerInfo* info = PlayerInfo::getOrCreate(hero);
        EXPECT_NE(info, nullptr);
        if (info)
            PlayerInfo::setInfoField(*info, 3, PlayerInfo::kStationLevelKey, static_cast<float>(stationLevel));
        return hero;
    }
    // The plan is replaced by this one room and the sequence index set to 0, so that the index
    // points at it. Both are needed to make it the current room.
    void inRoom(int32_t type)
    {
        PlannedRoom room;
        room.mRoomType = type;
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }
    // Sets or clears one bit of the saved narrative facts: fact 13 would be byte 1, mask 0x20. The
    // record is not part of the fixture, so a test that turns the fact on has to turn it off
    // again.
    static void setNewArtifactFact(bool on)
    {
        uint8_t& byte = GameStateRecord::instance()->mLifetime.mNarrative.mBits[StationEffects::kNewArtifactFact / 8];
        const auto bit = static_cast<uint8_t>(1u << (StationEffects::kNewArtifactFact % 8));
        byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpStation = nullptr;
};

TEST_F(StationEffectsTest, BuildsMatchTheGoldenDump)
{
    // Drops the real factories the constructor registered, so that the four recorders answer for
    // their names instead.
    Testing::clearRegistries();
    G::registerBuildingBlock(hashFnv1a(kPfx), &record<&kPfx>);
    G::registerBuildingBlock(hashFnv1a(kApply), &record<&kApply>);
    G::registerBuildingBlock(hashFnv1a(kCancel), &record<&kCancel>);
    G::registerBuildingBlock(hashFnv1a(kIf), &record<&kIf>);
    std::ostringstream out;
    // The nine effect buffs; the seven marker buffs of kNames are not dumped. The order here is
    // the order in the golden file, so moving a name changes the expected text.
    const char* const dumped[] = {
        "Buff_PermaUpgradeActor_Combat_Effect",  "Buff_PermaUpgradeActor_Fortune_Effect_Icon",
        "Buff_PermaUpgradeActor_Artifact_Effect_Icon", "Buff_LifetimeStats_Station_Effect",
        "Buff_Shop_Effect",                      "Buff_PermaUpgradeActor_Vonnels_Effect",
        "Buff_SwapVonnel_Station_Effect",        "Buff_PermaUpgradeActor_Fortune_Effect",
        "Buff_PermaUpgradeActor_Artifact_Effect",
    };
    for (const char* name : dumped) {
        // A new bearer for each buff keeps the operations of one from meeting those of another.
        G::CActor* bearer = mWorld.addActor();
        G::CBuff* buff = apply(bearer, name);
        ASSERT_NE(buff, nullptr) << name;
        out << name << "\n";
        for (const G::BuffScript* operation = buff->mpFirstOperation; operation; operation = operation->mpNext) {
            out << "  " << trigger(operation->mpFirstTrigger) << "\n";
            dumpList(out, operation->mBlocks, 2);
        }
    }
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/StationEffects.golden");
    // Any value of the variable counts, even 0 or an empty one. The temporary stream is closed at
    // the end of the statement, so the read below already sees the new text and a run that could
    // write the file compares equal.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << out.str();
    std::ifstream in(path);
    std::stringstream golden;
    // If the file can't be read this leaves the stream empty, and the comparison fails.
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

TEST_F(StationEffectsTest, TheArtifactStationShowsForTheStationLevelItsRoomNeeds)
{
    struct Case {
        const char* what;
        bool hero;
        int32_t level;
        int32_t roomType; // 4: a break room
        bool authority;
        bool shown;
    };
    // Level 1 is enough in the lair, but a break room needs level 2. The row without authority has
    // to stay last: the session it adds is not taken away and would be there for any row after it.
    const Case cases[] = {
        {"level 1 in the lair", true, 1, 1, true, true},
        {"level 1 in a break room", true, 1, 4, true, false},
        {"level 2 in a break room", true, 2, 4, true, true},
        {"level 0", true, 0, 1, true, false},
        {"no local hero", false, 0, 1, true, false},
        {"a server without authority", false, 0, 4, false, true},
    };
    for (const Case& c : cases) {
        mWorld.mbAuthority = c.authority;
        if (!c.authority && !mWorld.mpSession) {
            ASSERT_NE(mWorld.addSession(), nullptr);
        }
        // Clears the hero of the row before, which would otherwise still be found in the rows that
        // have none.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        if (c.hero)
            localHero(c.level);
        inRoom(c.roomType);
        // A new station per row; older ones may still hold markers, but has() no longer looks at
        // them.
        mpStation = mWorld.addActor();
        apply(mpStation, "Buff_PermaUpgradeActor_Artifact_Effect");
        // 8 frames, then 4 more below: 0.4 s is still short of the reveal and 0.6 s is past it.
        frames(0.4f);
        EXPECT_FALSE(has("Buff_PermaUpgradeActor_Artifact_Effect_Icon")) << c.what << ": not before half a second";
        frames(0.2f);
        EXPECT_EQ(has("Buff_PermaUpgradeActor_Artifact_Effect_Icon"), c.shown) << c.what;
        EXPECT_EQ(has("Buff_Radar_ArtifactStation"), c.shown) << c.what;
        EXPECT_FALSE(has("Buff_Radar_ArtifactStation_NewArtifact")) << c.what;
    }
}

TEST_F(StationEffectsTest, TheReloadSwapsTheArtifactMarkerAtOnceAndTheCleanUpOnlyRemoves)
{
    localHero(1);
    inRoom(1);
    apply(mpStation, "Buff_PermaUpgradeActor_Artifact_Effect");
    frames(0.6f);
    // The marker has to be there first, or its absence after the reload would prove nothing.
    ASSERT_TRUE(has("Buff_Radar_ArtifactStation"));

    setNewArtifactFact(true);
    // No frame runs between the event and the checks, so the swap has to happen while the event is
    // being raised.
    event("ReloadArtifactStationRadar");
    EXPECT_FALSE(has("Buff_Radar_ArtifactStation")) << "swapped at once";
    EXPECT_TRUE(has("Buff_Radar_ArtifactStation_NewArtifact"));

    setNewArtifactFact(false);
    // The fact is off again but no reload is raised, so only the timed clean-up can act in these
    // 11 frames.
    frames(0.55f);
    EXPECT_FALSE(has("Buff_Radar_ArtifactStation_NewArtifact")) << "the clean-up takes the wrong marker";
    EXPECT_FALSE(has("Buff_Radar_ArtifactStation")) << "and adds nothing";

    // The first pass starts with no marker at all and the second with the plain one, so the reload
    // is seen both adding a marker and swapping it, in both directions.
    for (const char* reload : {"HomeLairUpgradeActorReload", "Debug_Add_ArtifactSample"}) {
        setNewArtifactFact(true);
        event(reload);
        EXPECT_TRUE(has("Buff_Radar_ArtifactStation_NewArtifact")) << reload;
        setNewArtifactFact(false);
        event(reload);
        EXPECT_FALSE(has("Buff_Radar_ArtifactStation_NewArtifact")) << reload;
        EXPECT_TRUE(has("Buff_Radar_ArtifactStation")) << reload;
    }
    event("Some_Other_Event");
    EXPECT_TRUE(has("Buff_Radar_ArtifactStation"));
}

TEST_F(StationEffectsTest, TheFortuneStationShowsAfterASecondOrOnReloadWhenEarned)
{
    G::CActor* hero = localHero(0);
    apply(mpStation, "Buff_PermaUpgradeActor_Fortune_Effect");
    frames(1.1f);
    EXPECT_FALSE(has("Buff_Radar_DreamerStation")) << "a hero who may not earn light coins";
    EXPECT_FALSE(has("Buff_PermaUpgradeActor_Fortune_Effect_Icon"));

    CPlayerInfo* info = PlayerInfo::getOrCreate(hero);
    ASSERT_NE(info, nullptr);
    // Makes the hero eligible after the timed reveal has passed; the checks then follow the event
    // directly, without a frame between.
    info->mLifetimeStats.setValue(10, 0, 5.0f); // runs started
    event("HomeLairUpgradeActorReload");
    EXPECT_TRUE(has("Buff_Radar_DreamerStation"));
    EXPECT_TRUE(has("Buff_PermaUpgradeActor_Fortune_Effect_Icon"));
    EXPECT_TRUE(has("Buff_DreamerStation_CallAttention")) << "the icon brings its call-attention marker";

    mWorld.mbAuthority = false;
    ASSERT_NE(mWorld.addSession(), nullptr);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    // The old station already holds the marker, so a new one is needed to see it appear without a
    // hero.
    mpStation = mWorld.addActor();
    apply(mpStation, "Buff_PermaUpgradeActor_Fortune_Effect");
    frames(1.1f);
    EXPECT_TRUE(has("Buff_Radar_DreamerStation")) << "a server without authority always shows it";
}

// The fortune reveal looks for the local hero: where the stations serve
// one (the authority that plays) a missing hero is an inconsistency and says
// so; a dedicated server has none, and a device without the authority
// learns the stations before its hero comes: both show nothing, silently.
TEST_F(StationEffectsTest, TheFortuneRevealBeforeTheHerosArrivalReportsOnlyWhereAHeroIsServed)
{
    // Compared as a prefix below, so text that follows it in a message does not matter.
    const char* const kMissing = "[getLocalPlayerActor] Inconsistency. Actor is null. slot:0";
    const struct {
        const char* what;
        bool authority;
        bool client;
        size_t reports;
    } rows[] = {{"the authority that plays", true, true, 1},
                {"a dedicated server with the authority", true, false, 0},
                {"a client of the session", false, true, 0}};
    // The fixture's destructor resets the server flag but not the client flag, so this test has to
    // restore what it changes.
    const bool wasServer = G::isServer();
    const bool wasClient = G::isClient();
    ASSERT_NE(mWorld.addSession(), nullptr);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        G::setServer(row.authority);
        G::setClient(row.client);
        mWorld.mbAuthority = row.authority;
        // Makes sure the world's flag reaches the helper; otherwise a row could pass while testing
        // the wrong role.
        ASSERT_EQ(SessionHelpers::isAuthority(), row.authority);
        mpStation = mWorld.addActor();
        // Created anew for each row and after its set-up, so only messages from applying the buff
        // onward are counted.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        apply(mpStation, "Buff_PermaUpgradeActor_Fortune_Effect");
        frames(1.1f);
        EXPECT_FALSE(has("Buff_Radar_DreamerStation"));
        size_t reports = 0;
        for (const auto& message : log.messages())
            reports += message.text.rfind(kMissing, 0) == 0 ? 1 : 0;
        // An exact count: where a hero is served, the reveal may complain once in these 1.1 s, not
        // on every frame.
        EXPECT_EQ(reports, row.reports);
    }
    G::setServer(wasServer);
    G::setClient(wasClient);
}

TEST_F(StationEffectsTest, TheSwapStationRenewsItsMarkerOnlyOnAServerWithOnePlayer)
{
    // Must be off before apply(), since the buff's operations are built there.
    G::setServer(false);
    G::CBuff* client = apply(mWorld.addActor(), "Buff_SwapVonnel_Station_Effect");
    ASSERT_NE(client, nullptr);
    // The buff itself is still applied, which the assertion above shows; it just has no
    // operations.
    EXPECT_EQ(client->mpFirstOperation, nullptr) << "a pure client builds nothing";

    G::setServer(true);
    mWorld.setLevelInt(StationEffects::kActivePlayerCountKey, 1);
    apply(mpStation, "Buff_SwapVonnel_Station_Effect");
    // 5 frames, one short of the first renewal.
    frames(0.25f);
    EXPECT_FALSE(has("Buff_Radar_SwapCharStation")) << "first after 0.3 s";
    // Samples every 0.1 s from 0.35 s to 0.85 s. Each sample must find the marker, so it has to be
    // renewed before the last one runs out.
    for (int i = 0; i < 6; ++i) {
        frames(0.1f);
        EXPECT_TRUE(has("Buff_Radar_SwapCharStation")) << "no gap at step " << i;
    }
    // The count changes while the buff is running, so it has to be read again at each renewal and
    // not just when the buff is built.
    mWorld.setLevelInt(StationEffects::kActivePlayerCountKey, 2);
    frames(0.55f);
    EXPECT_FALSE(has("Buff_Radar_SwapCharStation")) << "gone within 0.5 s of a second player";
}

} // namespace
} // namespace Kiv::Solvane
