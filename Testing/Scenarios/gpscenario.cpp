// The headless scenario runner: runs a gameplay scenario on the fake clock
// and prints its trace, or compares the trace with the scenario's golden
// file.
//
//   gpscenario --list             the scenarios
//   gpscenario NAME               print the trace of NAME
//   gpscenario --check NAME       compare with Testing/Scenarios/Golden/NAME.trace
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiv::Testing::Scenario;
using Kiv::Testing::ScenarioTrace;

int usage()
{
    std::fprintf(stderr, "usage: gpscenario --list | NAME | --check NAME\n");
    return 2;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// 0 when the trace equals the golden file; else reports the first
// difference.
int check(const Scenario& scenario, const ScenarioTrace& trace)
{
    const std::string path = std::string(KIV_SOURCE_ROOT) + "/Testing/Scenarios/Golden/" + scenario.mpName + ".trace";
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "gpscenario: cannot read %s\n", path.c_str());
        return 1;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    const std::vector<std::string> expected = splitLines(contents.str());
    const std::vector<std::string>& actual = trace.lines();
    const size_t count = expected.size() > actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < count; ++i) {
        const char* want = i < expected.size() ? expected[i].c_str() : "<end>";
        const char* got = i < actual.size() ? actual[i].c_str() : "<end>";
        if (std::strcmp(want, got) != 0) {
            std::fprintf(stderr, "gpscenario: %s differs at line %zu\n  expected: %s\n  actual:   %s\n",
                         scenario.mpName, i + 1, want, got);
            return 1;
        }
    }
    std::printf("%s: %zu lines as expected\n", scenario.mpName, actual.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Scenario& scenario : Kiv::Testing::allScenarios())
            std::printf("%s\t%s\n", scenario.mpName, scenario.mpSummary);
        return 0;
    }
    const bool checking = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!checking && (argc != 2 || argv[1][0] == '-'))
        return usage();
    const char* name = argv[checking ? 2 : 1];
    const Scenario* scenario = Kiv::Testing::findScenario(name);
    if (!scenario) {
        std::fprintf(stderr, "gpscenario: no scenario \"%s\"\n", name);
        return 2;
    }
    ScenarioTrace trace;
    scenario->mpfnRun(trace);
    if (checking)
        return check(*scenario, trace);
    std::fputs(trace.text().c_str(), stdout);
    return 0;
}
