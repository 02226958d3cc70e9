#pragma once
// A fixture owning the response rule system for one test, with a seeded
// shuffle, and small helpers to load documents and put queries.
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Gameplay::Testing {

class ResponseSystemTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_NE(ResponseRuleSystem::create(), nullptr);
        Kiv::Base::seedShuffleGenerator(1234);
    }
    void TearDown() override { ResponseRuleSystem::destroy(); }

    static ResponseRuleSystem& system() { return *ResponseRuleSystem::instance(); }
    static ResponseDatabase& database() { return system().database(); }
    static bool load(const std::string& text) { return system().loadDocument("test.response", text.data(), text.size()); }

    static ResponseFactSet query(const char* event, const char* who = nullptr)
    {
        ResponseFactSet facts;
        facts.mEvent = Kiv::Base::hashFnv1a(event);
        facts.mWho = Kiv::Base::hashFnv1a(who);
        return facts;
    }
    // The chosen line's resource, "-" when nothing was chosen.
    static std::string chosenResource(const ResponseSelection& selection)
    {
        if (!selection.mbHasChosen)
            return "-";
        const Response& chosen = selection.mChosen;
        return ResponseLineView(chosen, chosen.lineKind()).resource();
    }
    static std::string pick(const ResponseFactSet& facts) { return chosenResource(database().select(facts)); }
};

} // namespace Kiv::Gameplay::Testing
