#pragma once
// What the screen-open benchmarks share: the wall clock, the values a bare
// view controller is pushed in place of a screen's own writes, the text a
// named label shows, and the two sides opened in turns.
#include "Benchmarks/ScreenOpenCounters.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/ViewController.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace Kiv::Benchmarks {

inline double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One value the bare controller is pushed.
using Push = std::function<void(Kiv::UI::ViewController&)>;

template <class T>
Push push(std::string name, T value)
{
    return [name = std::move(name), value](Kiv::UI::ViewController& view) {
        view.setValue(name.c_str(), &value, Kiv::RTTI::typeOf<T>());
    };
}

// The text of the view's label of the name; "<none>" without such a label.
inline std::string labelText(const Kiv::UI::ViewController& view, const char* name)
{
    const auto* label = dynamic_cast<const Kiv::UI::Label*>(view.findNamedNode(Kiv::Base::hashFnv1a(name)));
    return label ? std::string(label->getText().str().c_str()) : "<none>";
}

// Runs both openings, the first to open reading the layouts' files and the
// second finding them loaded: `aFirst` says which leads and flips, so the
// two take turns.
template <class A, class B>
void takeTurns(bool& aFirst, A&& a, B&& b)
{
    if (aFirst) {
        a();
        b();
    } else {
        b();
        a();
    }
    aFirst = !aFirst;
}

// The timed loop of a screen against its bare view: each iteration opens
// both in turns into a fresh Opened (`screen` and `bare` return the seconds
// their opening took), closes them untimed, and the counters report the
// ratio.
template <class Opened, class Screen, class Bare, class Close>
void timeInTurns(benchmark::State& state, Screen&& screen, Bare&& bare, Close&& close)
{
    double screenSeconds = 0.0, bareSeconds = 0.0;
    bool screenFirst = true;
    for (auto _ : state) {
        Opened opened;
        takeTurns(screenFirst, [&] { screenSeconds += screen(opened); }, [&] { bareSeconds += bare(opened); });
        state.PauseTiming();
        close(opened);
        state.ResumeTiming();
    }
    reportScreenOverBare(state, screenSeconds, bareSeconds);
}

} // namespace Kiv::Benchmarks
