// The behaviour-tree leaf tasks: targeting and memory tasks, points of
// interest, moves, turning, abilities, buffs, level events and variables,
// in small scenes of standard actors.
#include "KivGameplay/Common/Behavior/AbilityNodes.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/MemoryNodes.h"
#include "KivGameplay/Common/Behavior/MoveNodes.h"
#include "KivGameplay/Common/Behavior/PointNodes.h"
#include "KivGameplay/Common/Behavior/TargetingNodes.h"
#include "KivGameplay/Common/Behavior/VariableNodes.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Tests/BuffTestSupport.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Gameplay::TestSupport::parameterBits;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using S = BehaviorStatus;

// The world-flag bits unit() turns on for each actor it spawns. Bit 17 matters to moves as well:
// the "not movable" case clears it, and a move request is then no longer sent.
constexpr uint64_t kPerceivable = (1ull << 0) | (1ull << 5) | (1ull << 17);
// One spelling serves the definition link, the name string inside the blob and the hash used by
// markOn(), so all three follow a change made here. With its terminator it takes 19 bytes of the
// blob, which has room for 24 from offset 40 up to 64.
constexpr const char* kMarkBuff = "BehaviorTasks_Mark";

// Lives longer than a single test, so the fixture's constructor empties it. An empty list shows
// that no mark was built since then, even on an actor the test does not look at.
std::vector<CBuff*> gMarksBuilt;
void buildMark(CBuff* buff) { gMarksBuilt.push_back(buff); }
// Constructed during static initialisation, so the link exists before a test calls
// foldBuffDefinitions().
BuffDefinitionLink gMark(kMarkBuff, &buildMark);

// The "*AllBuffs*" list with one record: the mark, up to 5 stacks.
std::string markDescriptorBlob()
{
    // The image is laid out by hand: the record at 0, the name at 40, the pointer list at 72. The
    // first 64 bytes cover the record and the name; the rest is added after both are written.
    std::string image(64, '\0');
    const uint32_t record = 0;
    const uint32_t name = 40;
    const uint32_t maxStacks = 5;
    // The stack limit sits 12 bytes into the record. This offset and the pointer slot at offset 0
    // have to match the record layout the pool reads.
    std::memcpy(&image[record + 12], &maxStacks, sizeof(maxStacks));
    // The extra byte copies the terminating zero along with the name.
    std::memcpy(&image[name], kMarkBuff, std::strlen(kMarkBuff) + 1);
    // Growing from 64 to 88 bytes makes room for two 8-byte slots: the one at 72 is patched below
    // to the record, the one at 80 stays zero.
    image.resize(88, '\0');
    const uint32_t list = 72;
    Kiv::Testing::BlobWriter writer;
    writer.addImage(image);
    // Each pair is a slot offset and the offset it shall point to: the record's first field to the
    // name at 40, and the list's first slot to the record at 0. Moving a piece of the image means
    // changing these pairs too.
    writer.addPatches({{record, name}, {list, record}});
    writer.addSymbol(list, Kiv::Testing::BlobWriter::typeHash("Buff**"), "*AllBuffs*");
    return writer.bytes();
}

std::vector<Kiv::Testing::TestActor> definitions()
{
    // The name is what unit() spawns by, and the same word names the attribute layout in
    // HealthSchema. The ability is the one AbilityTest looks up by the hash of "Strike".
    Kiv::Testing::TestActor unit;
    unit.name = "Unit";
    unit.abilities = {{"Strike", ""}};
    return {unit};
}

// The gameplay components include the level logic.
void registerWithLevelLogic(ComponentRegistry& registry) { registerGameplayComponents(registry); }

// Health (attribute 0) and maximum health (attribute 1) for every unit.
class HealthSchema {
public:
    // Installs a schema that unit() later fetches through AttributeSchema::get(), so an instance
    // has to exist before the first unit is made and for as long as units use it.
    HealthSchema()
    {
        AttributeSchema* schema = AttributeSchema::create();
        // The returned index is how the definitions refer to their aggregator; both records below
        // pass it on.
        const uint32_t copy = schema->addAggregator(new CopyAggregator());
        AttributeDefinition records[2];
        AttributeDefinition::init(records[0], 0, copy, 0, "Health", 100.0f, 0.0f, 1000.0f);
        // unit() overwrites only attribute 0, so the maximum stays 100 unless a test changes it. A
        // unit made with health 30 therefore has a health fraction of 0.3.
        AttributeDefinition::init(records[1], 1, copy, 0, "MaxHealth", 100.0f, 0.0f, 1000.0f);
        schema->addDefinitions(records, 2);
        const uint8_t ids[] = {0, 1};
        // The layout name must equal the one given to mAttributes.init() in unit(), and the ids
        // must be those of the two records above.
        schema->defineLayout("Unit", ids, 2);
    }
    // The schema is shared state and not a member, so it has to be taken down here before the next
    // test's fixture creates its own.
    ~HealthSchema() { AttributeSchema::destroy(); }
};

// Messages seen by the probe handler: (hash, receiver, owner, name).
struct SeenMessage {
    uint32_t mHash;
    Component* mpReceiver;
    CActor* mpOwner;
    // Kept as the pointer the message carried, not as a copy, so the characters must outlive the
    // record. The hunt test passes a string literal.
    const char* mpName;
};
// Appended to by probeLocatorMessage() in the order the messages arrive, and emptied by the
// fixture's constructor. Tests check both the count and the order.
std::vector<SeenMessage> gMessages;

// Stands in for a message handler. The variable arguments carry no type information, so they must
// be read in exactly the order and types the sender passes: first the owner, then the locator
// name.
void probeLocatorMessage(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    CActor* owner = va_arg(arguments, CActor*);
    const char* name = va_arg(arguments, const char*);
    va_end(arguments);
    gMessages.push_back({hash, component, owner, name});
}

// One entry for each move message handled, holding its destination. The tests compare its size
// before and after a tick to see whether that tick asked for a path.
std::vector<Vector3> gMoveGoals;

// Lets a type of the running world receive a message.
void listenOn(uint32_t typeIndex, uint32_t hash, MessageHandler handler)
{
    // Looks the type up in the running world, so the scene has to be loaded first. The handler is
    // set on the type, not on one component, and so applies to all components of that type.
    ComponentType* type = getComponentType(typeIndex);
    // A fatal assertion returns from the enclosing function, which must return void for this to
    // compile. It leaves this helper only; the calling test goes on.
    ASSERT_NE(type, nullptr);
    // A handler the type registered for the hash gives way to the probe.
    for (uint32_t i = 0; i < type->mMessageHandlerCount; ++i) {
        // Replacing the entry in place keeps one handler per hash. Appending a second entry for
        // the same hash would leave it to the dispatch which of the two is called.
        if (type->mMessageHandlers[i].mHash == hash) {
            type->mMessageHandlers[i].mpHandler = handler;
            return;
        }
    }
    type->mMessageHandlers[type->mMessageHandlerCount++] = {hash, handler};
}

// (component, hash, start pointer, destination pointer, move sequence)
void recordMoveTo(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    // The start position is read and dropped because variable arguments can be reached only in
    // order. The trailing move sequence can be left unread.
    va_arg(arguments, const Vector3*);
    const Vector3* destination = va_arg(arguments, const Vector3*);
    va_end(arguments);
    // Stores the vector itself, so the record does not depend on how long the sender's pointer
    // stays valid.
    gMoveGoals.push_back(*destination);
}

// The common scene. A test makes its actors with unit(), ties one of them to the context with
// bind(), adds nodes with make() and ticks one node at a time with run(). The tree is never ticked
// as a whole, so a result belongs to the single node under test.
class TaskTest : public ::testing::Test {
protected:
    TaskTest() : mScene(definitions(), &registerWithLevelLogic)
    {
        // These lists are globals filled by plain function callbacks, so entries of an earlier
        // test would still be there without this.
        gMessages.clear();
        gMoveGoals.clear();
        gMarksBuilt.clear();
    }

    // A fatal failure in SetUp() keeps the test body from running, so no test works on a scene
    // that failed to load.
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }

    // A perceivable unit of the team with the given health (of 100).
    CActor* unit(const Vector3& position, uint8_t team, float health = 100.0f,
                 const Vector3& facing = {1.0f, 0.0f, 0.0f})
    {
        // The spawned actor comes with child components the tests rely on, among them its
        // attribute, buff and ability sets, which they fetch with findChild().
        CActor* actor = mScene.spawnStandard("Unit", position, facing);
        EXPECT_NE(actor, nullptr);
        // EXPECT_NE only records the failure, so the null case still has to leave before the actor
        // is used.
        if (!actor)
            return nullptr;
        actor->mTeam = team;
        changeWorldFlags(actor, kPerceivable, true);
        if (auto* attributes = findChild<CAttributeSet>(actor)) {
            // init() gives the set its attributes from the schema, so it has to come before
            // setBase(), which addresses one of them by id.
            attributes->mAttributes.init(AttributeSchema::get(), "Unit");
            attributes->mAttributes.setBase(0, health);
        }
        return actor;
    }
    void bind(CActor* owner)
    {
        // Owner, context and tree are linked both ways: the context knows the tree and the tree
        // its context. It may be called again with another owner, as the team-rule test does for
        // each case.
        mpOwner = owner;
        mContext.bind(owner, &mTree);
        mTree.mpContext = &mContext;
    }
    // A node of the fixture's tree, held under its (never evaluated) root so
    // that it is destroyed with the tree.
    template <class T, class... Args>
    T* make(Args&&... args)
    {
        // The root is made on first use. It serves as an owner for the nodes; run() ticks a node
        // directly, so the sequence's own rules never come into play.
        if (!mTree.mpRoot)
            mTree.mpRoot = mTree.createNode<SequenceNode>();
        // The pointer handed back is not owned by the caller. The node stays usable until the tree
        // goes, including nodes left over from earlier cases of a loop.
        T* node = mTree.createNode<T>(std::forward<Args>(args)...);
        mTree.mpRoot->appendChild(node);
        return node;
    }
    // One tick of the node; with begin, the context's evaluation starts
    // first (target and point of interest cleared, actors perceived).
    S run(BehaviorTreeNode* node, bool begin = true)
    {
        // Starting a tick clears the target and the point of interest. A test that has set either
        // by hand must therefore pass false, or the node will find nothing. Passing false also
        // keeps the list of perceived actors as it was.
        if (begin)
            mContext.beginTick();
        // tick() reports a leaf through this reference. The tests look at the status alone and
        // drop it.
        BehaviorTreeNode* leaf = nullptr;
        return node->tick(mContext, leaf);
    }
    // Gives null both when no target is set and when the captured actor has since been freed.
    CActor* target() { return mContext.mTarget.resolve(); }
    static TypedValue32 f(float value) { return makeFloatValue(value); }
    // The perceived actors in the order the context saw them.
    std::vector<CActor*> perceived()
    {
        // Begins a tick of its own, so a target or point of interest set before the call is lost.
        mContext.beginTick();
        std::vector<CActor*> actors;
        for (ActorSnapshot& snapshot : mContext.mPerceived)
            actors.push_back(snapshot.resolve());
        return actors;
    }
    static void place(CActor* actor, const Vector3& position)
    {
        // Also turns the actor to face +x, whichever way it faced before.
        actor->setTransformFromFacing(position, {1.0f, 0.0f, 0.0f});
    }

    // Members are built in this order and destroyed in reverse. The schema must exist before the
    // scene's actors use it and must outlast them, and the context and tree go while the scene
    // still stands. Reordering these lines breaks that.
    HealthSchema mSchema;
    Kiv::Testing::ActorScene mScene;
    BehaviorTree mTree;
    BehaviorTreeContext mContext;
    CActor* mpOwner = nullptr;
};

