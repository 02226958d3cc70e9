#pragma once
// The one ordered registration of every data type at start-up. The program
// calls it with its own steps before its first definition blob loads. The
// blob loader calls it too, without program steps, so engine-only programs
// and tests get the engine's schema; a program whose first blob came before
// its own call would find its types after the engine's. Every step is
// guarded, so a second call registers nothing.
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
