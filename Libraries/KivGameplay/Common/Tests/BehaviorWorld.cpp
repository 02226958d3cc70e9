/*
 * Gives each behaviour test its own scene with a hero and a foe. The constructor takes the host
 * role, sets up the test buffs, opens a scratch arena and spawns both actors, and SetUp then
 * checks that all of it worked before a test body runs. The helpers apply and count buffs through
 * an actor's CBuffSet, build shots and report newly sent packets. Roles, buff definitions and the
 * buff recorder live outside the fixture object, so the destructor puts them back for the next
 * test.
 */
#include "KivGameplay/Common/Tests/BehaviorWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"

namespace BehaviorWorld {

using namespace Kiv::Gameplay;

const char* const kMark = "Behavior_Mark";
const char* const kEach = "Behavior_Each";
const char* const kDoNotTarget = "Buff_Marker_DoNotTarget";

namespace {

// All three names share one builder, so they differ only by name and by the descriptor loaded in
// the constructor. The name constants are initialised from literals at compile time and so are
// valid before these links are constructed.
BuffDefinitionLink gMark(kMark, &Kiv::Testing::buildRecordedBuff);
BuffDefinitionLink gEach(kEach, &Kiv::Testing::buildRecordedBuff);
BuffDefinitionLink gDoNotTarget(kDoNotTarget, &Kiv::Testing::buildRecordedBuff);

// Bolt sets its own charges and timings, while Nova sets only a range and keeps the other
// TestAbility defaults. The names given here are the ones the constructor hashes to find the
// abilities.
Kiv::Testing::TestActor heroDefinition()
{
    Kiv::Testing::TestAbility bolt("Bolt", "Primary");
    bolt.maxCharges = 3.0f;
    bolt.rechargeDuration = 2.0f;
    bolt.useCooldown = 1.0f;
    bolt.refillCooldown = 3.0f;
    bolt.baseRange = 4.0f;
    Kiv::Testing::TestAbility nova("Nova", "Secondary");
    nova.baseRange = 6.0f;
    Kiv::Testing::TestActor actor;
    actor.name = "BehaviorHero";
    actor.abilities = {bolt, nova};
    return actor;
}

Kiv::Testing::TestActor foeDefinition()
{
    Kiv::Testing::TestActor actor;
    actor.name = "BehaviorFoe";
    return actor;
}

} // namespace

uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

// A step that fails here leaves a null pointer or a false flag behind and does not stop, because
// the ASSERT macros cannot be used in a constructor. SetUp turns these into failures.
BehaviorWorldTest::BehaviorWorldTest() : mScene({heroDefinition(), foeDefinition()})
{
    Kiv::Testing::BuffRecorder::reset();
    becomeHost();
    foldBuffDefinitions();
    mbDescribed = Kiv::Testing::loadBuffDescriptors({{kMark, 0, 5, true, false, false},
                                                     {kEach, 2, 5, true, false, false},
                                                     {kDoNotTarget, 0, 1, false, false, false}});
    ScratchArena::open(&mScope, &mArena);
    mpHero = mScene.spawnStandard("BehaviorHero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    if (mpHero)
        mpHero->mTeam = 1;
    // Each lookup depends on the one before, so a failed spawn leaves the set and both abilities
    // null.
    mpSet = mpHero ? findChild<CAbilitySet>(mpHero) : nullptr;
    mpBolt = mpSet ? mpSet->findAbility(hashOf("Bolt")) : nullptr;
    mpNova = mpSet ? mpSet->findAbility(hashOf("Nova")) : nullptr;
    mpFoe = spawnFoe(2, {20.0f, 0.0f, 0.0f}); // outside every search below
}

BehaviorWorldTest::~BehaviorWorldTest()
{
    // The scope is closed before the arena it was opened on is reset. The scene and its actors are
    // members, so they are destroyed only after this body has finished.
    ScratchArena::close(&mScope);
    mArena.reset(false);
    Kiv::Testing::BuffRecorder::reset();
    clearBuffDefinitions();
    becomeHost();
}

// A fatal failure here keeps the test body from running, so tests may use the hero, its abilities
// and the foe without null checks.
void BehaviorWorldTest::SetUp()
{
    ASSERT_TRUE(mScene.loaded());
    ASSERT_TRUE(mbDescribed);
    ASSERT_NE(mpHero, nullptr);
    ASSERT_NE(mpBolt, nullptr);
    ASSERT_NE(mpNova, nullptr);
    ASSERT_NE(mpFoe, nullptr);
    ASSERT_NE(buffsOf(mpHero), nullptr);
}

CActor* BehaviorWorldTest::spawnFoe(uint8_t team, const Kiv::Math::Vector3& at)
{
    CActor* actor = mScene.spawnStandard("BehaviorFoe", at);
    if (actor) {
        actor->mTeam = team;
        // What actor queries expect of a spawned, live actor.
        changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
    }
    return actor;
}

// Returns null if the target is null or carries no CBuffSet. The applyBuff flag for a new instance
// is dropped, so a test that needs it compares countOf before and after.
CBuff* BehaviorWorldTest::give(CActor* target, const char* name, int32_t stacks, CActor* instigator)
{
    CBuffSet* set = buffsOf(target);
    if (!set)
        return nullptr;
    BuffApplyArgs args;
    args.mInstigatorId = instigator ? getWorldId(instigator) : 0;
    args.mpDescriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(hashOf(name), "*AllBuffs*"));
    args.mStacks = stacks;
    args.mDuration = -1.0f;
    bool created = false;
    return set->applyBuff(created, args);
}

CBuffSet* BehaviorWorldTest::buffsOf(CActor* actor) const { return actor ? findChild<CBuffSet>(actor) : nullptr; }

uint32_t BehaviorWorldTest::stacksOf(CActor* actor, const char* name) const
{
    CBuffSet* set = buffsOf(actor);
    return set ? set->getStacks(hashOf(name)) : 0;
}

uint32_t BehaviorWorldTest::countOf(CActor* actor, const char* name) const
{
    CBuffSet* set = buffsOf(actor);
    // Room for 8 ids, which is also the limit passed on, so tests should not rely on larger
    // counts.
    uint64_t ids[8] = {};
    return set ? set->collectNetIds(hashOf(name), 0, ids, 8) : 0;
}

CShot* BehaviorWorldTest::makeShot(CActor* owner, CActor* launcher)
{
    // Spawned directly and not through spawnFoe, so the carrier gets neither a team nor the query
    // flags from there.
    CActor* carrier = mScene.spawnStandard("BehaviorFoe", {0.0f, 0.0f, 5.0f});
    auto* shot = carrier ? static_cast<CShot*>(createComponent(carrier, CShot::sTypeIndex)) : nullptr;
    if (shot) {
        shot->mOwner.set(owner);
        shot->mLauncher.set(launcher);
    }
    return shot;
}

std::vector<std::string> BehaviorWorldTest::takePackets()
{
    const std::vector<std::string> names = mSink.names();
    // With 2 names seen and 5 recorded, the last 3 are returned. The minimum keeps the start
    // inside the vector if the sink ever holds fewer names than were seen.
    std::vector<std::string> fresh(names.begin() + static_cast<std::ptrdiff_t>(std::min(mSeen, names.size())),
                                   names.end());
    mSeen = names.size();
    return fresh;
}

void BehaviorWorldTest::becomeNetworkedClient()
{
    setNetworkedSession(true);
    setClient(true);
    setServer(false);
}

void BehaviorWorldTest::becomeHost()
{
    setNetworkedSession(false);
    setServer(true);
    setClient(true);
}

} // namespace BehaviorWorld