// ---------------------------------------------------------------- target selection

TEST_F(TaskTest, SelectingEnemiesPicksTheNearestAndTheEarlierOnATie)
{
    // The ally at 1 and the team-0 unit at 0.5 are nearer than any enemy, so choosing one of the
    // enemies at 2 shows that the team rule is applied before distance is compared. The unit at
    // 3.6 lies just past the radius of 3.5.
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    unit({1.0f, 0, 0}, 1);             // ally
    unit({0.5f, 0, 0}, 0);             // team 0
    CActor* tiedA = unit({0, 0, 2.0f}, 2);
    CActor* tiedB = unit({0, 0, -2.0f}, 3);
    unit({3.0f, 0, 0}, 2);             // farther enemy
    unit({3.6f, 0, 0}, 2);             // outside 3.5
    auto* select = make<SelectTargetNode>();
    select->setRadius(f(3.5f))->setEnemies(true, false);

    // Which of the two tied enemies is seen first is read from the context and not assumed from
    // the order of spawning.
    const std::vector<CActor*> order = perceived();
    const auto a = std::find(order.begin(), order.end(), tiedA);
    const auto b = std::find(order.begin(), order.end(), tiedB);
    CActor* earlier = a < b ? tiedA : tiedB;
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), earlier);
    // The target is held as a snapshot: besides the actor it keeps the position at the time of
    // capture. The two candidates differ in z, 2 against -2, so z tells them apart.
    EXPECT_EQ(mContext.mTarget.mPosition.z, earlier->getPosition().z);
    EXPECT_EQ(mContext.mPointOfInterest.x, 0.0f); // not asked to set it

    select->setPointOfInterest();
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(mContext.mPointOfInterest.z, earlier->getPosition().z);
}

// Each case puts one candidate of team 0, 1 and 2 around a fresh owner, picks at random many times
// and collects the teams that were ever chosen. The set has to match exactly, so a team missing
// and a team too many both fail.
TEST_F(TaskTest, TeamRulesDecideWhoMayBeSelected)
{
    struct Case {
        const char* name;
        uint8_t ownerTeam;
        // The first two flags go to setEnemies(), the next two to setAllies(), and the last
        // straight into mbIncludeTeamZero.
        bool enemies, teamZeroWhenTeamed, allies, alliesTeamZero, teamZero;
        std::vector<uint8_t> expected; // teams of the candidates chosen from 0, 1, 2
    };
    const Case cases[] = {
        {"enemies", 1, true, false, false, false, false, {2}},
        {"enemies and team 0 when teamed", 1, true, true, false, false, false, {0, 2}},
        {"allies", 1, false, false, true, false, false, {1}},
        {"enemies and team 0", 1, true, false, false, false, true, {0, 2}},
        // Team 0 and team 1 are both valid teams: to a teamed owner team 0 is
        // an enemy too.
        {"team 0 without enemies", 1, false, false, false, false, true, {}},
        {"allies of team 0 with team 0", 0, false, false, true, true, false, {0}},
        {"allies of team 0 without team 0", 0, false, false, true, false, false, {}},
        {"nobody", 1, false, false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        CActor* owner = unit({0, 0, 0}, c.ownerTeam);
        bind(owner);
        CActor* candidates[3];
        // Team 0 stands at distance 1, team 1 at 2 and team 2 at 3. Random picking is used below
        // because nearest-first would hide the farther teams.
        for (uint8_t team = 0; team < 3; ++team)
            candidates[team] = unit({0, 0, 1.0f + team}, team);
        auto* select = make<SelectTargetNode>();
        select->setEnemies(c.enemies, c.teamZeroWhenTeamed)->setAllies(c.allies, c.alliesTeamZero);
        select->mbIncludeTeamZero = c.teamZero ? 1 : 0;
        select->pickRandom();
        std::set<uint8_t> chosen;
        // Fixed seeds make a run repeatable. With 39 draws among at most two allowed teams here,
        // each is expected to turn up. A failed run adds nothing, so an empty expected set means
        // that no run succeeded.
        for (int seed = 1; seed < 40; ++seed) {
            std::srand(seed);
            if (run(select) == S::Success)
                chosen.insert(static_cast<uint8_t>(target()->getTeam()));
        }
        EXPECT_EQ(chosen, std::set<uint8_t>(c.expected.begin(), c.expected.end())) << c.name;
        // The actors of a case must be gone before the next one, or the new owner would perceive
        // them and their teams would leak into its result.
        freeComponentNow(owner);
        for (CActor* candidate : candidates)
            freeComponentNow(candidate);
    }
}

// The enemy stands at 5. The plain radius of 3 misses it and the extended radius of 6 reaches it,
// while a minimum distance of 5.5 shuts it out again although it is still within the extended
// radius.
TEST_F(TaskTest, AnExtendedRadiusReachesFartherAndAPlainRadiusRefuses)
{
    bind(unit({0, 0, 0}, 1));
    CActor* far = unit({5.0f, 0, 0}, 2);
    auto* select = make<SelectTargetNode>();
    select->setRadius(f(3.0f))->setEnemies(true, false);
    EXPECT_EQ(run(select), S::Failure);
    // The failed run leaves no target behind; run() cleared it and the node set none.
    EXPECT_EQ(target(), nullptr);
    select->setExtendedRadius(f(6.0f));
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), far);
    select->setMinDistance(f(5.5f));
    EXPECT_EQ(run(select), S::Failure);
}

// The result depends on the order in which candidates are perceived, not on distance alone. The
// test therefore learns the order first and then places the actors by it.
TEST_F(TaskTest, PreferFarthestPicksTheFarthestOrWithinTheRadiusWhatItSawFirst)
{
    bind(unit({0, 0, 0}, 1));
    unit({1, 0, 0}, 2);
    unit({2, 0, 0}, 2);
    unit({3, 0, 0}, 2);
    // The next three placements rest on the perceived order staying the same when the actors move,
    // since each run() perceives them afresh.
    const std::vector<CActor*> order = perceived();
    ASSERT_EQ(order.size(), 3u);
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false)->preferFarthest();

    // In perception order at 2, 2.5 and 5.
    place(order[0], {2.0f, 0, 0});
    place(order[1], {2.5f, 0, 0});
    place(order[2], {5.0f, 0, 0});
    EXPECT_EQ(run(select), S::Success);
    // Without a radius the farthest of 2, 2.5 and 5 wins outright.
    EXPECT_EQ(target(), order[2]);
    // With an extended radius, the second search stops following once a
    // candidate beyond the plain radius was seen.
    select->setRadius(f(3.0f))->setExtendedRadius(f(6.0f));
    // The candidates at 2 and 2.5 are within 3, and the one at 5 comes last in the order. By the
    // time it ends the search, 2.5 is the farthest one kept, although 5 would be within the
    // extended 6.
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), order[1]);
    // Beyond the radius first: the second search never starts.
    place(order[0], {5.5f, 0, 0});
    EXPECT_EQ(run(select), S::Success);
    // The candidate at 5.5 is beyond the plain radius and is seen first, so it is taken as it
    // stands, within the extended radius of 6.
    EXPECT_EQ(target(), order[0]);
}

// Over 59 seeds each of the three enemies has to be chosen at least once, and nobody else.
TEST_F(TaskTest, PickingAtRandomCanChooseEachCandidate)
{
    bind(unit({0, 0, 0}, 1));
    std::set<CActor*> expected{unit({1, 0, 0}, 2), unit({2, 0, 0}, 2), unit({3, 0, 0}, 2)};
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false)->pickRandom();
    std::set<CActor*> chosen;
    for (int seed = 1; seed < 60; ++seed) {
        std::srand(seed);
        // Must be the fatal kind of check: after a failure target() would be null and would be
        // added to the set.
        ASSERT_EQ(run(select), S::Success);
        chosen.insert(target());
    }
    EXPECT_EQ(chosen, expected);
    // The nearest enemy is at 1, so a radius of 0.5 leaves no candidates and random picking fails
    // like the other ways of choosing.
    select->setRadius(f(0.5f));
    EXPECT_EQ(run(select), S::Failure);
}

