// The transformation component: the relay to the form not in use, the
// server's revert check, and the switch between the two forms.
#include "Common/Components/CTransformation.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

void buildNothing(CBuff*) {}
// Defined at namespace scope so that the link exists before any fixture folds the definitions. Its
// name must match the descriptor loaded in SetUp and the hash the toggle test puts in mFormBuff.
BuffDefinitionLink gFormBuff("Test_BeastForm", &buildNothing);

// The handlers are plain functions that ignore their context argument, so what they record goes to
// globals. The vectors' addresses double as the keys for subscribing and unsubscribing.
std::vector<uint32_t> gActivated;
void onActivate(void*, CActor*, CAbility* ability)
{
    gActivated.push_back(ability->getId());
}

struct FormEvent {
    uint32_t value;
    CActor* actor;
    uint8_t now;
};
std::vector<FormEvent> gForms;
void onForm(void*, uint32_t value, CActor* actor, uint8_t now)
{
    gForms.push_back({value, actor, now});
}

// Gives each ability 100 max charges, a round base that makes a relayed change easy to read: a +1
// message leaves 101, a +2 on an untouched ability leaves 102.
Kiv::Testing::TestActor actorNamed(const char* name, std::vector<Kiv::Testing::TestAbility> abilities)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    for (Kiv::Testing::TestAbility& ability : actor.abilities)
        ability.maxCharges = 100.0f;
    return actor;
}

// The hero is the one actor spawned; NormalForm and BeastForm serve as definitions whose ability
// lists fill the two sets below the transformation. The component's handles are wired by hand, so
// each test starts with the normal form in use and the beast inactive.
class TransformationTest : public ::testing::Test {
protected:
    TransformationTest()
        : mScene({actorNamed("Hero", {{"Ability_Revert"}, {"Ability_Shared"}}),
                  actorNamed("NormalForm", {{"Ability_Punch"}, {"Ability_Shared"}}),
                  actorNamed("BeastForm", {{"Ability_Claw"}, {"Ability_Roar"}})})
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        foldBuffDefinitions();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Test_BeastForm"}}));
        setServer(true);
        setClient(true);
        gActivated.clear();
        gForms.clear();
        Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivate);
        Kiv::Base::gGameEventBus.subscribe(&gForms, CTransformation::kOnTransformation, &onForm);
        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        mpOwn = findChild<CAbilitySet>(mpActor);
        ASSERT_TRUE(mpOwn->bindKey(CTransformation::kRevertAbility, hashFnv1a("Ability_Revert")));
        mpForm = componentAs<CTransformation>(createComponent(mpActor, CTransformation::sTypeIndex));
        ASSERT_NE(mpForm, nullptr);
        mpNormal = formSet("NormalForm");
        mpBeast = formSet("BeastForm");
        ASSERT_TRUE(mpNormal && mpBeast);
        // The set in use is also linked into the hero's own set, the inactive one is not. A toggle
        // swaps both the handles and the link, so the two must agree at the start.
        mpForm->mActiveSet.set(mpNormal);
        mpForm->mInactiveSet.set(mpBeast);
        mpOwn->addLinkedSet(mpForm->mActiveSet);
        mpForm->mpBuffSet = findChild<CBuffSet>(mpActor);
        mAttributes = Kiv::Testing::giveAttributes(mpActor, {{Kiv::Solvane::kAttributeHealth, 100.0f}});
        ASSERT_NE(mAttributes, nullptr);
    }
    void TearDown() override
    {
        // The bus and the role flags outlast the fixture, so both are put back here. A
        // subscription left behind would go on recording into the vectors during the next test.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
        Kiv::Base::gGameEventBus.unsubscribeAll(&gForms);
        setServer(false);
        setClient(false);
    }

    // A set of the form's abilities below the transformation.
    CAbilitySet* formSet(const char* definition)
    {
        // The definition is found by the hash of its name in the first pool. A missing pool or
        // record ends in a null return, which SetUp turns into a failure before the handles are
        // wired.
        DefinitionPools* pools = getDefinitionPools();
        const auto* record = static_cast<const ActorDefinition*>(
            pools ? pools->find(getFirstDefinitionPoolIndex(), hashFnv1a(definition), nullptr) : nullptr);
        auto* set = componentAs<CAbilitySet>(createComponent(mpForm, CAbilitySet::sTypeIndex));
        if (record && set)
            set->initFromDefinition(&record->mAbilitySet);
        return record ? set : nullptr;
    }
    static float maxCharges(CAbilitySet* set, const char* name)
    {
        return set->findChildAbility(hashFnv1a(name))->getMaxCharges();
    }
    // A slot counts when it points at the set and its handle still resolves, so a link to a set
    // that is gone does not pass. The const_cast is there because resolve is not a const method.
    bool linked(CAbilitySet* set) const
    {
        for (const WeakHandle& slot : mpOwn->mLinkedSets)
            if (slot.target() == set && const_cast<WeakHandle&>(slot).resolve())
                return true;
        return false;
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpActor = nullptr;
    CAbilitySet* mpOwn = nullptr;
    CTransformation* mpForm = nullptr;
    CAbilitySet* mpNormal = nullptr;
    CAbilitySet* mpBeast = nullptr;
    CAttributeSet* mAttributes = nullptr;
};

