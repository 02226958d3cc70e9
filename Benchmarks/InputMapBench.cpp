// One frame's evaluation of the input map's two binding sets with eight pads
// connected and idle and no key down, against a plain loop that checks the
// same binding records against the same polled state (expected within 1.5x).
#include "Client/Modules/Controls/InputMap.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingCheck.h"
#include "KivGameEntry/Input/BindingIdMap.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

namespace In = Kiv::Input;
using Kiv::Solvane::InputMap;
using Clock = std::chrono::steady_clock;

// Every polled binding of both sets, in evaluation order.
std::vector<In::Binding> polledBindings()
{
    std::vector<In::Binding> bindings;
    for (uint32_t id : {InputMap::kMenuBindingSet, InputMap::kGameplayBindingSet}) {
        // The result is used without a null check, so both sets must exist before this runs; the
        // benchmark calls it after creating the map and enabling both inputs.
        const In::BindingSet* set = In::findBindingSet(id);
        for (uint32_t table : {1u, 0u}) {
            const In::BindingIdMap& map = set->getTable(table);
            for (uint32_t i = 0; i < map.count(); ++i) {
                for (const In::Binding& binding : map.groupAt(i).mBindings) {
                    // Bindings with a non-zero event source are left out, because the plain loop
                    // runs only the polled check. The list holds copies, so later changes to the
                    // tables do not reach it.
                    if (binding.mEventSource == 0)
                        bindings.push_back(binding);
                }
            }
        }
    }
    return bindings;
}

void BM_InputMapSetsVersusPlainChecks(benchmark::State& state)
{
    In::initInput(In::INPUT_INIT_BINDINGS);
    auto* pads = Kiv::Testing::ScriptedGamepads::install();
    auto* keys = Kiv::Testing::ScriptedKeyboard::install();
    keys->setAvailable(true);
    for (uint32_t slot = 0; slot < 8; ++slot)
        pads->connect(slot);
    InputMap* map = InputMap::create();
    map->enableMenuInput();
    map->enableGameplayInput();
    // Frame steps run only here, ahead of the loop, so each iteration evaluates both sides against
    // the same polled state.
    In::updateInput();
    In::updateInput();
    const std::vector<In::Binding> bindings = polledBindings();

    double setSeconds = 0.0, plainSeconds = 0.0;
    uint32_t fired = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        In::runBindingSets();
        // One time point ends the first span and starts the second, so nothing between them goes
        // uncounted. Reading the modifiers falls in the plain span.
        const Clock::time_point middle = Clock::now();
        const uint8_t modifiers = In::currentModifiers();
        for (const In::Binding& binding : bindings) {
            In::InputEvent event;
            fired += In::checkPolledBinding(binding, modifiers, event) ? 1 : 0;
        }
        benchmark::DoNotOptimize(fired);
        plainSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        setSeconds += std::chrono::duration<double>(middle - start).count();
    }
    const double n = double(state.iterations());
    state.counters["bindings"] = double(bindings.size());
    // Seconds summed over the run become microseconds per iteration: 0.002 s over 1000 iterations
    // gives 2.
    state.counters["sets_us"] = 1e6 * setSeconds / n;
    state.counters["plain_us"] = 1e6 * plainSeconds / n;
    state.counters["ratio"] = plainSeconds > 0.0 ? setSeconds / plainSeconds : 0.0;
    // The sum covers the whole run, so a single hit in one iteration is enough to fail it. Only
    // the plain checks feed it; what runBindingSets fires is not counted.
    if (fired != 0)
        state.SkipWithError("an idle binding fired");
    // Teardown runs in reverse of the set-up: the map goes before the input system it was created
    // on.
    InputMap::destroy();
    In::shutdownInput();
}
BENCHMARK(BM_InputMapSetsVersusPlainChecks)->Unit(benchmark::kMicrosecond);

} // namespace