// Sight is decided by channel: the owner's visibility component names its group, here 3, and a
// candidate's component says which groups see it. The enemy starts out unseen by group 3.
TEST_F(TaskTest, VisibilityRulesOfSelection)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    auto* own = static_cast<CVisibility*>(createComponent(owner, CVisibility::sTypeIndex));
    own->mGroupIndex = 3;
    CActor* unseen = unit({1, 0, 0}, 2);
    auto* hidden = static_cast<CVisibility*>(createComponent(unseen, CVisibility::sTypeIndex));
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false);

    EXPECT_EQ(run(select), S::Failure); // its visibility lacks the owner's channel
    hidden->setVisibleToGroup(3, true);
    EXPECT_EQ(run(select), S::Success);
    hidden->setVisibleToGroup(3, false);
    // The second argument lifts the rule while the first still asks for it; with both false below
    // the rule is not applied at all. Either way the unseen enemy is chosen.
    select->setVisibility(true, true); // waived
    EXPECT_EQ(run(select), S::Success);
    select->setVisibility(false, false);
    EXPECT_EQ(run(select), S::Success);

    // A candidate without visibility passes, but not the sight-range rule.
    select->setVisibility(true, false);
    // Stands at 2, behind the unseen enemy at 1. Getting this one as the target shows that the
    // nearer enemy was refused and did not merely lose a comparison.
    CActor* plain = unit({2, 0, 0}, 2);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), plain);
    // With a sight range set, both candidates drop out: one has no visibility component, and the
    // other is not shown to group 3.
    select->mSightRange = f(10.0f);
    EXPECT_EQ(run(select), S::Failure);
    hidden->setVisibleToGroup(3, true);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), unseen);
    // The enemy is visible but stands at 1, past the sight range of 0.5.
    select->mSightRange = f(0.5f); // too short
    EXPECT_EQ(run(select), S::Failure);
}

// One enemy, 2 in front of the owner, with health 30 of 100. Each filter is switched on by itself
// and must turn success into failure, then switched off and must give success back, so a filter
// that is not fully undone shows at once.
TEST_F(TaskTest, CandidateFiltersOfSelection)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* enemy = unit({2, 0, 0}, 2, 30.0f);
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false);

    struct Case {
        const char* name;
        // Captureless lambdas convert to plain function pointers, so whatever a case needs has to
        // come in through these two parameters.
        void (*configure)(SelectTargetNode* node, CActor* enemy);
        void (*undo)(SelectTargetNode* node, CActor* enemy);
    };
    // The enemy's health fraction is 0.3, so a maximum of 0.25 and a minimum of 0.5 both refuse
    // it. The undo steps put back limits as wide as the float range, which no fraction can miss.
    const Case cases[] = {
        {"required state bit 18", [](SelectTargetNode* n, CActor*) { n->requireStateBit18(); },
         [](SelectTargetNode* n, CActor*) { n->mRequiredStateBits = 0; }},
        {"bit 14 without its flag", [](SelectTargetNode*, CActor* e) { changeWorldFlags(e, 1ull << 14, true); },
         [](SelectTargetNode*, CActor* e) { changeWorldFlags(e, 1ull << 14, false); }},
        {"in front", [](SelectTargetNode* n, CActor*) { n->excludeInFront(); },
         [](SelectTargetNode* n, CActor*) { n->mbExcludeInFront = 0; }},
        {"not behind", [](SelectTargetNode* n, CActor*) { n->mbExcludeBehind = 0; },
         [](SelectTargetNode* n, CActor*) { n->mbExcludeBehind = 0; }},
        {"health above the maximum", [](SelectTargetNode* n, CActor*) { n->setMaxHealthFraction(0.25f); },
         [](SelectTargetNode* n, CActor*) { n->setMaxHealthFraction(3.4028235e38f); }},
        {"health below the minimum", [](SelectTargetNode* n, CActor*) { n->mMinHealthFraction = 0.5f; },
         [](SelectTargetNode* n, CActor*) { n->mMinHealthFraction = -3.4028235e38f; }},
        {"no maximum health reads as no health",
         [](SelectTargetNode* n, CActor* e) {
             // A maximum of 0 leaves no fraction to compute. It counts as 0, so even the tiny
             // minimum of 0.0001 refuses the enemy although its health is still 30.
             findChild<CAttributeSet>(e)->mAttributes.setBase(1, 0.0f);
             n->mMinHealthFraction = 0.0001f;
         },
         [](SelectTargetNode* n, CActor* e) {
             findChild<CAttributeSet>(e)->mAttributes.setBase(1, 100.0f);
             n->mMinHealthFraction = -3.4028235e38f;
         }},
        {"required buff missing", [](SelectTargetNode* n, CActor*) { n->setRequiredBuff("Shield"); },
         [](SelectTargetNode* n, CActor*) { n->setRequiredBuff(nullptr); }},
    };
    ASSERT_EQ(run(select), S::Success);
    for (const Case& c : cases) {
        // This row expects the opposite of the others: leaving out those behind must not touch an
        // enemy in front. It is handled here and its configure and undo are not called.
        if (std::string(c.name) == "not behind") {
            select->mbExcludeBehind = 1; // the enemy stands in front
            EXPECT_EQ(run(select), S::Success) << c.name;
            select->mbExcludeBehind = 0;
            continue;
        }
        c.configure(select, enemy);
        EXPECT_EQ(run(select), S::Failure) << c.name;
        c.undo(select, enemy);
        EXPECT_EQ(run(select), S::Success) << c.name;
    }
    // Untargetable candidates count once allowed.
    changeWorldFlags(enemy, 1ull << 14, true);
    EXPECT_EQ(run(select), S::Failure);
    select->setAllowUntargetable();
    EXPECT_EQ(run(select), S::Success);
    // Team-0 candidates count once neutrals are included.
    enemy->mTeam = 0;
    // setEnemies() was given false for team 0, so an owner of team 1 passes over a team-0 unit
    // until neutrals are included.
    EXPECT_EQ(run(select), S::Failure);
    select->setIncludeNeutral(true);
    EXPECT_EQ(run(select), S::Success);
    select->setIncludeNeutral(false);
    EXPECT_EQ(run(select), S::Failure);
}

// The marked enemy stands at 3 and the plain one at 1. Choosing the marked one shows that the
// required buff outweighs nearness.
TEST_F(TaskTest, BuffListsOfSelection)
{
    // Has to come before the mark is applied by name. The folded definitions are shared state and
    // are cleared again at the end of the test.
    foldBuffDefinitions();
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* marked = unit({3, 0, 0}, 2);
    CActor* plain = unit({1, 0, 0}, 2);
    BuffApplication application;
    ASSERT_NE(applyBuffByName(marked, kMarkBuff, application), nullptr);
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false)->setRequiredBuff(kMarkBuff);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), marked);
    select->setRequiredBuff("")->setExcludedBuff(kMarkBuff);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), plain);
    clearBuffDefinitions();
}

// Distances can be taken from something other than the owner. From the anchor at 10, the enemy at
// 9 is 1 away and the one at 1 is 9 away, so the choice is the reverse of the one made from the
// owner.
TEST_F(TaskTest, SelectionMeasuresFromARememberedActorOrPoint)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* near = unit({1, 0, 0}, 2);
    CActor* anchor = unit({10, 0, 0}, 1);
    CActor* nearAnchor = unit({9, 0, 0}, 2);
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false);
    select->mbFromRememberedActor = 1;
    select->mRememberedActorKey = 0x51;
    EXPECT_EQ(run(select), S::Failure); // nothing remembered
    // Putting the anchor into memory goes by way of the target: capture it, then run the remember
    // node without beginning a tick, which would clear the target first.
    mContext.mTarget.capture(anchor);
    auto* remember = make<RememberTargetNode>();
    remember->setKey(0x51);
    EXPECT_EQ(run(remember, false), S::Success);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), nearAnchor);
    freeComponentNow(anchor);
    EXPECT_EQ(run(select), S::Failure); // the remembered actor is gone

    select->mbFromRememberedActor = 0;
    // Around the point at 8 with radius 2, the enemy at 9 counts, being 1 away, and the one at 1
    // does not, being 7 away.
    select->setRadiusAroundRememberedPoint(f(2.0f), "BehaviorTasks_Spot", false);
    EXPECT_EQ(run(select), S::Failure); // no such point
    const Vector3 spot{8.0f, 0, 0};
    // Passing true creates the entry when it is missing. A remembered point is the raw bytes of a
    // Vector3 under the FNV-1a hash of its name.
    std::memcpy(mContext.mMemory.find(hashFnv1a("BehaviorTasks_Spot"), true), &spot, sizeof(spot));
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), nearAnchor);
    // Scored from the owner, the radius still counts from the point.
    select->setRadiusAroundRememberedPoint(f(20.0f), "BehaviorTasks_Spot", true);
    EXPECT_EQ(run(select), S::Success);
    EXPECT_EQ(target(), near);
}

// The list of perceived actors is made when a tick begins, so an actor can die while it is still
// listed. Such an entry has to be skipped although it would have been the nearest.
TEST_F(TaskTest, StalePerceivedActorsAreSkippedAndCleared)
{
    bind(unit({0, 0, 0}, 1));
    CActor* gone = unit({1, 0, 0}, 2);
    CActor* stays = unit({2, 0, 0}, 2);
    auto* select = make<SelectTargetNode>();
    select->setEnemies(true, false);
    mContext.beginTick();
    freeComponentNow(gone);
    // Beginning a new tick here would build a fresh list without the freed actor, and the stale
    // entry would never be met.
    EXPECT_EQ(run(select, false), S::Success);
    EXPECT_EQ(target(), stays);
    int cleared = 0;
    // Adds one for each entry that no longer leads to an actor. The entry stays in the list,
    // emptied; the list is not shortened.
    for (const ActorSnapshot& snapshot : mContext.mPerceived)
        cleared += snapshot.mActor.target() == nullptr;
    EXPECT_EQ(cleared, 1);
}

// ---------------------------------------------------------------- self and memory targets

