/*
 * Builds a small response document and one rule for each concept, then records which of them the
 * manager plays. The constructor creates the shared rule system, loads the document, adds the
 * rules and puts the object in place as the manager's delegate. When a rule answers, the manager
 * calls playSound with the concept's hex text as the resource, which is parsed back into a number
 * and added to mPlayed. The destructor detaches the delegate and destroys the rule system, so two
 * of these must not live at the same time. Check ready() before dispatching.
 */
#pragma once
// A response manager under the level whose rules answer the given concepts,
// each with one sound line named by the concept; it notes the concept of
// every line it plays. A line is over in the frame after it plays.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

class ResponseLines : public Kiv::Gameplay::ResponseManagerDelegate {
public:
    // For the concept 0x1234 the document gets the key "l00001234", the name "L00001234" and the
    // sound resource "00001234".
    ResponseLines(Kiv::Gameplay::CLevel* level, const std::vector<uint32_t>& concepts)
    {
        namespace G = Kiv::Gameplay;
        G::ResponseRuleSystem* system = G::ResponseRuleSystem::create();
        std::string document = R"({"responses": {)";
        for (size_t i = 0; i < concepts.size(); ++i)
            document += (i ? "," : "") + std::string("\"l") + hex(concepts[i]) + R"(": {"name": "L)" +
                        hex(concepts[i]) + R"(", "lines": [{"type": "sound", "resource": ")" + hex(concepts[i]) +
                        R"("}]})";
        document += "}}";
        const bool loaded = system && system->loadDocument("lines.response", document.data(), document.size());
        for (uint32_t concept_ : concepts) {
            G::ResponseRule rule;
            rule.mEvent = concept_;
            // A rule finds its response by the hash of the name, with the capital L, and not by
            // the document key. Both spellings come from hex(), so they have to change together.
            rule.mResponse = Kiv::Base::hashFnv1a(("L" + hex(concept_)).c_str());
            if (system)
                system->database().addRule(rule);
        }
        // Without a level there is no manager, and ready() reports false.
        mpManager = level ? G::componentAs<G::CResponseManager>(
                                G::createComponent(level, G::CResponseManager::sTypeIndex))
                          : nullptr;
        if (mpManager)
            mpManager->setDelegate(this);
        mbReady = loaded && mpManager;
    }
    ~ResponseLines() override
    {
        // The manager would otherwise keep a pointer to a destroyed delegate. It is used here, so
        // the level must still be alive at this point.
        if (mpManager)
            mpManager->setDelegate(nullptr);
        Kiv::Gameplay::ResponseRuleSystem::destroy();
    }
    // A copy would not be the manager's delegate, yet its destructor would detach the delegate and
    // destroy the shared rule system.
    ResponseLines(const ResponseLines&) = delete;
    ResponseLines& operator=(const ResponseLines&) = delete;

    bool ready() const { return mbReady; }
    Kiv::Gameplay::CResponseManager* manager() const { return mpManager; }

    // Adds no facts and passes the extra value through unchanged.
    uint64_t prepare(Kiv::Gameplay::CResponseManager&, Kiv::Gameplay::ResponseFactSet&,
                     const Kiv::Gameplay::ResponseCallbacks&, uint64_t extra) override
    {
        return extra;
    }
    void playEvent(Kiv::Gameplay::CResponseManager&, uint32_t) override {}
    void playScene(Kiv::Gameplay::CResponseManager&, const char*, uint32_t) override {}
    void playSound(Kiv::Gameplay::CResponseManager&, const char* resource, float, uint32_t) override
    {
        // Reverses hex(): "0000beef" becomes 0xbeef.
        mPlayed.push_back(static_cast<uint32_t>(std::strtoul(resource, nullptr, 16)));
    }
    void playVoice(Kiv::Gameplay::CResponseManager&, const char*, const char*, float, uint32_t) override {}
    // Reports that nothing is playing, so a line does not hold back the next one.
    bool isBusy(Kiv::Gameplay::CResponseManager&) override { return false; }

    std::vector<uint32_t> mPlayed;

private:
    // Eight padded digits and the terminator take 9 of the 12 bytes.
    static std::string hex(uint32_t value)
    {
        char text[12];
        std::snprintf(text, sizeof text, "%08x", value);
        return text;
    }

    Kiv::Gameplay::CResponseManager* mpManager = nullptr;
    bool mbReady = false;
};

} // namespace Kiv::Solvane::Testing
