// The messages of the service error codes: codes that share a message, the
// exact comparison, the fallbacks, a missing text, and the table's one-time
// set-up when many threads ask first.
#include "Client/Models/ServiceErrorMessages.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Every message of the table but 0xE6C4AAD7 ("command_not_supported").
class ServiceErrorTexts {
public:
    ServiceErrorTexts()
    {
        Kiv::Base::Localization::init();
        std::string data;
        for (const auto& [key, text] : kTexts)
            data += Kiv::Testing::stringsRecord(key, text);
        mbLoaded = Kiv::Base::Localization::loadTable("errors", data.data(), uint32_t(data.size()), false);
        Kiv::Base::Localization::setDefaultTable("errors");
    }
    ~ServiceErrorTexts() { Kiv::Base::Localization::shutdown(); }
    bool loaded() const { return mbLoaded; }

    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"#48D81866", "Not allowed"},   {"#CC638F66", "Maintenance"},  {"#19E27558", "Not available"},
        {"#151A66B8", "Slow down"},     {"#070B8714", "Unknown error"}, {"#F28E1C7F", "Banned"},
        {"#2CC15A04", "Match is gone"},
    };

private:
    bool mbLoaded = false;
};

std::string message(const char* code, const char* fallback)
{
    return serviceErrorMessage(code, Kiv::Base::WString(fallback)).str();
}

TEST(ServiceErrorMessages, CodesMapToTheirMessagesAndTheRestToTheFallback)
{
    ServiceErrorTexts texts;
    ASSERT_TRUE(texts.loaded());
    struct Case {
        const char* mpCode;
        const char* mpFallback;
        const char* mpMessage;
    };
    const Case cases[] = {
        {"forbidden", "F", "Not allowed"},
        {"unauthorized", "F", "Not allowed"},
        {"method_not_allowed", "F", "Not allowed"},
        {"invalid", "F", "Not available"},
        {"location_not_available", "F", "Not available"},
        {"too_many_requests", "F", "Slow down"},
        {"max_tries_exceeded", "F", "Slow down"},
        {"maintenance", "F", "Maintenance"},
        {"player_account_banned", "F", "Banned"},
        {"match_no_longer_exists", "F", "Match is gone"},
        // Exact and case-sensitive.
        {"Forbidden", "F", "F"},
        {"forbidden ", "F", "F"},
        {"unknown", "F", "F"},
        {nullptr, "F", "F"},
        {"unknown", "", "Unknown error"},
        {"", "", "Unknown error"},
        // A known code whose text the tables lack gives the empty text.
        {"command_not_supported", "F", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message(c.mpCode, c.mpFallback), c.mpMessage) << (c.mpCode ? c.mpCode : "(null)");
}

// Sixteen threads ask at once, the first calls of the process: each gets
// the code's message.
TEST(ServiceErrorMessagesConcurrency, TheFirstCallsFromManyThreadsAllFindTheTable)
{
    ServiceErrorTexts texts;
    ASSERT_TRUE(texts.loaded());
    std::vector<std::string> answers(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&answers, i] { answers[i] = message(i % 2 ? "invalid" : "unauthorized", "F"); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], i % 2 ? "Not available" : "Not allowed") << i;
}

} // namespace
} // namespace Kiv::Solvane