TEST_F(TaskTest, TargetingSelfChecksBuffAndHealth)
{
    foldBuffDefinitions();
    // Health 40 of 100 gives a fraction of 0.4, the number the limits below are set around.
    CActor* owner = unit({0, 0, 0}, 1, 40.0f);
    bind(owner);
    auto* self = make<TargetSelfNode>();
    EXPECT_EQ(run(self), S::Success);
    EXPECT_EQ(target(), owner);
    self->setMinFraction(0.5f);
    EXPECT_EQ(run(self), S::Failure);
    // Both limits are inclusive: with minimum and maximum at 0.4, a fraction of 0.4 still passes.
    self->setMinFraction(0.4f)->setMaxFraction(0.4f);
    EXPECT_EQ(run(self), S::Success);
    self->setRequiredBuff(kMarkBuff);
    EXPECT_EQ(run(self), S::Failure);
    EXPECT_EQ(target(), nullptr);
    BuffApplication application;
    applyBuffByName(owner, kMarkBuff, application);
    EXPECT_EQ(run(self), S::Success);
    clearBuffDefinitions();
}

// The remembered actor stays at 4 from the owner while limits and state flags change around it, so
// each failure comes from the one thing its case alters.
TEST_F(TaskTest, TargetingFromMemory)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* remembered = unit({4, 0, 0}, 2);
    auto* fromMemory = make<TargetFromMemoryNode>();
    fromMemory->setKey(0x10);
    EXPECT_EQ(run(fromMemory), S::Failure); // no entry

    mContext.mTarget.capture(remembered);
    auto* remember = make<RememberTargetNode>();
    remember->setKey(0x10);
    // Keeps the target captured two steps earlier; a new tick would have cleared it and an empty
    // handle would be remembered.
    run(remember, false);
    EXPECT_EQ(run(fromMemory), S::Success);
    EXPECT_EQ(target(), remembered);

    struct Case {
        const char* name;
        uint64_t flags;
        float minimum, maximum;
        S expected;
    };
    const Case cases[] = {
        {"within", 0, 3.0f, 5.0f, S::Success},
        {"closer than the minimum", 0, 4.5f, 3.4028235e38f, S::Failure},
        {"beyond the maximum", 0, 0.0f, 3.5f, S::Failure},
        {"state bit 11", 1ull << 11, 0.0f, 3.4028235e38f, S::Failure},
        {"state bit 14", 1ull << 14, 0.0f, 3.4028235e38f, S::Failure},
    };
    // The flags are set before the run and removed after it, so one case's state does not refuse
    // the next. For the distance cases the flags are 0 and both calls change nothing.
    for (const Case& c : cases) {
        changeWorldFlags(remembered, c.flags, true);
        fromMemory->setMinDistance(f(c.minimum))->setMaxDistance(f(c.maximum));
        EXPECT_EQ(run(fromMemory), c.expected) << c.name;
        changeWorldFlags(remembered, c.flags, false);
    }
    // Both states that refused the actor above are on at once and are accepted once their allow
    // fields are set.
    changeWorldFlags(remembered, (1ull << 11) | (1ull << 14), true);
    fromMemory->mbAllowStateBit11 = 1;
    fromMemory->mbAllowStateBit14 = 1;
    fromMemory->setMinDistance(f(0.0f))->setMaxDistance(f(3.4028235e38f));
    EXPECT_EQ(run(fromMemory), S::Success);

    // Measured from a remembered reference point or actor.
    const Vector3 spot{4.0f, 0.0f, 1.0f};
    // The point lies 1 from the remembered actor and so within the limit of 1.5, while the owner
    // is 4 away. Success shows that the distance was measured from the point.
    std::memcpy(mContext.mMemory.find(0x20, true), &spot, sizeof(spot));
    fromMemory->setMaxDistanceFromPoint(f(1.5f), nullptr);
    fromMemory->mReferencePointKey = 0x20;
    fromMemory->mbFromReferencePoint = 1;
    EXPECT_EQ(run(fromMemory), S::Success);
    fromMemory->mbFromReferencePoint = 0;
    fromMemory->mbFromReferenceActor = 1;
    // Nothing was ever stored under this key, so there is nothing to measure from and the node
    // fails; it does not fall back to the owner.
    fromMemory->mReferenceActorKey = 0x30;
    EXPECT_EQ(run(fromMemory), S::Failure); // no reference actor

    // A dead remembered actor fails and its entry is cleared.
    fromMemory->mbFromReferenceActor = 0;
    freeComponentNow(remembered);
    EXPECT_EQ(run(fromMemory), S::Failure);
    // find() returns untyped storage, so the entry is copied into a handle bytewise. The serial is
    // checked as well as the target: a stale handle also leads nowhere, but only a cleared one has
    // the invalid serial.
    WeakHandle stored;
    std::memcpy(static_cast<void*>(&stored), mContext.mMemory.find(0x10, false), sizeof(stored));
    EXPECT_EQ(stored.target(), nullptr);
    EXPECT_EQ(stored.serial(), kInvalidSerial);
}

// Recalling from a missing key fails and leaves the point of interest cleared. Positions are
// remembered by value, so what happens to the actor afterwards does not matter.
TEST_F(TaskTest, MemoryTasksWriteAndRecallPositions)
{
    CActor* owner = unit({1, 2, 3}, 1);
    bind(owner);
    auto* recall = make<RecallPositionNode>();
    recall->setKey(0x40);
    EXPECT_EQ(run(recall), S::Failure);
    EXPECT_EQ(mContext.mPointOfInterest.x, 0.0f);
    EXPECT_EQ(mContext.mPointOfInterest.z, 0.0f);

    auto* rememberPosition = make<RememberPositionNode>();
    rememberPosition->setKey(0x40);
    EXPECT_EQ(run(rememberPosition), S::Success);
    // Moving the owner between remembering and recalling tells the stored position (1, 2, 3) from
    // the current one (9, 9, 9).
    place(owner, {9, 9, 9});
    EXPECT_EQ(run(recall), S::Success);
    EXPECT_EQ(mContext.mPointOfInterest.x, 1.0f);
    EXPECT_EQ(mContext.mPointOfInterest.z, 3.0f);

    auto* rememberPoint = make<RememberPointNode>();
    rememberPoint->setKey(0x41);
    // Set by hand, so the node runs without beginning a tick, which would clear it.
    mContext.mPointOfInterest = {5, 6, 7};
    EXPECT_EQ(run(rememberPoint, false), S::Success);
    Vector3 stored;
    std::memcpy(&stored, mContext.mMemory.find(0x41, false), sizeof(stored));
    EXPECT_EQ(stored.y, 6.0f);

    // Without a target an empty handle is remembered.
    auto* rememberTarget = make<RememberTargetNode>();
    rememberTarget->setKey(0x42);
    EXPECT_EQ(run(rememberTarget), S::Success);
    WeakHandle handle;
    std::memcpy(static_cast<void*>(&handle), mContext.mMemory.find(0x42, false), sizeof(handle));
    EXPECT_EQ(handle.target(), nullptr);
    // Keys 0x40, 0x41 and 0x42. The recall that failed at the start added no entry of its own.
    EXPECT_EQ(mContext.mMemory.count(), 3u);
}

// ---------------------------------------------------------------- points of interest

TEST_F(TaskTest, APointNearTheTargetLiesHalfTheRadiusAway)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* enemy = unit({4, 0, 2}, 2);
    auto* pick = make<PickPointNearTargetNode>();
    EXPECT_EQ(run(pick), S::Failure); // no target
    // With a radius of 3, the point is expected 1.5 from the target for each seed: the seed may
    // change the direction but not the distance.
    pick->setRadius(f(3.0f))->setUseNavMesh(0);
    for (int seed = 1; seed < 10; ++seed) {
        std::srand(seed);
        // The tick is begun by hand because the target has to be captured after the clearing and
        // before the node runs.
        mContext.beginTick();
        mContext.mTarget.capture(enemy);
        ASSERT_EQ(run(pick, false), S::Success);
        const Vector3 point = mContext.mPointOfInterest;
        EXPECT_NEAR(std::hypot(point.x - 4.0f, point.z - 2.0f), 1.5f, 1e-5f);
        EXPECT_EQ(point.y, 0.0f);
    }
    // With the mesh flag but the target on no mesh, its own position.
    pick->setUseNavMesh(1);
    mContext.mTarget.capture(enemy);
    EXPECT_EQ(run(pick, false), S::Success);
    EXPECT_EQ(mContext.mPointOfInterest.x, 4.0f);
    EXPECT_EQ(mContext.mPointOfInterest.z, 2.0f);
    // A range: the target must be near and visible (no visibility: not).
    pick->mRange = f(10.0f);
    EXPECT_EQ(run(pick, false), S::Failure);
    auto* visibility = static_cast<CVisibility*>(createComponent(enemy, CVisibility::sTypeIndex));
    // The target is now shown to group 0, and the owner's component names that group. The distance
    // of about 4.47 is within the range of 10 but not within the 2 set further down.
    visibility->setVisibleToGroup(0, true);
    static_cast<CVisibility*>(createComponent(owner, CVisibility::sTypeIndex))->mGroupIndex = 0;
    EXPECT_EQ(run(pick, false), S::Success);
    pick->mRange = f(2.0f);
    EXPECT_EQ(run(pick, false), S::Failure);
    // A point at the origin counts as none.
    place(enemy, {0, 0, 0});
    pick->mRange = f(0.0f);
    // With no radius the point is the target's own position, now the origin. A zero vector is how
    // "no point" is told, so a real point there cannot be used.
    pick->setRadius(f(0.0f));
    EXPECT_EQ(run(pick, false), S::Failure);
}

