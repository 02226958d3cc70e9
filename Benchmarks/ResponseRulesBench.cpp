// Response rules: select over 500 rules of 5 criteria each against a
// hand-written loop evaluating the same criteria on the same fact arrays
// (expected within 2x), and loadDocument of a 1 MiB document against a bare
// RapidJSON parse of the same bytes (expected within 3x).
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// These sizes work together. Each rule takes five of the 25 criteria and each criterion reads one
// of the ten facts, so a pass over all rules makes 500 * 5 = 2500 criterion tests. The criteria
// and the query both count facts by kFacts, so they stay in step when it changes.
constexpr int kRules = 500;
constexpr int kCriteriaPerRule = 5;
constexpr int kCriteria = 25;
constexpr int kFacts = 10;

std::string factName(int i) { return "Fact" + std::to_string(i); }

// Criterion i tests fact i % 10; every one holds for the query below, so
// every rule is evaluated in full.
std::string criterionEntry(int i)
{
    const std::string head = "\"c" + std::to_string(i) + "\": {\"name\": \"C" + std::to_string(i) + "\", \"fact\": \"" +
                             factName(i % kFacts) + "\", ";
    // With fact n holding n + 0.5, the three forms hold as follows: criterion 12 asks fact 2 for
    // >= 2 and finds 2.5, criterion 13 asks fact 3 for a value in (-1, 100], and criterion 14 asks
    // fact 4 for < 1000. The range form would start to fail at fact 100, so kFacts can't grow past
    // that unchanged.
    switch (i % 3) {
    case 0:
        return head + R"("type": "number", "op": ">=", "value": )" + std::to_string(i % kFacts) + "}";
    case 1:
        return head + R"("type": "range", "ops": [">", "<="], "values": [-1, 100]})";
    default:
        return head + R"("type": "number", "op": "<", "value": 1000})";
    }
}

