// The title configuration's reader: the bytes as the value of each title
// data section (the first byte choosing which of the three are present)
// through the login listener. The configuration is loaded and its callback
// called once whatever the bytes; the getters answer from the tables; when
// the bytes are a JSON object read as a plain section, its last 32-bit
// "ticketTimeout" member is what the getter answers.
#include "FuzzSupport.h"

#include "Client/Models/TitleConfig.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void countCall(void* self, void*) { ++*static_cast<uint32_t*>(self); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kiv::Solvane::TitleConfig;
    const uint8_t sections = size ? data[0] : 0xff;
    const std::string bytes = size ? Kiv::Fuzz::asString(data + 1, size - 1) : std::string();

    Kiv::Platform::PlayFabLoginResult result;
    result.mpTitleData = std::make_unique<Kiv::Platform::PlayFabTitleData>();
    auto& values = result.mpTitleData->mValues;
    if (sections & 1)
        values[TitleConfig::kMatchmakingSection] = bytes;
    if (sections & 2)
        values[TitleConfig::kNetworkSection] = bytes;
    if (sections & 4)
        values[TitleConfig::kReportSection] = bytes;
    if (sections & 8)
        values["unread"] = bytes;

    TitleConfig::create();
    TitleConfig* config = TitleConfig::get();
    check(config != nullptr);
    uint32_t calls = 0;
    TitleConfig::addLoadedCallback(TitleConfig::LoadedCallback::fromFunction(&countCall, &calls));
    config->onLoginSucceeded(result);
    check(config->isLoaded());
    check(calls == 1);

    int32_t number = -1;
    check(config->findInt("ticketTimeout", number) || number == -1);
    check(TitleConfig::getTicketTimeout() == number);
    number = -1;
    config->findInt("ticketPollingFrequencyMs", number);
    check(TitleConfig::getTicketPollingFrequencyMs() == number);
    Kiv::Base::String text;
    config->findText("queueName", text);
    check(TitleConfig::getQueueName() == text);
    text.clear();
    config->findText("t", text);
    check(TitleConfig::getHelpDeskToken() == text);

    // The last section holding the bytes as a plain one decides the key.
    if (sections & 6) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
        if (!document.HasParseError() && document.IsObject()) {
            bool found = false;
            int32_t last = 0;
            const rapidjson::Value& root = document;
            for (const auto& member : root.GetObject()) {
                if (std::string(member.name.GetString(), member.name.GetStringLength()) == "ticketTimeout"
                    && member.value.IsInt()) {
                    found = true;
                    last = member.value.GetInt();
                }
            }
            if (found)
                check(TitleConfig::getTicketTimeout() == last);
        }
    }
    TitleConfig::destroy();
    check(TitleConfig::get() == nullptr);
    return 0;
}