// Minimum 2 and maximum 3 make a band 1 wide, and the points stay three tenths of it away from
// each edge: 2 + 0.3 = 2.3 and 3 - 0.3 = 2.7. The small margins in the checks allow for rounding.
TEST_F(TaskTest, PositionsAroundTheTargetKeepWithinTheBand)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* enemy = unit({10, 0, 0}, 2);
    auto* around = make<PositionAroundTargetNode>();
    around->setArc(f(90.0f))->setMaxDistance(f(3.0f))->setUseNavMesh(0);
    around->setMinDistance(f(2.0f));
    for (int seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        mContext.mTarget.capture(enemy);
        ASSERT_EQ(run(around, false), S::Success);
        const Vector3 point = mContext.mPointOfInterest;
        const float distance = std::hypot(point.x - 10.0f, point.z);
        EXPECT_GE(distance, 2.3f - 1e-5f);
        EXPECT_LE(distance, 2.7f + 1e-5f);
        EXPECT_GT(point.x, 10.0f); // the far side, within 45 degrees
        // An arc of 90 degrees is 45 to each side of the line from owner to target, along which x
        // runs. At 45 degrees the offsets in z and x are equal, so z may not exceed x.
        EXPECT_LE(std::fabs(point.z), (point.x - 10.0f) + 1e-4f);
    }
    // The owner-side kind mirrors the offset.
    auto* ownerSide = make<PositionAroundTargetOwnerSideNode>();
    // An arc of 0 takes the randomness out of the direction: z must be 0 and x less than the
    // target's 10, on the side of the owner.
    ownerSide->setArc(f(0.0f))->setMaxDistance(f(3.0f))->setUseNavMesh(0);
    ownerSide->setMinDistance(f(2.0f));
    EXPECT_EQ(ownerSide->mbOwnerSide, 1);
    mContext.mTarget.capture(enemy);
    ASSERT_EQ(run(ownerSide, false), S::Success);
    EXPECT_LT(mContext.mPointOfInterest.x, 10.0f);
    EXPECT_NEAR(mContext.mPointOfInterest.z, 0.0f, 1e-5f);
    // With the mesh flag and the owner on no mesh: the target's position.
    around->setUseNavMesh(1);
    ASSERT_EQ(run(around, false), S::Success);
    EXPECT_EQ(mContext.mPointOfInterest.x, 10.0f);
}

// On the straight line the owner-side flag works the other way round from the arc: without it the
// point is short of the target, 6 - 2 = 4, and with it the point is beyond, 6 + 2 = 8.
TEST_F(TaskTest, PositionsOnTheLineThroughTheTarget)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    CActor* enemy = unit({0, 0, 6}, 2);
    auto* line = make<PositionAroundTargetNode>();
    line->mbStraightLine = 1;
    line->setMinDistance(f(2.0f))->setUseNavMesh(0);
    mContext.mTarget.capture(enemy);
    ASSERT_EQ(run(line, false), S::Success);
    EXPECT_NEAR(mContext.mPointOfInterest.z, 4.0f, 1e-5f); // 2 short of the target
    line->mbOwnerSide = 1;
    ASSERT_EQ(run(line, false), S::Success);
    EXPECT_NEAR(mContext.mPointOfInterest.z, 8.0f, 1e-5f);
    // With a maximum distance set, the point moves off the spot at 8 by half of it, 2 / 2 = 1, in
    // a direction the test leaves open.
    line->setMaxDistance(f(2.0f));
    ASSERT_EQ(run(line, false), S::Success);
    EXPECT_NEAR(std::hypot(mContext.mPointOfInterest.x, mContext.mPointOfInterest.z - 8.0f), 1.0f, 1e-5f);
    // A range the owner is outside of fails unless the check is skipped.
    line->mRange = f(3.0f);
    EXPECT_EQ(run(line, false), S::Failure);
    line->skipVisibilityCheck();
    EXPECT_EQ(run(line, false), S::Success);
    // Without a target.
    EXPECT_EQ(run(line), S::Failure);
}

// The comparison is strict. From the owner at (1, 1), the point (2, 2) is about 1.41 away and
// passes a radius of 2, while (3, 1) is exactly 2 away and fails.
TEST_F(TaskTest, InterestInRange)
{
    bind(unit({1, 0, 1}, 1));
    auto* inRange = make<InterestInRangeNode>();
    inRange->setRadius(2.0f);
    EXPECT_EQ(run(inRange), S::Failure); // none
    mContext.mPointOfInterest = {2, 0, 2};
    EXPECT_EQ(run(inRange, false), S::Success);
    mContext.mPointOfInterest = {3, 0, 1}; // exactly 2 away
    EXPECT_EQ(run(inRange, false), S::Failure);
}

// ---------------------------------------------------------------- moves

class MoveTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        CActor* owner = unit({0, 0, 0}, 1);
        ASSERT_NE(owner, nullptr);
        mpController = static_cast<MovementController*>(
            createComponent(owner, CMovementControllerAuthoritative::sTypeIndex));
        ASSERT_NE(mpController, nullptr);
        // The recorder only notes the goal, so a request does not move the owner by itself. Where
        // a test needs an arrival, it places the actor.
        listenOn(CMovementControllerAuthoritative::sTypeIndex, kMsgMoveTo, &recordMoveTo);
        bind(owner);
    }
    // Counts every packet the sink has recorded, whatever its name. It can stand for moves because
    // the tests that use it send nothing else.
    size_t moves() const { return mPackets.count(); }

    Kiv::Testing::RecordingPacketSink mPackets;
    MovementController* mpController = nullptr;
};

// Fourteen ticks at times 0 to 6.5, half a second apart. The first tick asks for a path, the next
// request comes at 3, and from then on one each second: 4, 5 and 6.
TEST_F(MoveTest, AMoveRePathsThreeSecondsAfterStartingThenEverySecond)
{
    auto* move = make<MoveToPointNode>();
    move->mGoal = {20, 0, 0};
    std::vector<float> requested;
    float now = 0.0f;
    for (int i = 0; i < 14; ++i) {
        const size_t before = gMoveGoals.size();
        EXPECT_EQ(run(move), S::Running);
        if (gMoveGoals.size() > before)
            requested.push_back(now);
        // Set after the run, so the first tick does not yet count half a second and the time noted
        // for a request is the time the node has been moving.
        mContext.mDeltaTime = 0.5f;
        now += 0.5f;
    }
    EXPECT_EQ(requested, (std::vector<float>{0.0f, 3.0f, 4.0f, 5.0f, 6.0f}));
    // Each of the five requests sends one packet as well as reaching the controller through its
    // message.
    EXPECT_EQ(moves(), 5u);
    EXPECT_EQ(mPackets.names().front(), "PktMoveTo");
    EXPECT_EQ(gMoveGoals.back().x, 20.0f);
}

// The goal is 0.2 away, within the arrival distance. A move to a fixed point still asks once and
// reports Running on its first tick; arrival is noticed on the second. Leaving the node resets it,
// so a third tick starts a new move with a new packet.
TEST_F(MoveTest, AGoalWithinAQuarterRunsOnceSucceedsThenStartsOver)
{
    auto* move = make<MoveToPointNode>();
    move->mGoal = {0.2f, 0, 0};
    EXPECT_EQ(run(move), S::Running);
    EXPECT_EQ(moves(), 1u);
    EXPECT_EQ(run(move), S::Success);
    EXPECT_EQ(move->mPhase, MoveTaskNode::kIdle); // exit reset it
    EXPECT_EQ(run(move), S::Running);
    EXPECT_EQ(moves(), 2u);

    // The interest kind succeeds at once.
    auto* interest = make<MoveToInterestNode>();
    mContext.beginTick();
    // About 0.14 away. This kind checks the distance before it starts, so no further packet is
    // sent.
    mContext.mPointOfInterest = {0.1f, 0, 0.1f};
    EXPECT_EQ(run(interest, false), S::Success);
    EXPECT_EQ(moves(), 2u);
}

// The goal is copied when the move starts. A later change of the point of interest does not divert
// a move under way, as the second request, still for (5, 5), shows.
TEST_F(MoveTest, AnInterestMoveTakesThePointWhenItStarts)
{
    auto* interest = make<MoveToInterestNode>();
    interest->setRepathInterval(2.0f);
    mContext.beginTick();
    mContext.mPointOfInterest = {5, 0, 5};
    EXPECT_EQ(run(interest, false), S::Running);
    ASSERT_EQ(gMoveGoals.size(), 1u);
    EXPECT_EQ(gMoveGoals[0].z, 5.0f);
    mContext.mPointOfInterest = {-5, 0, -5}; // changes nothing while moving
    mContext.mDeltaTime = 2.0f;
    EXPECT_EQ(run(interest, false), S::Running); // the first re-path after 2 s
    ASSERT_EQ(gMoveGoals.size(), 2u);
    EXPECT_EQ(gMoveGoals[1].z, 5.0f);
    // The configured interval applies to the first re-path only; from then on it is 1 second.
    EXPECT_EQ(interest->mRepathInterval, 1.0f);
    // Placed at the goal: success.
    place(mpOwner, {5, 0, 5});
    EXPECT_EQ(run(interest, false), S::Success);
}