TEST_F(TransformationTest, RelaysOnlyToTheFormNotInUse)
{
    const uint32_t claw = hashFnv1a("Ability_Claw");
    const uint32_t punch = hashFnv1a("Ability_Punch");
    // Max charges +1 for one ability: relayed only when the inactive form
    // has it.
    sendMessage(mpForm, CAbilitySet::kMsgModifyAbilityMaxCharges, uint32_t(1), punch, 1.0);
    // Punch belongs to the normal form, which is in use, so both sets stay at 100.
    EXPECT_FLOAT_EQ(maxCharges(mpNormal, "Ability_Punch"), 100.0f);
    EXPECT_FLOAT_EQ(maxCharges(mpBeast, "Ability_Claw"), 100.0f);
    // Claw belongs to the inactive beast and goes from 100 to 101. Roar in the same set stays put
    // because the message names one ability.
    sendMessage(mpForm, CAbilitySet::kMsgModifyAbilityMaxCharges, uint32_t(1), claw, 1.0);
    EXPECT_FLOAT_EQ(maxCharges(mpBeast, "Ability_Claw"), 101.0f);
    EXPECT_FLOAT_EQ(maxCharges(mpBeast, "Ability_Roar"), 100.0f);
    // The cooldown message naming an ability only the form in use has is not
    // relayed; naming one of the other form it is.
    const float useCooldown = mpBeast->findChildAbility(claw)->getUseCooldown();
    sendMessage(mpForm, CAbilitySet::kMsgModifyAbilityMaxCooldowns, uint32_t(1), punch, 2.0, int32_t(0), int32_t(1),
                int32_t(0));
    EXPECT_FLOAT_EQ(mpNormal->findChildAbility(punch)->getUseCooldown(), 0.0f);
    sendMessage(mpForm, CAbilitySet::kMsgModifyAbilityMaxCooldowns, uint32_t(1), claw, 2.0, int32_t(0), int32_t(1),
                int32_t(0));
    EXPECT_FLOAT_EQ(mpBeast->findChildAbility(claw)->getUseCooldown(), useCooldown + 2.0f);
    // Messages for every ability reach the inactive form's abilities and
    // never the form in use.
    sendMessage(mpForm, CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, uint32_t(1), 2.0);
    EXPECT_FLOAT_EQ(maxCharges(mpBeast, "Ability_Roar"), 102.0f);
    EXPECT_FLOAT_EQ(maxCharges(mpNormal, "Ability_Punch"), 100.0f);
    // A disable reaches the inactive form too.
    sendMessage(mpForm, CAbilitySet::kMsgSetAbilityDisabled, claw, int32_t(1));
    EXPECT_TRUE(mpBeast->findChildAbility(claw)->isDisabled());
    // Without an inactive set nothing is relayed.
    mpForm->mInactiveSet.reset();
    sendMessage(mpForm, CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, uint32_t(1), 2.0);
    // The set still lives below the component after the handle is reset, so mpBeast can be read:
    // Roar keeps its 102 instead of reaching 104.
    EXPECT_FLOAT_EQ(maxCharges(mpBeast, "Ability_Roar"), 102.0f);
}

