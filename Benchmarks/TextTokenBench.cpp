// A store screen opening: 100 descriptions of four tokens each expanded
// from their display variables (definition fields read and printed in four
// number formats), against std::u16string find-and-replace of the same
// tokens with value texts computed beforehand.
#include "Client/Helpers/TextTokens.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/DefinitionPools.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;

// Two benchmarks turn the same sentences into display text and report items as sentences, so their
// rates compare directly. The first reads a static float record through a pool that TuningPools
// installs for the run, and checks its output against plain replacement before the timed loop
// starts. The second works on UTF-16 copies with the finished value texts. Token, field name,
// format and value text are tied together only by their index, 0 to 3.
constexpr uint32_t kDescriptions = 100;
constexpr uint32_t kTuningKey = 0x5EED0001u;

// Names whose hashes pick fields 0 to 3 of a definition record.
const char* const kFieldNames[4] = {"Tuningoopc9s5", "Tuningoopc9s4", "Tuningoopc9s7", "Tuningoopc9s6"};
const char* const kTokens[4] = {"[VAR1]", "[VAR2]", "[VAR3]", "[VAR4]"};
// Integer, percent, decimal and signed percent.
const uint32_t kFormats[4] = {1, 2, 3, 6};

struct FieldRecord {
    float mFields[28];
};
// The fields left out stay zero. With the formats of the same index these four print as 25, 12.5%,
// 1.75 and +33.3%, the texts both benchmarks spell out by hand, so a change here must be made
// there too.
FieldRecord gTuning = [] {
    FieldRecord record{};
    record.mFields[0] = 25.0f;
    record.mFields[1] = 0.125f;
    record.mFields[2] = 1.75f;
    record.mFields[3] = 0.333f;
    return record;
}();

// Serves one record whichever pool is asked. The type is set to null even when the hash misses, so
// a caller never reads an unset pointer. The record is static and needs no release.
void* findTuning(const G::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (type)
        *type = nullptr;
    return hash == kTuningKey ? &gTuning : nullptr;
}
// The caller's memory is itself used as the pool, with nothing constructed in it; the other
// callbacks never look inside.
G::DefinitionPool* createPool(void* memory, uint32_t) { return static_cast<G::DefinitionPool*>(memory); }
void destroyPool(G::DefinitionPool*) {}
uint32_t noBytes(const G::DefinitionPool*) { return 0; }
const G::DefinitionPoolOps kOps = {&createPool, &destroyPool, &findTuning, nullptr, nullptr, &noBytes, &noBytes};

// The screen's descriptions: each names its four tokens once, with text
// around them that differs from one to the next.
std::vector<std::string> descriptions()
{
    std::vector<std::string> texts;
    // The distance runs from 2 to 8 and then repeats: i = 6 gives 8, i = 7 gives 2 again. It stays
    // one digit, so all the texts have the same length.
    for (uint32_t i = 0; i < kDescriptions; ++i)
        texts.push_back("Deal [VAR1] damage to foes within " + std::to_string(i % 7 + 2) +
                        " metres. Crits gain [VAR2] more power, shields last [VAR3] seconds longer and the "
                        "cooldown changes by [VAR4].");
    return texts;
}

// Installs the tuning record's pool for the benchmark's run.
class TuningPools {
public:
    // The current globals are saved before they are replaced, and the ops go in first so that
    // building and adding the pool happens with kOps in place.
    TuningPools()
    {
        mpSavedOps = G::getDefinitionPoolOps();
        mpSavedPools = G::getDefinitionPools();
        G::setDefinitionPoolOps(&kOps);
        mpPools = std::make_unique<G::DefinitionPools>(mMemory, sizeof mMemory);
        // Only a result of 0 from the first add counts as success; the benchmark gives up
        // otherwise.
        mbReady = mpPools->add(64) == 0;
        G::setDefinitionPools(mpPools.get());
    }
    // Undoes the constructor in reverse. The global pointer is restored before the pools are
    // freed, so it never dangles, and kOps stays installed until they are gone.
    ~TuningPools()
    {
        G::setDefinitionPools(mpSavedPools);
        mpPools.reset();
        G::setDefinitionPoolOps(mpSavedOps);
    }
    bool ready() const { return mbReady; }

private:
    // Backs mpPools, so it must outlive it.
    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<G::DefinitionPools> mpPools;
    const G::DefinitionPoolOps* mpSavedOps = nullptr;
    G::DefinitionPools* mpSavedPools = nullptr;
    bool mbReady = false;
};