// An abort puts the node back to idle, so the next run asks for a path again. In each blocked
// state below the node still reports Running, but no packet goes out.
TEST_F(MoveTest, AnAbortedMoveStartsOverAndAMoverThatCannotMoveIsNotAsked)
{
    auto* move = make<MoveToPointNode>();
    move->mGoal = {9, 0, 0};
    EXPECT_EQ(run(move), S::Running);
    move->abort();
    EXPECT_EQ(move->mPhase, MoveTaskNode::kIdle);
    EXPECT_EQ(run(move), S::Running);
    EXPECT_EQ(moves(), 2u);

    struct Case {
        const char* name;
        void (*block)(CActor* owner, MovementController* controller);
    };
    const Case cases[] = {
        {"suspended", [](CActor*, MovementController* c) { c->mSuspendCount = 1; }},
        {"disabled", [](CActor*, MovementController* c) { c->mbEnabled = 0; }},
        {"dead", [](CActor* o, MovementController*) { changeWorldFlags(o, 1ull << 11, true); }},
        {"not movable", [](CActor* o, MovementController*) { changeWorldFlags(o, 1ull << 17, false); }},
    };
    for (const Case& c : cases) {
        c.block(mpOwner, mpController);
        // Without the abort the node would be in the middle of a move with no request due, and the
        // missing packet would say nothing about the block.
        move->abort();
        EXPECT_EQ(run(move), S::Running) << c.name; // the node itself can move
        EXPECT_EQ(moves(), 2u) << c.name;
        // Undoes all four blocks whichever was used, so a new case needs its own line here if it
        // changes something else.
        mpController->mSuspendCount = 0;
        mpController->mbEnabled = 1;
        changeWorldFlags(mpOwner, 1ull << 11, false);
        changeWorldFlags(mpOwner, 1ull << 17, true);
    }
    // A move order for an actor refusing orders is executed but not carried
    // out nor sent.
    changeWorldFlags(mpOwner, 1ull << 22, true);
    // The return value says that the order was handled, not that the actor moves: it is true
    // although neither a packet nor a controller message follows.
    EXPECT_TRUE(requestMoveToPoint(mpOwner, {0, 0, 0}, {1, 0, 0}, -1));
    EXPECT_EQ(moves(), 2u);
    EXPECT_EQ(gMoveGoals.size(), 2u);
}

// The scenario tree: select the nearest enemy, then move to the level
// locator "Exit".
void buildHunt(BehaviorTreeBuilder& builder, const char* locator)
{
    // Adding the sequence makes it the parent of what is added next, until pop(). The order of the
    // two children is the order in which they run, so no move starts unless an enemy was selected.
    auto* sequence = builder.create<SequenceNode>();
    builder.add(sequence);
    auto* select = builder.create<SelectTargetNode>();
    select->setEnemies(true, false);
    builder.add(select);
    auto* move = builder.create<MoveToLocatorNode>();
    move->mpLocatorName = locator;
    builder.add(move);
    builder.pop();
}

// A whole tree instead of a single node: built through the registry, ticked from its root, and
// watched through the start and arrival messages and the recorded goals.
TEST_F(MoveTest, SelectTheNearestEnemyThenMoveToALocator)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    auto* locators = static_cast<CLocatorSet*>(createComponent(level, CLocatorSet::sTypeIndex));
    ASSERT_NE(locators, nullptr);
    auto at = [](float x, float z) {
        // The translation sits in the last four numbers of the sixteen, as x, 0, z, 1.
        Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, z, 1}};
        return transform;
    };
    locators->setLocator(hashFnv1a("Exit"), at(30, 0), 0, true);
    // The name is stored twice, 30 and 10 away from the owner (6 and 8 give 10), and the nearer
    // one must win. "Elsewhere" is nearer still, at 1, and must be ignored for its name.
    locators->setLocator(hashFnv1a("Exit"), at(6, 8), 0, true); // the nearer one
    locators->setLocator(hashFnv1a("Elsewhere"), at(1, 0), 0, true);
    // The selection needs this enemy to succeed; without it the sequence would stop before the
    // move. It has no influence on the goal.
    unit({4, 0, 0}, 2);
    // The probe sits on the buff set because each standard actor has one; the messages are sent to
    // the owner's components and this one stands for them.
    listenOn(CBuffSet::sTypeIndex, MoveToLocatorNode::kMsgMoveToLocatorStarted, &probeLocatorMessage);
    listenOn(CBuffSet::sTypeIndex, MoveToLocatorNode::kMsgMoveToLocatorArrived, &probeLocatorMessage);

    BehaviorTreeRegistry::add("BehaviorTasks_Hunt", &buildHunt);
    // A tree and context of their own, leaving the fixture's tree and its never evaluated root out
    // of it.
    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(mpOwner, &tree);
    tree.mpContext = &context;
    // The last argument arrives in buildHunt() as the locator name.
    ASSERT_TRUE(BehaviorTreeRegistry::build(&tree, "BehaviorTasks_Hunt", "Exit"));

    // Both steps happen in this one tick: the selection succeeds at once and the move starts and
    // stays Running, so exactly one start message is seen.
    ASSERT_TRUE(tree.tick());
    EXPECT_EQ(tree.mLastResult, S::Running);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].mHash, 0x7fcd099fu);
    EXPECT_EQ(gMessages[0].mpOwner, mpOwner);
    EXPECT_STREQ(gMessages[0].mpName, "Exit");
    EXPECT_EQ(gMessages[0].mpReceiver, findChild<CBuffSet>(mpOwner));
    ASSERT_EQ(gMoveGoals.size(), 1u);
    EXPECT_EQ(gMoveGoals[0].x, 6.0f);
    EXPECT_EQ(gMoveGoals[0].z, 8.0f);

    // About 0.14 from the locator at (6, 8), which counts as arrived. The next tick ends the move,
    // and with it the sequence, in Success.
    place(mpOwner, {6.1f, 0, 8.1f});
    ASSERT_TRUE(tree.tick());
    EXPECT_EQ(tree.mLastResult, S::Success);
    ASSERT_EQ(gMessages.size(), 2u);
    EXPECT_EQ(gMessages[1].mHash, 0x5b05080cu);
    EXPECT_EQ(gMessages[1].mpOwner, mpOwner);
    // The registry is shared state, so the tree registered above has to be removed again.
    BehaviorTreeRegistry::clear();
}

TEST_F(MoveTest, ALocatorMoveWithoutItsLocatorFailsWithOneWarning)
{
    // Has to exist before the first run, since the single warning is expected to be written there.
    Kiv::Testing::LogCapture log;
    auto* move = make<MoveToLocatorNode>();
    move->mpLocatorName = "Nowhere";
    // A goal is preset within arrival distance of the owner. A node that used it in spite of the
    // missing locator would succeed or ask for a move, and the checks below would notice.
    move->mLocatorGoal = {0.1f, 0, 0};
    // No level at all, then a level whose locators lack the name: the move
    // fails every time without asking to move or announcing a start.
    EXPECT_EQ(run(move), S::Failure);
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    auto* locators = static_cast<CLocatorSet*>(createComponent(level, CLocatorSet::sTypeIndex));
    ASSERT_NE(locators, nullptr);
    Kiv::Math::Matrix4 elsewhere{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 5, 1}};
    locators->setLocator(hashFnv1a("Elsewhere"), elsewhere, 0, true);
    EXPECT_EQ(run(move), S::Failure);
    EXPECT_EQ(run(move), S::Failure);
    EXPECT_EQ(move->mPhase, MoveToLocatorNode::kIdle);
    EXPECT_EQ(gMoveGoals.size(), 0u);
    // Three failed runs, one line in the log: the node warns the first time and then keeps quiet.
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "MoveToLocator: no level locator \"Nowhere\"; the move fails"),
              1u);

    // Once the locator exists the next try walks there.
    Kiv::Math::Matrix4 there{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 4, 1}};
    // The node looks the name up again each time it starts, so an earlier failure does not stick.
    locators->setLocator(hashFnv1a("Nowhere"), there, 0, true);
    EXPECT_EQ(run(move), S::Running);
    ASSERT_EQ(gMoveGoals.size(), 1u);
    EXPECT_EQ(gMoveGoals[0].x, 3.0f);
    EXPECT_EQ(gMoveGoals[0].z, 4.0f);
}

// ---------------------------------------------------------------- turning

TEST_F(TaskTest, FacingTheTarget)
{
    CActor* owner = unit({1, 0, 1}, 1);
    bind(owner);
    CActor* enemy = unit({1, 0, 5}, 2);
    auto* face = make<FaceTargetNode>();
    EXPECT_EQ(run(face), S::Failure); // no target
    mContext.mTarget.capture(enemy);
    EXPECT_EQ(run(face, false), S::Success);
    // The enemy is straight along z from the owner, so the unit direction is (0, 0, 1). The
    // position is checked afterwards because turning must not move the actor.
    EXPECT_NEAR(owner->getForward().x, 0.0f, 1e-6f);
    EXPECT_NEAR(owner->getForward().z, 1.0f, 1e-6f);
    EXPECT_EQ(owner->getPosition().x, 1.0f);

    // An active facing override wins: no turn, still Success.
    createComponent(owner, CFacingOverride::sTypeIndex);
    // The enemy now lies along x, so a turn would show in the forward direction, which must still
    // point along z.
    place(enemy, {5, 0, 1});
    mContext.mTarget.clear();
    // Without a target this node failed at the top; now it succeeds. The override is therefore
    // looked at before the target is.
    EXPECT_EQ(run(face, false), S::Success);
    EXPECT_NEAR(owner->getForward().z, 1.0f, 1e-6f);
}

// ---------------------------------------------------------------- abilities

class AbilityTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // Both roles are switched on, so the play runs in this process and its packet can be seen
        // as well.
        setServer(true);
        setClient(true);
        // Comes before the lookup below, which reads the bound owner. The standard unit has the
        // ability because definitions() lists it.
        bind(unit({0, 0, 0}, 1));
        mpStrike = findChild<CAbilitySet>(mpOwner)->findAbility(hashFnv1a("Strike"));
        ASSERT_NE(mpStrike, nullptr);
    }
    size_t plays() const
    {
        // Counts by name, so other packets in the sink do not disturb the number.
        const std::vector<std::string> names = mPackets.names();
        return static_cast<size_t>(std::count(names.begin(), names.end(), "PktPlayAbility"));
    }

    Kiv::Testing::RecordingPacketSink mPackets;
    CAbility* mpStrike = nullptr;
};