TEST_F(TransformationTest, RevertCheckPlaysOnlyWhenEveryConditionHolds)
{
    // The cases tell armed from not armed by a non-null or null pointer. The static object keeps
    // the address valid for as long as the component may hold it.
    static const int kArmed = 1;
    struct Case {
        const char* name;
        bool server;
        bool armed;
        bool transformed;
        float health;
        bool expected;
    };
    // The first row meets all four conditions and each other row breaks exactly one of them, so a
    // failing row names the condition that is not respected.
    const Case cases[] = {
        {"all conditions", true, true, true, 50.0f, true},     {"on a client", false, true, true, 50.0f, false},
        {"not armed", true, false, true, 50.0f, false},        {"not transformed", true, true, false, 50.0f, false},
        {"health at 100", true, true, true, 100.0f, false},
    };
    CAbility* revert = mpOwn->findAbility(CTransformation::kRevertAbility);
    ASSERT_NE(revert, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServer(c.server);
        mpForm->mpRevertArmed = c.armed ? &kArmed : nullptr;
        changeWorldFlags(mpActor, CTransformation::kFlagTransformed, c.transformed);
        mAttributes->setBase(0, c.health);
        // The first row leaves the revert ability running, and a running ability blocks a second
        // play. Without this cancel the later rows could pass for the wrong reason. The clear
        // comes after it so that nothing from the cancel is counted.
        mpOwn->cancelAll(nullptr, true);
        gActivated.clear();
        CTransformation::update(mpForm);
        EXPECT_EQ(gActivated.size(), c.expected ? 1u : 0u);
    }
    // An ability that cannot be activated (disabled) is not played.
    setServer(true);
    mpForm->mpRevertArmed = &kArmed;
    changeWorldFlags(mpActor, CTransformation::kFlagTransformed, true);
    mAttributes->setBase(0, 10.0f);
    // The other conditions all hold here, so the disable is the one thing that can stop the play.
    // It is paired with addDisable(false) below, which the last part of the test needs.
    revert->addDisable(true);
    gActivated.clear();
    CTransformation::update(mpForm);
    EXPECT_TRUE(gActivated.empty());
    revert->addDisable(false);
    // While the revert ability runs, no second play is tried.
    setServer(true);
    mpForm->mpRevertArmed = &kArmed;
    changeWorldFlags(mpActor, CTransformation::kFlagTransformed, true);
    mAttributes->setBase(0, 10.0f);
    gActivated.clear();
    CTransformation::update(mpForm);
    CTransformation::update(mpForm);
    EXPECT_EQ(gActivated.size(), 1u);
}

TEST_F(TransformationTest, TwoTogglesRestoreTheFormsAndTheValue)
{
    // The component is given a pointer to this value, so the local must live through both toggles.
    // It has to differ from the hero's definition id, or the change could not be seen.
    const uint32_t formValue = 0xbea57;
    mpForm->mpFormDef = &formValue;
    mpForm->mNormalValue = mpActor->mDefinitionId;
    mpForm->mFormBuff = hashFnv1a("Test_BeastForm");
    const uint32_t normalValue = mpActor->mDefinitionId;
    auto* buffs = findChild<CBuffSet>(mpActor);
    // Created before the switch so that the test can see the toggle discard it. findChild still
    // returns it afterwards because its destruction is pending and not yet done.
    ASSERT_NE(createComponent(mpActor, CQueuedAbility::sTypeIndex), nullptr);
    const uint64_t stampBefore = mpForm->mTickStampA;
    EXPECT_FALSE(mpForm->isTransformed());

    mpForm->toggle();
    EXPECT_TRUE(mpForm->isTransformed());
    EXPECT_TRUE(getWorldFlags(mpActor) & CTransformation::kFlagTransformed);
    EXPECT_TRUE(getWorldFlags(mpActor) & CTransformation::kFlagTransformedForm);
    EXPECT_TRUE(linked(mpBeast));
    EXPECT_FALSE(linked(mpNormal));
    EXPECT_EQ(mpForm->activeSet(), mpBeast);
    EXPECT_EQ(mpForm->inactiveSet(), mpNormal);
    EXPECT_EQ(mpActor->mDefinitionId, formValue);
    EXPECT_TRUE(buffs->hasBuff(mpForm->mFormBuff));
    EXPECT_TRUE(findChild<CQueuedAbility>(mpActor)->isPendingDestroy());
    EXPECT_GE(mpForm->mTickStampA, stampBefore);
    EXPECT_EQ(mpForm->mTickStampB, mpForm->mTickStampA);
    // The own set now finds the beast's abilities.
    EXPECT_NE(mpOwn->findAbility(hashFnv1a("Ability_Claw")), nullptr);

    mpForm->toggle();
    EXPECT_FALSE(mpForm->isTransformed());
    EXPECT_FALSE(getWorldFlags(mpActor) & (CTransformation::kFlagTransformed | CTransformation::kFlagTransformedForm));
    EXPECT_TRUE(linked(mpNormal));
    EXPECT_FALSE(linked(mpBeast));
    EXPECT_EQ(mpForm->activeSet(), mpNormal);
    EXPECT_EQ(mpActor->mDefinitionId, normalValue);
    EXPECT_FALSE(buffs->hasBuff(mpForm->mFormBuff));
    EXPECT_EQ(mpOwn->findAbility(hashFnv1a("Ability_Claw")), nullptr);

    // One event for each toggle, carrying the value of the form just entered: formValue first, the
    // hero's own definition id second. The ASSERT guards the indexing that follows.
    ASSERT_EQ(gForms.size(), 2u);
    EXPECT_EQ(gForms[0].value, formValue);
    EXPECT_EQ(gForms[0].now, 1);
    EXPECT_EQ(gForms[1].value, normalValue);
    EXPECT_EQ(gForms[1].actor, mpActor);
    EXPECT_EQ(gForms[1].now, 0);
}

} // namespace
} // namespace Kiv::Solvane
