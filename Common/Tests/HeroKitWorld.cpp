#include "Common/Tests/HeroKitWorld.h"

#include "KivGameplay/Common/Shots/ShotDefinitions.h"

namespace Kiv::Solvane::Testing {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

LinkedNames linkedNames()
{
    LinkedNames names;
    for (auto* r = G::getAbilityDefinitionList(); r; r = r->mpNext)
        names.mAbilities.insert(r->mpName ? r->mpName : "");
    for (auto* r = G::getBuffDefinitionList(); r; r = r->mpNext)
        names.mBuffs.insert(r->mpName ? r->mpName : "");
    for (auto* r = G::getShotDefinitionList(); r; r = r->mpNext)
        names.mShots.insert(r->mpName ? r->mpName : "");
    return names;
}

void HeroKitWorld::SetUp()
{
    ASSERT_TRUE(mWorld.ready());
    G::foldAbilityDefinitions();
    Kiv::Testing::installTestAttributeSchema("KitHero", {{24, "AttackPrimary", kAttackPrimary, 0.0f, 1000.0f},
                                                         {25, "AttackChainEnd", kAttackChainEnd, 0.0f, 1000.0f},
                                                         {26, "AttackSpecial", kAttackSpecial, 0.0f, 1000.0f},
                                                         {28, "AreaPrimary", kAreaPrimary, 0.0f, 100.0f},
                                                         {29, "AreaSpecial", kAreaSpecial, 0.0f, 100.0f}});
    mpHero = mWorld.addActor(0, {0, 0, 0}, 1, {1, 0, 0});
    ASSERT_NE(mpHero, nullptr);
    auto* attributes = G::componentAs<G::CAttributeSet>(G::createComponent(mpHero, G::CAttributeSet::sTypeIndex));
    ASSERT_NE(attributes, nullptr);
    attributes->initFromSchema("KitHero");
    G::changeWorldFlags(mpHero, G::ActorQuery::kStateFlag17, true);
    mpProbe = mWorld.addAbility(mpHero, hashFnv1a("Probe"));
    ASSERT_NE(mpProbe, nullptr);
}

void HeroKitWorld::TearDown()
{
    Kiv::Testing::removeTestAttributeSchema();
}

G::CAbility* HeroKitWorld::build(const char* name)
{
    G::CAbility* ability = mWorld.addAbility(mpHero, hashFnv1a(name));
    if (!ability)
        return nullptr;
    G::buildAbility(ability, name);
    return ability;
}

uint32_t HeroKitWorld::framesToFinish(const char* name, float seconds)
{
    G::CAbility* ability = build(name);
    if (!ability || ability->mTimeline.count() == 0)
        return 0;
    ability->setTargetPosition({3.0f, 0.0f, 0.0f});
    ability->mStateIndex = G::CAbility::kStateRunning;
    G::TimelineContext context;
    context.init(ability, seconds);
    ability->mTimeline.restart(context);
    for (uint32_t frame = 0; frame <= 400; ++frame) {
        ++mFrame;
        const uint64_t ms = uint64_t(seconds * 1000.0f);
        Kiv::Gameplay::beginWorldFrame(ms, ms, mFrame, seconds, seconds);
        context.init(ability, seconds);
        if (ability->mTimeline.run(context)) {
            ability->mTimeline.finishAll(context);
            return frame;
        }
    }
    ability->mTimeline.finishAll(context);
    return 0;
}

float HeroKitWorld::valueAt(ValueFn callback, const Kiv::Math::Vector3& target)
{
    mpProbe->setTargetActor(G::WeakHandle());
    mpProbe->setTargetPosition(target);
    G::TimelineContext context;
    context.init(mpProbe, 0.0f);
    return callback(context).asFloat();
}

G::CActor* HeroKitWorld::enemy(const Kiv::Math::Vector3& at, float radius, uint8_t team)
{
    G::CActor* actor = mWorld.addActor(0, at, team);
    if (!actor)
        return nullptr;
    actor->mRadius = radius;
    G::changeWorldFlags(actor, G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
    return actor;
}

bool HeroKitWorld::admits(FilterFn filter, const Kiv::Math::Vector3& target, G::CActor* actor)
{
    mpProbe->setTargetActor(G::WeakHandle());
    mpProbe->setTargetPosition(target);
    G::TimelineContext context;
    context.init(mpProbe, 0.0f);
    G::ActorQuery query;
    filter(G::BlockContextRef(context), query);
    return query.matches(actor);
}

} // namespace Kiv::Solvane::Testing