// Readiness is a question about the current state: the same node succeeds before the play and
// fails while the ability runs.
TEST_F(AbilityTest, ReadinessAndPlaying)
{
    auto* ready = make<AbilityReadyNode>();
    ready->setAbilityName("Strike");
    EXPECT_EQ(run(ready), S::Success);
    auto* unknown = make<AbilityReadyNode>();
    unknown->setAbilityName("Missing");
    EXPECT_EQ(run(unknown), S::Failure);

    auto* play = make<PlayAbilityNode>();
    play->setAbilityName("Strike");
    play->checkReady();
    EXPECT_EQ(run(play), S::Success);
    EXPECT_EQ(plays(), 1u);
    EXPECT_TRUE(mpStrike->isRunning());
    EXPECT_EQ(run(ready), S::Failure); // running now
    // With check-ready the node fails and plays nothing; without it, it
    // executes the play anyway.
    EXPECT_EQ(run(play), S::Failure);
    // Without the check the node answers Success although the ability is still running, but the
    // count of packets stays at 1: nothing was started a second time.
    play->mbCheckReady = 0;
    EXPECT_EQ(run(play), S::Success);
    EXPECT_EQ(plays(), 1u);
}

TEST_F(AbilityTest, PlayingAtTheTargetOrThePoint)
{
    CActor* enemy = unit({3, 0, 0}, 2);
    auto* onTarget = make<PlayAbilityOnTargetNode>();
    onTarget->setAbilityName("Strike");
    mContext.beginTick();
    mContext.mTarget.capture(enemy);
    EXPECT_EQ(run(onTarget, false), S::Success);
    EXPECT_EQ(mpStrike->getTargetActor(), enemy);

    auto* atPoint = make<PlayAbilityAtPointNode>();
    atPoint->setAbilityName("Strike");
    // Begins a tick, which clears the point of interest and the target. Both have to be set again
    // for the next play.
    EXPECT_EQ(run(atPoint), S::Failure); // no point of interest
    // The play on the target left the ability running. Putting it back to ready lets the next play
    // start; the same is done before the last one.
    mpStrike->changeState(CAbility::kStateReady);
    mContext.mTarget.capture(enemy);
    mContext.mPointOfInterest = {2, 0, 7};
    EXPECT_EQ(run(atPoint, false), S::Success);
    EXPECT_EQ(mpStrike->getTargetPosition().z, 7.0f);
    // The point's play keeps the live target as the ability's target actor.
    EXPECT_EQ(mpStrike->getTargetActor(), enemy);

    // Without a live target the play is at the point alone.
    mpStrike->changeState(CAbility::kStateReady);
    mContext.mTarget.capture(nullptr);
    mContext.mPointOfInterest = {4, 0, 1};
    EXPECT_EQ(run(atPoint, false), S::Success);
    EXPECT_EQ(mpStrike->getTargetActor(), nullptr);
    EXPECT_EQ(mpStrike->getTargetPosition().x, 4.0f);
}

TEST_F(AbilityTest, AnOwnerWithoutAbilitySetFailsEveryAbilityNode)
{
    freeComponentNow(findChild<CAbilitySet>(mpOwner));
    // Gives the at-point node a point, so that its failure cannot come from a missing one.
    mContext.mPointOfInterest = {1, 0, 1};
    AbilityTaskNode* nodes[] = {make<AbilityReadyNode>(), make<PlayAbilityNode>(), make<PlayAbilityOnTargetNode>(),
                                make<PlayAbilityAtPointNode>()};
    for (AbilityTaskNode* node : nodes) {
        node->setAbilityName("Strike");
        EXPECT_EQ(run(node, false), S::Failure);
    }
    EXPECT_EQ(plays(), 0u);
}

// ---------------------------------------------------------------- buffs and events

class BuffTaskTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        foldBuffDefinitions();
        const std::string blob = markDescriptorBlob();
        // The record in the blob gives the mark its limit of 5 stacks, which leaves room for the 3
        // stacks applied by a test below. The assertion covers both a missing pool and a load that
        // fails.
        DefinitionPool* pool = getDefinitionPools() ? getDefinitionPools()->pool(0) : nullptr;
        ASSERT_TRUE(pool && pool->loadBlob(blob.data(), blob.size()));
        bind(unit({0, 0, 0}, 1));
    }
    // Runs after a failed test body too, so the folded definitions never reach the next test.
    void TearDown() override { clearBuffDefinitions(); }

    static CBuff* markOn(CActor* actor)
    {
        // Null can mean either that the actor has no buff set or that it does not carry the mark;
        // the tests use it for "not marked".
        CBuffSet* buffs = findChild<CBuffSet>(actor);
        return buffs ? buffs->findByTag(hashFnv1a(kMarkBuff), 0) : nullptr;
    }
};

// Pins the defaults: a duration of -1 stands for unlimited, one stack, an instigator id of 0 for
// none, and each parameter 0.
TEST_F(BuffTaskTest, AnApplyBuffWithNothingSetGivesOneUnlimitedStackToTheOwner)
{
    auto* apply = make<ApplyBuffNode>();
    apply->setBuff(kMarkBuff);
    EXPECT_EQ(run(apply), S::Success);
    CBuff* buff = markOn(mpOwner);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->getDuration(), -1.0f);
    EXPECT_EQ(buff->getAppliedStacks(), 1);
    EXPECT_EQ(buff->getInstigatorId(), 0u);
    for (uint32_t which = 0; which < CBuff::kParameterCount; ++which)
        EXPECT_EQ(parameterBits(buff, which), 0u) << which;
}

TEST_F(BuffTaskTest, ApplyBuffParametersAndRecipients)
{
    CActor* enemy = unit({3, 0, 4}, 2);
    auto* apply = make<ApplyBuffNode>();
    apply->setBuff(kMarkBuff);
    apply->mbOnTarget = 1;
    apply->mbInstigatorOwner = 1;
    apply->mbAtTargetPosition = 1;
    apply->mDuration = f(2.5f);
    apply->mStackCount = makeIntValue(3);
    apply->mFirstInt = makeIntValue(-4);
    apply->mFourthInt = makeIntValue(9);
    // Success does not mean that a buff was applied. The node is told to use the target, the new
    // tick has none, and the list of built marks stays empty.
    EXPECT_EQ(run(apply), S::Success); // no target: nothing applied
    EXPECT_TRUE(gMarksBuilt.empty());

    mContext.mTarget.capture(enemy);
    EXPECT_EQ(run(apply, false), S::Success);
    CBuff* buff = markOn(enemy);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(markOn(mpOwner), nullptr);
    EXPECT_EQ(buff->getDuration(), 2.5f);
    EXPECT_EQ(buff->getAppliedStacks(), 3);
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpOwner));
    float x = 0.0f;
    float z = 0.0f;
    // Parameters are kept as raw 32-bit values, so a float has to be copied back bit by bit. A
    // cast would convert the number instead.
    const uint32_t xBits = parameterBits(buff, 0);
    const uint32_t zBits = parameterBits(buff, 2);
    std::memcpy(&x, &xBits, 4);
    std::memcpy(&z, &zBits, 4);
    EXPECT_EQ(x, 3.0f); // at the target's position
    EXPECT_EQ(z, 4.0f);
    // The position takes parameters 0 to 2 and the four integers follow at 3 to 6, so the first
    // integer is found at 3 and the fourth at 6.
    EXPECT_EQ(static_cast<int32_t>(parameterBits(buff, 3)), -4);
    EXPECT_EQ(parameterBits(buff, 6), 9u);
}

TEST_F(BuffTaskTest, CancellingABuff)
{
    auto* apply = make<ApplyBuffNode>();
    apply->setBuff(kMarkBuff);
    run(apply);
    CBuff* buff = markOn(mpOwner);
    ASSERT_NE(buff, nullptr);
    auto* cancel = make<CancelBuffNode>();
    cancel->setName(kMarkBuff);
    // With no target set this aims at nobody; the buff on the owner must not be cancelled in its
    // place.
    cancel->mbOnTarget = 1;
    EXPECT_EQ(run(cancel), S::Success); // no target: nothing
    EXPECT_TRUE(buff->isActive());
    cancel->mbOnTarget = 0;
    EXPECT_EQ(run(cancel), S::Success);
    EXPECT_FALSE(buff->isActive());
}

struct RaisedEvent {
    // The component the event was raised on, which is how the two level logics are told apart.
    Component* mpLogic;
    CActor* mpOwner;
    CActor* mpTarget;
    Component* mpTeam;
};
// The fixture does not empty this list, so the test using it does so first.
std::vector<RaisedEvent> gRaised;

void onRaised(LocalEventHandler*, Component* owner, uint32_t*, void* argument)
{
    // The record carries the owner, the target and the team component in that order. The handles
    // are resolved here, while the event is being handled, and kept as plain pointers.
    auto* record = static_cast<LevelEventArgs*>(argument);
    gRaised.push_back({owner, componentAs<CActor>(record->mActorA.resolve()),
                       componentAs<CActor>(record->mActorB.resolve()), record->mActorC.resolve()});
}

// Two level logics listen to the same event and each must be called once, with the same owner, no
// target and the team component that matches the owner's team.
TEST_F(BuffTaskTest, RaisingALevelEventReachesEveryLevelLogic)
{
    gRaised.clear();
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    auto* first = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    auto* second = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    ASSERT_NE(second, nullptr);
    const uint32_t event = hashFnv1a("onAlarm");
    first->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &onRaised));
    second->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &onRaised));
    // A third subscription under another name. It would add a third record if the event name were
    // not looked at.
    second->mEvents.subscribe(hashFnv1a("onOther"), LocalEventHandler::make(nullptr, 0, &onRaised));
    auto* team = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
    team->setTeam(1);

    auto* raise = make<RaiseLevelEventNode>();
    raise->setName("onAlarm");
    EXPECT_EQ(run(raise), S::Success);
    ASSERT_EQ(gRaised.size(), 2u);
    for (const RaisedEvent& raised : gRaised) {
        EXPECT_EQ(raised.mpOwner, mpOwner);
        EXPECT_EQ(raised.mpTarget, nullptr);
        EXPECT_EQ(raised.mpTeam, team);
    }
    // Two records alone could come from one logic called twice; different components show that
    // both were reached.
    EXPECT_NE(gRaised[0].mpLogic, gRaised[1].mpLogic);
}

// ---------------------------------------------------------------- variables

