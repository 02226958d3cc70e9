/*
 * Builds the small combat world that the combat tests run in and records the messages its
 * components receive. CombatSchema publishes the attribute schema with its "Combatant" layout, and
 * equipCombatant gives an actor an attribute set from that layout plus a linked CCombatable. The
 * CombatWorldTest fixture spawns three such actors with a session and level, then runs one frame.
 * Tests drive it through hit and heal, which send damage records down the victim's subtree, and
 * read back attributes or the shared probe log. That log outlives a single test, so the fixture
 * clears it on both ends.
 */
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
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

namespace Kiv::Gameplay::CombatTests {

// addProbe creates probes by this index, so registerCombatTestScene has to register the class
// first.
uint32_t CMessageProbe::sTypeIndex = kNoTypeIndex;

namespace {

// The variadic tail lets one handler serve messages with different payloads; the payload is
// dropped, and only receiver and hash are kept.
void record(Component* component, uint32_t hash, ...) { probeLog().push_back({component, hash}); }

} // namespace

CombatSchema::CombatSchema()
{
    using namespace Kiv::Testing;
    struct Row {
        uint8_t id;
        const char* name;
        float value;
        float minimum;
        float maximum;
    };
    // Health starts level with HealthMax at 100, while both may range up to 1000, so a test can
    // raise the two without hitting the definition's limit.
    const Row rows[] = {
        {kAttrHealth, "Health", 100.0f, 0.0f, 1000.0f},
        {kAttrMaxHealth, "HealthMax", 100.0f, 0.0f, 1000.0f},
        {kAttrRegen, "HealthRegen", 0.0f, 0.0f, 100.0f},
        {kAttrOutOfCombatRegen, "HealthRegenOutOfCombat", 0.0f, 0.0f, 100.0f},
        {kAttrBarrier, "Barrier", 0.0f, 0.0f, 1000.0f},
        {kAttrBarrierMax, "BarrierMax", 1000.0f, 0.0f, 1000.0f},
        {kAttrRegenCap, "HealthRegenCap", 1.0f, 0.0f, 1.0f},
    };
    constexpr uint32_t kCount = sizeof rows / sizeof rows[0];
    AttributeSchema* schema = AttributeSchema::create();
    const uint32_t formula = schema->addAggregator(new FormulaAggregator());
    AttributeDefinition definitions[kCount];
    uint8_t ids[kCount];
    for (uint32_t i = 0; i < kCount; ++i) {
        // All rows share the one aggregator index returned above.
        AttributeDefinition::init(definitions[i], rows[i].id, formula, 0, rows[i].name, rows[i].value,
                                  rows[i].minimum, rows[i].maximum);
        ids[i] = rows[i].id;
    }
    schema->addDefinitions(definitions, kCount);
    schema->defineLayout("Combatant", ids, kCount);
    CAttributeSet::setDefaultSchema(schema);
}

CombatSchema::~CombatSchema()
{
    // The default pointer goes first, so CAttributeSet never refers to a destroyed schema.
    CAttributeSet::setDefaultSchema(nullptr);
    AttributeSchema::destroy();
}

CCombatable* equipCombatant(CActor* actor)
{
    if (!actor)
        return nullptr;
    // A set the actor already has is reused and laid out again, so no second one is added.
    auto* attributes = findChild<CAttributeSet>(actor);
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    if (!attributes)
        return nullptr;
    attributes->initFromSchema("Combatant");
    // The attribute set exists and is filled by now, ready for linkAttributeSet.
    auto* combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex));
    if (combat)
        combat->linkAttributeSet();
    return combat;
}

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

// Matches by address and keeps arrival order; a receiver that heard nothing gives an empty list.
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
    // Cleared before the spawns, so what is logged while the scene fills belongs to this test.
    probeLog().clear();
    ActorHelpers::clearLocalPlayers();
    setServer(true);
    setClient(true);
    mpKnight = mScene.spawnStandard("Knight");
    // Places the Imp 5 units from the origin (3, 4, 5 triangle).
    mpImp = mScene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f});
    mpWisp = mScene.spawnStandard("Wisp", {1.0f, 0.0f, 1.0f});
    for (CActor* actor : {mpKnight, mpWisp})
        equipCombatant(actor);
    mpCombat = equipCombatant(mpImp);
    mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (mpSession)
        mpSession->setLevel(mpLevel);
    // The first phase 6 writes each combatant's health once.
    frame();
    // Drops what the setup and that first frame produced, so a test sees only its own output.
    mSink.clear();
}

CombatWorldTest::~CombatWorldTest()
{
    ActorHelpers::clearLocalPlayers();
    // Undoes a setting a test may have switched on; the constructor does not reset it.
    setRemoteAuthority(false);
    probeLog().clear();
}

void CombatWorldTest::hit(CActor* source, CActor* victim, float amount, uint32_t kind, Kiv::Math::Vector3 direction)
{
    // The record lives on this stack frame, so its address must not be kept after the call.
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
    // -1 marks a missing attribute set; it lies below every minimum in the schema, which is 0.
    return attributes ? attributes->getValue(index) : -1.0f;
}

void CombatWorldTest::setAttribute(CActor* actor, uint32_t index, float value)
{
    // Without an attribute set this does nothing and reports nothing.
    if (auto* attributes = findChild<CAttributeSet>(actor))
        attributes->setBase(index, value);
}

Component* CombatWorldTest::addProbe(Component* parent)
{
    return createComponent(parent, CMessageProbe::sTypeIndex);
}

} // namespace Kiv::Gameplay::CombatTests
