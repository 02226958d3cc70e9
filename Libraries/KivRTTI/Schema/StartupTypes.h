#pragma once
// The one ordered registration of every data type at start-up. The program
// calls it before its first definition blob loads; the blob loader calls it
// too, without the program's types, so engine-only programs and tests get
// the engine's schema. Every step is guarded, so a second call registers
// nothing, and a step skipped by an early engine-only call still runs later.
namespace Kiv::RTTI {

using TypeRegistrationStep = void (*)();

// The program's own types, registered ahead of the engine's. Null: none.
struct ProgramTypeSteps {
    TypeRegistrationStep mpPresentationTypes = nullptr;
    TypeRegistrationStep mpDesignTypes = nullptr;
};

// In list order: the presentation types, the design types, the engine's
// design-data types, then the base types.
void registerStartupTypes(const ProgramTypeSteps& program = {});

} // namespace Kiv::RTTI