TEST_F(TaskTest, SettingVariablesOfTheOwnMemory)
{
    bind(unit({0, 0, 0}, 1));
    auto* add = make<SetVariableNode>();
    add->mKey = 0x99;
    add->addInt(makeIntValue(0));
    EXPECT_EQ(run(add), S::Success);
    EXPECT_EQ(mContext.mMemory.count(), 0u); // adding 0 creates nothing
    // Adding to a missing key takes the value as it is, so two runs give 5 and then 10.
    add->addInt(makeIntValue(5));
    run(add);
    run(add);
    EXPECT_EQ(*static_cast<int32_t*>(mContext.mMemory.find(0x99, false)), 10);

    auto* set = make<SetVariableNode>();
    set->mKey = 0x99;
    set->setInt(makeIntValue(-2));
    EXPECT_EQ(set->mMode, 1);
    run(set);
    EXPECT_EQ(*static_cast<int32_t*>(mContext.mMemory.find(0x99, false)), -2);

    auto* real = make<SetVariableNode>();
    real->mKey = 0x9a;
    real->mbIsFloat = 1;
    real->mFloatValue = f(1.25f);
    run(real);
    EXPECT_EQ(*static_cast<float*>(mContext.mMemory.find(0x9a, false)), 1.25f);

    auto* remove = make<SetVariableNode>();
    remove->mKey = 0x99;
    // Mode 0 removes the entry, after which find() without creation returns null; the entry is not
    // merely set to 0.
    remove->mMode = 0;
    run(remove);
    EXPECT_EQ(mContext.mMemory.find(0x99, false), nullptr);
}

// Exercises the table function below the variable node directly. Operation 0 removes, 1 sets and 2
// adds, and the result is 1 only when the table was changed.
TEST(ScriptVariables, ApplyByOperation)
{
    ScriptMemoryTable table;
    using ScriptVariables::applyToTable;
    EXPECT_EQ(applyToTable(&table, 2, 0x1, int32_t(0)), 0);
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(applyToTable(&table, 2, 0x1, int32_t(4)), 1); // new: takes the value
    EXPECT_EQ(applyToTable(&table, 2, 0x1, int32_t(3)), 1);
    EXPECT_EQ(*static_cast<int32_t*>(table.find(0x1, false)), 7);
    EXPECT_EQ(applyToTable(&table, 1, 0x1, int32_t(7)), 0); // unchanged
    // Code 9 has no meaning of its own and acts like set, so 7 becomes 8.
    EXPECT_EQ(applyToTable(&table, 9, 0x1, int32_t(8)), 1); // unknown codes set
    EXPECT_EQ(*static_cast<int32_t*>(table.find(0x1, false)), 8);
    // 8 + 0x7fffffff is 0x80000007, a negative number as a signed value. The addition wraps and
    // does not stop at the largest value.
    EXPECT_EQ(applyToTable(&table, 2, 0x1, int32_t(0x7fffffff)), 1); // wraps
    EXPECT_EQ(*static_cast<int32_t*>(table.find(0x1, false)), static_cast<int32_t>(0x80000007u));
    EXPECT_EQ(applyToTable(&table, 0, 0x1, int32_t(0)), 1);
    EXPECT_EQ(applyToTable(&table, 0, 0x1, int32_t(0)), 0);
    // Minus zero counts as zero, so adding it to a missing key creates nothing, just like the
    // integer case above.
    EXPECT_EQ(applyToTable(&table, 2, 0x2, -0.0f), 0);
    EXPECT_EQ(applyToTable(&table, 1, 0x2, 0.5f), 1);
    EXPECT_EQ(applyToTable(&table, 2, 0x2, 0.25f), 1);
    // 0.5, 0.25 and their sum are exact in binary, so comparing with == is fine here.
    EXPECT_EQ(*static_cast<float*>(table.find(0x2, false)), 0.75f);
    EXPECT_EQ(applyToTable(nullptr, 1, 0x2, 0.5f), 0);
    // Creates entries until the table is full. Counting from 10 keeps clear of key 0x3, which must
    // still be missing for the next check.
    for (uint32_t key = 10; table.count() < ScriptMemoryTable::kCapacity; ++key)
        table.find(key, true);
    EXPECT_EQ(applyToTable(&table, 1, 0x3, int32_t(1)), 0); // full: refused
}

int32_t intThree(BehaviorTreeContext&) { return 3; }
float floatHalf(BehaviorTreeContext&) { return 0.5f; }

// An operand is a block of raw bytes and a kind that says how to read them. The small helpers
// build operands by hand so that combinations the setters do not offer can be tested as well.
TEST_F(TaskTest, ComparingOperands)
{
    bind(unit({0, 0, 0}, 1));
    *static_cast<int32_t*>(mContext.mMemory.find(0x5, true)) = 3;
    using Op = CompareNode::Operand;
    auto intConstant = [](int32_t v) {
        Op op;
        std::memcpy(op.mPayload, &v, 4);
        op.mKind = CompareNode::kIntConstant;
        return op;
    };
    auto floatConstant = [](float v) {
        Op op;
        std::memcpy(op.mPayload, &v, 4);
        op.mKind = CompareNode::kFloatConstant;
        return op;
    };
    auto variable = [](uint32_t key, uint8_t kind) {
        Op op;
        std::memcpy(op.mPayload, &key, 4);
        op.mKind = kind;
        return op;
    };
    auto intCallback = [] {
        Op op;
        CompareNode::IntFn fn = &intThree;
        // Copies a function pointer as 8 bytes, so the payload assumes a 64-bit platform.
        std::memcpy(op.mPayload, &fn, 8);
        op.mKind = CompareNode::kIntCallback;
        return op;
    };
    auto floatCallback = [] {
        Op op;
        CompareNode::FloatFn fn = &floatHalf;
        std::memcpy(op.mPayload, &fn, 8);
        op.mKind = CompareNode::kFloatCallback;
        return op;
    };
    struct Case {
        const char* name;
        Op left;
        Op right;
        uint32_t op;
        S expected;
    };
    // The left operand decides whether the comparison is made in integers or floats, and a right
    // operand of the other kind reads as 0. That is why 0 equals 2.0 in one row. Operators 1 to 5
    // are equal, less, less or equal, greater, and greater or equal; 0 and 6 fail even for equal
    // operands. Variable 0x5 holds the integer 3 and reads as 3.0 through kind 6, so it is
    // converted, not reinterpreted.
    const Case cases[] = {
        {"int equal", intConstant(3), intConstant(3), 1, S::Success},
        {"int less", intConstant(-1), intConstant(3), 2, S::Success},
        {"int less or equal", intConstant(3), intConstant(3), 3, S::Success},
        {"int greater", intConstant(3), intConstant(3), 4, S::Failure},
        {"int greater or equal", intConstant(4), intConstant(3), 5, S::Success},
        {"unknown operator", intConstant(3), intConstant(3), 6, S::Failure},
        {"no operator", intConstant(3), intConstant(3), 0, S::Failure},
        {"variable against callback", variable(0x5, 5), intCallback(), 1, S::Success},
        {"missing variable reads 0", variable(0x6, 5), intConstant(0), 1, S::Success},
        {"float domain", floatConstant(0.5f), floatCallback(), 1, S::Success},
        {"variable as float", variable(0x5, 6), floatConstant(3.0f), 1, S::Success},
        {"a float right of an int reads 0", intConstant(0), floatConstant(2.0f), 1, S::Success},
        {"an int right of a float reads 0", floatConstant(0.0f), intConstant(2), 1, S::Success},
        {"kind 0 compares as float 0", Op{}, floatConstant(-1.0f), 4, S::Success},
    };
    for (const Case& c : cases) {
        auto* compare = make<CompareNode>();
        compare->mLeft = c.left;
        compare->mRight = c.right;
        compare->mOperator = c.op;
        EXPECT_EQ(run(compare, false), c.expected) << c.name;
    }

    // The setters.
    auto* never = make<CompareNode>();
    never->setLeftVariable(0x77)->setRightInt(0)->opEqual(); // never written: 0 == 0
    EXPECT_EQ(run(never, false), S::Success);
    auto* greater = make<CompareNode>();
    // The variable still holds 3, so this is 4 > 3. Below, only the left side and the operator are
    // replaced and the right side stays, giving 3 >= 3.
    greater->setLeftInt(4)->setRightVariable(0x5)->opGreater();
    EXPECT_EQ(run(greater, false), S::Success);
    greater->setLeftInt(3)->opGreaterOrEqual();
    EXPECT_EQ(run(greater, false), S::Success);
    EXPECT_EQ(run(make<TraceNode>(), false), S::Success);
}

// ---------------------------------------------------------------- bad input

TEST_F(TaskTest, TasksOfAnOwnerThatIsGoneFailOrDoNothing)
{
    CActor* owner = unit({0, 0, 0}, 1);
    bind(owner);
    // The owner is freed after the tick has begun, and the runs below do not begin another. The
    // nodes thus meet an owner that died in the middle of an evaluation.
    mContext.beginTick();
    freeComponentNow(owner);
    BehaviorTreeNode* failing[] = {make<SelectTargetNode>(),  make<TargetSelfNode>(),      make<TargetFromMemoryNode>(),
                                   make<RememberPositionNode>(), make<PickPointNearTargetNode>(),
                                   make<PositionAroundTargetNode>(), make<InterestInRangeNode>(),
                                   make<MoveToPointNode>(),      make<FaceTargetNode>(),      make<PlayAbilityNode>()};
    for (BehaviorTreeNode* node : failing)
        EXPECT_EQ(run(node, false), S::Failure);
    // Unlike the group above, these report Success when they have nothing to act on, so a sequence
    // holding one of them goes on to its next child.
    BehaviorTreeNode* harmless[] = {make<ApplyBuffNode>(), make<CancelBuffNode>(), make<RaiseLevelEventNode>(),
                                    make<SetVariableNode>(), make<RememberPointNode>(), make<RememberTargetNode>()};
    for (BehaviorTreeNode* node : harmless)
        EXPECT_EQ(run(node, false), S::Success);
}

} // namespace
