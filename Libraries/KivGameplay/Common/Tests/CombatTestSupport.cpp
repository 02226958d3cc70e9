#include "KivGameplay/Common/Tests/CombatTestSupport.h"

#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay::CombatTests {

uint32_t CMessageProbe::sTypeIndex = kNoTypeIndex;

namespace {

void record(Component* component, uint32_t hash, ...) { probeLog().push_back({component, hash}); }

} // namespace

std::vector<ProbeRecord>& probeLog()
{
    static std::vector<ProbeRecord> log;
    return log;
}

void registerCombatTestScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CMessageProbe>(registry, "CMessageProbe", 32);
    for (uint32_t hash :
         {ActorLifecycle::kMsgActorCreated, ActorLifecycle::kMsgReviveFull, ActorLifecycle::kMsgActorSpawnFlagged,
          ActorLifecycle::kMsgHeroReady, ActorLifecycle::kMsgForceDeath, ActorLifecycle::kMsgActorDied,
          ActorLifecycle::kMsgResetCombat, ActorLifecycle::kMsgActorDestroying,
          ActionPostReceiveDamage::kMsgOnReceivedDamage, ActionPostReceiveDamage::kMsgOnDealtDamage,
          ActionPostReceiveHeal::kMsgOnReceivedHeal, ActionSetTeam::kMsgTeamSet,
          ActionSetUniformColor::kMsgSetUniformColor, ActionModifyVisibility::kMsgModifyVisibility})
        registry.addMessageHandler(hash, &record);
}

std::vector<uint32_t> messagesOf(const Component* receiver)
{
    std::vector<uint32_t> hashes;
    for (const ProbeRecord& entry : probeLog()) {
        if (entry.mpReceiver == receiver)
            hashes.push_back(entry.mHash);
    }
    return hashes;
}

CombatWorldTest::CombatWorldTest()
    : mScene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}, {"Wisp", 0.1f, {}, {}, ""}},
             &registerCombatTestScene)
{
    probeLog().clear();
    ActorHelpers::clearLocalPlayers();
    setServer(true);
    setClient(true);
    mpKnight = mScene.spawnStandard("Knight");
    mpImp = mScene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f});
    mpWisp = mScene.spawnStandard("Wisp", {1.0f, 0.0f, 1.0f});
    for (CActor* actor : {mpKnight, mpWisp})
        Kiv::Testing::equipCombatant(actor);
    mpCombat = Kiv::Testing::equipCombatant(mpImp);
    mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (mpSession)
        mpSession->setLevel(mpLevel);
    // The first phase 6 writes each combatant's health once.
    frame();
    mSink.clear();
}

CombatWorldTest::~CombatWorldTest()
{
    ActorHelpers::clearLocalPlayers();
    setRemoteAuthority(false);
    probeLog().clear();
}

void CombatWorldTest::hit(CActor* source, CActor* victim, float amount, uint32_t kind, Kiv::Math::Vector3 direction)
{
    DamageRecord record = hitRecord(source, victim, amount, kind, direction);
    sendToSubtree(victim, false, DamagePipeline::kMsgReceiveDamage, &record);
}

void CombatWorldTest::heal(CActor* source, CActor* victim, float amount)
{
    DamageRecord record = hitRecord(source, victim, amount);
    sendToSubtree(victim, false, DamagePipeline::kMsgReceiveHeal, &record);
}

float CombatWorldTest::attribute(CActor* actor, uint32_t index) const
{
    auto* attributes = findChild<CAttributeSet>(actor);
    return attributes ? attributes->getValue(index) : -1.0f;
}

void CombatWorldTest::setAttribute(CActor* actor, uint32_t index, float value)
{
    if (auto* attributes = findChild<CAttributeSet>(actor))
        attributes->setBase(index, value);
}

Component* CombatWorldTest::addProbe(Component* parent)
{
    return createComponent(parent, CMessageProbe::sTypeIndex);
}

} // namespace Kiv::Gameplay::CombatTests
