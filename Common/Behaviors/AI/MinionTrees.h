#pragma once
// Builders of the minion and special-mover trees, registered by name in the
// game's tree table. None reads design data: the configuration name is
// ignored.
namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

// ThornKeep soldiers.
void buildTSDaggersTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildTSShurikenTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildTSSwordTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildTSSpearTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildSuperSoldierTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// Rats.
void buildRabidRatTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildFeralRatTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// Robots.
void buildNibbotsTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildGCDualSwordTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// GrimVelk fighters.
void buildGVAxeTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildGVCrossbowTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildGVMaceTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildGVPolearmTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// Special movers.
void buildSimpleMoverWhirlwindTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildSimpleMoverChaserTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

} // namespace Kiv::Solvane