std::string selectDocument()
{
    std::string text = R"({"criteria": {)";
    for (int i = 0; i < kCriteria; ++i)
        text += (i ? ", " : "") + criterionEntry(i);
    text += R"(}, "responses": {"l": {"name": "L", "lines": [{"type": "vo", "resource": "line"}]}}, "rules": {)";
    for (int r = 0; r < kRules; ++r) {
        text += (r ? ", " : "") + std::string("\"r") + std::to_string(r) + R"(": {"event": "E", "response": "L", "criteria": [)";
        // The steps of 3 give five different criteria per rule: rule 0 gets C0, C3, C6, C9 and
        // C12, and rule 1 gets C7, C10, C13, C16 and C19. As 7 and 25 share no factor, the sets
        // repeat only after 25 rules, so each set occurs 20 times in 500.
        for (int c = 0; c < kCriteriaPerRule; ++c)
            text += (c ? ", \"C" : "\"C") + std::to_string((r * 7 + c * 3) % kCriteria) + "\"";
        text += "]}";
    }
    return text + "}}";
}

ResponseFactSet selectQuery()
{
    ResponseFactSet query;
    query.mEvent = hashFnv1a("E");
    for (int i = 0; i < kFacts; ++i)
        query.setNumber(hashFnv1a(factName(i).c_str()), false, static_cast<float>(i) + 0.5f);
    return query;
}

// Ties the global rule system to a scope: references taken from its instance hold only while this
// object lives, and two of them must not overlap. The fixed seed starts the shuffle generator from
// the same state for each benchmark.
struct Loaded {
    Loaded(const std::string& text)
    {
        ResponseRuleSystem::create();
        Kiv::Base::seedShuffleGenerator(7);
        ok = ResponseRuleSystem::instance()->loadDocument("bench.response", text.data(), text.size());
    }
    ~Loaded() { ResponseRuleSystem::destroy(); }
    bool ok;
};

void BM_ResponseSelect(benchmark::State& state)
{
    Loaded loaded(selectDocument());
    if (!loaded.ok) {
        state.SkipWithError("document did not load");
        return;
    }
    ResponseDatabase& database = ResponseRuleSystem::instance()->database();
    const ResponseFactSet query = selectQuery();
    for (auto _ : state) {
        ResponseSelection selection = database.select(query);
        benchmark::DoNotOptimize(selection.mChosen.mLineIndex);
    }
}
BENCHMARK(BM_ResponseSelect);

// The same rules as plain arrays of criteria, evaluated in a plain loop.
void BM_ResponseSelectHandLoop(benchmark::State& state)
{
    Loaded loaded(selectDocument());
    ResponseDatabase& database = ResponseRuleSystem::instance()->database();
    // Criteria are looked up by name and copied here, before timing, so the measured loop walks
    // plain arrays and does no lookups by name.
    std::vector<std::vector<ResponseCriterion>> rules;
    for (const auto& rule : database.rulesWithResponse()) {
        std::vector<ResponseCriterion>& criteria = rules.emplace_back();
        for (uint32_t name : rule->mCriteria)
            criteria.push_back(*database.findCriterion(name));
    }
    const ResponseFactSet query = selectQuery();
    const std::vector<ResponseFact>& facts = query.mFacts;
    for (auto _ : state) {
        uint32_t matched = 0;
        for (const auto& criteria : rules) {
            bool holds = true;
            for (const ResponseCriterion& criterion : criteria) {
                const ResponseFact* fact = nullptr;
                // A linear search by name hash that stops at the first match, over at most the ten
                // facts of the query.
                for (const ResponseFact& candidate : facts) {
                    if (candidate.mName == criterion.mFact) {
                        fact = &candidate;
                        break;
                    }
                }
                // A criterion whose fact is absent fails its whole rule, and the remaining
                // criteria are not tested.
                if (!fact) {
                    holds = false;
                    break;
                }
                // The fact keeps its number as raw bits, so they are reinterpreted as a float
                // rather than converted.
                const float x = std::bit_cast<float>(fact->mValue);
                // Stays false for any kind or operator not handled below; the generated document
                // uses just range, >= and <.
                bool ok = false;
                if (criterion.mKind == kCriterionRange)
                    ok = criterion.testRange(x);
                else if (criterion.mOp == kOpGreaterEqual)
                    ok = x >= criterion.mValue;
                else if (criterion.mOp == kOpLess)
                    ok = x < criterion.mValue;
                if (!ok) {
                    holds = false;
                    break;
                }
            }
            matched += holds ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(BM_ResponseSelectHandLoop);

// About 1 MiB of rules, line lists and criteria.
std::string largeDocument()
{
    std::string text = R"({"criteria": {)";
    for (int i = 0; i < 200; ++i)
        text += (i ? ", " : "") + criterionEntry(i);
    text += R"(}, "events": {"e": {"event": "E", "frequency": 1.5, "duration": 4}}, "responses": {)";
    int list = 0;
    // The size is tested before each whole list is added, so the text ends slightly above 700 KiB.
    // The criteria alone are far smaller than that, so at least one list is written and the r %
    // list below never divides by zero.
    while (text.size() < 700u * 1024u) {
        const std::string name = "List" + std::to_string(list);
        text += (list ? ", \"" : "\"") + name + R"(": {"name": ")" + name + R"(", "repeats": "random", "lines": [)";
        for (int l = 0; l < 8; ++l) {
            text += (l ? ", " : "") + std::string(R"({"type": "vo", "resource": "VO/Hero/)") + name + "_" +
                    std::to_string(l) + R"(", "caption": "A caption of moderate length for line )" +
                    std::to_string(l) + R"(.", "volume": 0.8, "delay": 0.5, "followup": {"event": "Next", "who": "Ally", "delay": 1}})";
        }
        text += "]}";
        ++list;
    }
    text += R"(}, "rules": {)";
    // Rules fill the rest up to 1 MiB, cycling through the lists so that each response names one
    // that exists.
    for (int r = 0; text.size() < 1024u * 1024u; ++r) {
        text += (r ? ", " : "") + std::string("\"r") + std::to_string(r) + R"(": {"name": "Rule)" + std::to_string(r) +
                R"(", "event": "E", "who": "Hero", "response": "List)" + std::to_string(r % list) +
                R"(", "criteria": ["C1", "C2", "C3"], "context": [{"fact": "Said", "type": "bool", "value": true, "for": 5}]})";
    }
    return text + "}}";
}

void BM_ResponseLoadDocument(benchmark::State& state)
{
    const std::string text = largeDocument();
    ResponseRuleSystem::create();
    ResponseRuleSystem* system = ResponseRuleSystem::instance();
    // Building the text and creating the system stay outside the timed loop; each iteration loads
    // the same bytes under the same name into the same system.
    for (auto _ : state) {
        const bool ok = system->loadDocument("bench.response", text.data(), text.size());
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    ResponseRuleSystem::destroy();
}
BENCHMARK(BM_ResponseLoadDocument)->Unit(benchmark::kMillisecond);

void BM_ResponseBareRapidJsonParse(benchmark::State& state)
{
    const std::string text = largeDocument();
    for (auto _ : state) {
        // A new document per iteration puts its allocation and teardown inside the measured time.
        // Parse leaves its input unchanged, so the same text serves every iteration.
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ResponseBareRapidJsonParse)->Unit(benchmark::kMillisecond);

} // namespace