void BM_ExpandTextTokens(benchmark::State& state)
{
    TuningPools pools;
    if (!pools.ready()) {
        state.SkipWithError("no definition pool");
        return;
    }
    Kiv::Solvane::TextVariable variables[4];
    // One slot more than there are variables: the loop fills 0 to 3 and the last stays null. The
    // entries point into the array above, which must stay alive as long as the list is used.
    const void* list[5] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        variables[i] = {kTokens[i], "1", 0, kTuningKey, kFieldNames[i], kFormats[i], 0};
        list[i] = &variables[i];
    }
    std::vector<Kiv::Base::WString> texts;
    for (const std::string& text : descriptions())
        texts.emplace_back(text.c_str());
    const Kiv::Base::WString noProgression;
    // Checked once before timing: the expansion gives the texts the
    // baseline's replacements give.
    for (const Kiv::Base::WString& text : texts) {
        const std::string shown = Kiv::Solvane::expandTextTokens(text, list, nullptr, nullptr, 0, 0, noProgression, 0)
                                      .str()
                                      .c_str();
        // A fresh copy of the template; the replacements below rely on it holding all four tokens,
        // since replacing at a failed find would throw.
        std::string expected = text.str().c_str();
        const char* values[4] = {"25", "12.5%", "1.75", "+33.3%"};
        for (uint32_t i = 0; i < 4; ++i)
            expected.replace(expected.find(kTokens[i]), std::strlen(kTokens[i]), values[i]);
        if (shown != expected) {
            state.SkipWithError("the expansion differs from the replaced text");
            return;
        }
    }
    uint64_t units = 0;
    for (auto _ : state) {
        for (const Kiv::Base::WString& text : texts) {
            // Built and destroyed inside the loop, so the cost of the result string is timed as
            // well.
            Kiv::Base::WString shown =
                Kiv::Solvane::expandTextTokens(text, list, nullptr, nullptr, 0, 0, noProgression, 0);
            units += shown.length();
            benchmark::DoNotOptimize(shown.units());
        }
    }
    if (units == 0)
        state.SkipWithError("nothing expanded");
    state.SetItemsProcessed(state.iterations() * kDescriptions);
}

void BM_U16StringReplaceTokens(benchmark::State& state)
{
    const std::u16string tokens[4] = {u"[VAR1]", u"[VAR2]", u"[VAR3]", u"[VAR4]"};
    const std::u16string values[4] = {u"25", u"12.5%", u"1.75", u"+33.3%"};
    std::vector<std::u16string> texts;
    // Widens char by char, which is right only because the descriptions are plain ASCII.
    for (const std::string& text : descriptions())
        texts.emplace_back(text.begin(), text.end());
    uint64_t units = 0;
    for (auto _ : state) {
        for (const std::u16string& text : texts) {
            // The copy is part of the timed work: replacing in the source would leave no tokens
            // for the next iteration. No value is longer than its six-unit token, so the text
            // never grows.
            std::u16string shown = text;
            for (uint32_t i = 0; i < 4; ++i) {
                const size_t at = shown.find(tokens[i]);
                if (at != std::u16string::npos)
                    shown.replace(at, tokens[i].size(), values[i]);
            }
            units += shown.size();
            benchmark::DoNotOptimize(shown.data());
        }
    }
    if (units == 0)
        state.SkipWithError("nothing replaced");
    state.SetItemsProcessed(state.iterations() * kDescriptions);
}

} // namespace

BENCHMARK(BM_ExpandTextTokens);
BENCHMARK(BM_U16StringReplaceTokens);
