/*
 * Builds the world the buff tests run in and drives it. Link objects at namespace scope tie each
 * test buff name to a builder, and the fixture constructor folds those definitions, loads matching
 * descriptors and spawns two actors. Tests then apply buffs by name through the target's buff set
 * and step time with whole frames. The recorder and the definitions outlive a single fixture, so
 * construction and destruction both reset the recorder, and destruction clears the definitions.
 */
#include "KivGameplay/Common/Tests/BuffWorld.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BuffDescriptors.h"

namespace BuffWorld {

using namespace Kiv::Gameplay;
using Kiv::Testing::BuffRecorder;
using Kiv::Testing::buildRecordedBuff;
using Kiv::Testing::buildRecordedDecayBuff;
using Kiv::Testing::buildRecordedDropAllBuff;
using Kiv::Testing::buildRecordedGrowBuff;

const char* const kPlain = "Test_Plain";
const char* const kKeep = "Test_Keep";
const char* const kMine = "Test_Mine";
const char* const kEach = "Test_Each";
const char* const kDecay = "Test_Decay";
const char* const kGrow = "Test_Grow";
const char* const kDrop = "Test_Drop";
const char* const kExpiry = "Test_Expiry";
const char* const kPersist = "Test_Persist";
const char* const kTimed = "Test_Timed";

namespace {

// The names above are constant-initialized, so they are already set when these constructors run
// during dynamic initialization.
BuffDefinitionLink gPlain(kPlain, &buildRecordedBuff);
BuffDefinitionLink gKeep(kKeep, &buildRecordedBuff);
BuffDefinitionLink gMine(kMine, &buildRecordedBuff);
BuffDefinitionLink gEach(kEach, &buildRecordedBuff);
BuffDefinitionLink gDecay(kDecay, &buildRecordedDecayBuff);
BuffDefinitionLink gGrow(kGrow, &buildRecordedGrowBuff);
BuffDefinitionLink gDrop(kDrop, &buildRecordedDropAllBuff);
BuffDefinitionLink gExpiry(kExpiry, &buildRecordedBuff);
BuffDefinitionLink gPersist(kPersist, &buildRecordedBuff);
BuffDefinitionLink gTimed(kTimed, &buildRecordedBuff);

std::vector<Kiv::Testing::TestBuff> descriptors()
{
    // After the name come mode, stack limit, removed at zero, persistent, server expiry and an
    // optional duration. Decay, grow and drop-all keep mode 0 here, since their behaviour comes
    // from the builder linked above.
    return {
        {kPlain, 0, 5, true, false, false}, {kKeep, 0, 5, false, false, false},
        {kMine, 1, 5, false, false, false}, {kEach, 2, 5, false, false, false},
        {kDecay, 0, 3, true, false, false}, {kGrow, 0, 3, false, false, false},
        {kDrop, 0, 5, false, false, false}, {kExpiry, 0, 1, false, false, true},
        {kPersist, 0, 1, false, true, false}, {kTimed, 0, 5, false, false, false, 7.0f},
    };
}

Kiv::Testing::TestActor actorNamed(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

} // namespace

uint32_t tagOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

BuffWorldTest::BuffWorldTest() : mScene({actorNamed("BuffHero"), actorNamed("BuffFoe")})
{
    BuffRecorder::reset();
    foldBuffDefinitions();
    mbDescribed = Kiv::Testing::loadBuffDescriptors(descriptors());
    mpHero = mScene.spawnStandard("BuffHero");
    mpFoe = mScene.spawnStandard("BuffFoe", {4.0f, 0.0f, 0.0f});
}

BuffWorldTest::~BuffWorldTest()
{
    // The body runs before members are destroyed, so mScene still exists while the definitions are
    // cleared.
    BuffRecorder::reset();
    clearBuffDefinitions();
}

// Fatal assertions need a function returning void, so the constructor only stores its results and
// they are checked here, before the test body.
void BuffWorldTest::SetUp()
{
    ASSERT_TRUE(mScene.loaded());
    ASSERT_TRUE(mbDescribed);
    ASSERT_NE(mpHero, nullptr);
    ASSERT_NE(mpFoe, nullptr);
    ASSERT_NE(buffsOf(mpHero), nullptr);
}

// Returns null without writing created when the target is null or has no buff set.
CBuff* BuffWorldTest::apply(CActor* target, const char* name, int32_t stacks, float duration, CActor* instigator,
                            bool* created)
{
    CBuffSet* set = buffsOf(target);
    if (!set)
        return nullptr;
    BuffApplyArgs args;
    // Id 0 stands for no instigator.
    args.mInstigatorId = instigator ? getWorldId(instigator) : 0;
    args.mpDescriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(tagOf(name), "*AllBuffs*"));
    args.mStacks = stacks;
    args.mDuration = duration;
    bool made = false;
    CBuff* buff = set->applyBuff(made, args);
    if (created)
        *created = made;
    return buff;
}

CBuffSet* BuffWorldTest::buffsOf(CActor* actor) { return actor ? findChild<CBuffSet>(actor) : nullptr; }

void BuffWorldTest::frame(float delta)
{
    // The scene advances by delta first, so both update passes see the new time.
    mScene.advance(delta);
    updateWorld();
    lateUpdateWorld();
}

void BuffWorldTest::becomeHost()
{
    setServer(true);
    setClient(true);
}

void BuffWorldTest::becomeClient()
{
    setServer(false);
    setClient(true);
}

} // namespace BuffWorld
