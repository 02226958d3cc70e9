// Analytics records: texts that come from game data and the player's saved
// times turned into event records. The input's first 24 bytes are a first
// run time, a last run time and a clock reading; the rest is split at NUL
// bytes into an event name and key/value texts. Every record must read back
// as a JSON object in valid UTF-8 holding the same name and values (those
// that were valid UTF-8 themselves), and "session_start" must give an
// install date in one of its two forms.
#include "FuzzSupport.h"

#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsEvents.h"
#include "KivBase/Text/Utf8Dfa.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kiv::Services::AnalyticsLiteralParams;
using Kiv::Services::AnalyticsParams;
using Kiv::Services::AnalyticsValue;

int64_t readI64(const uint8_t* data)
{
    uint64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return int64_t(value);
}

// The client lives across inputs; its uploader thread is stopped at exit.
void stopClient()
{
    Kiv::Services::serviceAnalyticsDestroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
}

rapidjson::Document lastRecord()
{
    const std::vector<std::string>& records = Kiv::Services::serviceAnalyticsCachedEvents();
    rapidjson::Document document;
    if (records.empty())
        __builtin_trap();
    document.Parse<rapidjson::kParseValidateEncodingFlag>(records.back().c_str(), records.back().size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("event_data"))
        __builtin_trap();
    return document;
}

bool isValidUtf8(const std::string& text)
{
    namespace Dfa = Kiv::Base::Utf8Dfa;
    uint32_t row = Dfa::kAccept;
    for (char c : text)
        row = Dfa::step(row, Dfa::byteClass(static_cast<uint8_t>(c)));
    return row == Dfa::kAccept;
}

// Broken UTF-8 is written with replacement characters, so only valid texts
// come back byte for byte.
bool sameText(const rapidjson::Value& value, const std::string& text)
{
    if (!value.IsString())
        return false;
    return !isValidUtf8(text)
           || (value.GetStringLength() == text.size() && std::memcmp(value.GetString(), text.data(), text.size()) == 0);
}

bool isInstallDate(const std::string& text)
{
    if (text == "1970/01/01")
        return true;
    if (text.size() < 10 || text[2] != '/' || text[5] != '/')
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != 2 && i != 5 && !std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 6 && text[i] == '-'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 24)
        return 0;
    const int64_t firstRun = readI64(data);
    const int64_t lastRun = readI64(data + 8);
    // The clock stays within years a device can show.
    const int64_t now = int64_t(uint64_t(readI64(data + 16)) % (uint64_t(1) << 36));
    std::vector<std::string> texts(1);
    for (size_t i = 24; i < size; ++i) {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back().push_back(char(data[i]));
    }

    // The client's cache files go to a folder of the run's own.
    static const Kiv::Testing::TempDir sCacheHome;
    static const bool sbHome = setenv("XDG_DATA_HOME", sCacheHome.path().c_str(), 1) == 0
                               && std::atexit(&stopClient) == 0;
    (void)sbHome;
    Kiv::Testing::ScopedWallClock wall{double(now)};
    Kiv::Services::serviceAnalyticsClearRecords();
    Kiv::Solvane::Analytics::start(Kiv::Solvane::Analytics::kProviderUploader);

    // Literal keys need lasting texts: the split input outlives the sends.
    const std::string& name = texts[0];
    AnalyticsLiteralParams literal;
    AnalyticsParams owned;
    for (size_t i = 1; i + 1 < texts.size(); i += 2) {
        literal.set(texts[i].c_str(), AnalyticsValue(texts[i + 1].c_str()));
        owned[texts[i]] = AnalyticsValue(texts[i + 1].c_str());
    }
    for (int form = 0; form < 2; ++form) {
        if (form == 0)
            Kiv::Services::serviceAnalyticsRecordEventParams(name.c_str(), literal);
        else
            Kiv::Services::serviceAnalyticsRecordEventNamedParams(name.c_str(), owned);
        const rapidjson::Document record = lastRecord();
        if (!sameText(record["event_name"], name))
            __builtin_trap();
        const rapidjson::Value& eventData = record["event_data"];
        for (const auto& [key, value] : owned) {
            // A key equal to a fixed member is looked up as the first one
            // of that name, which is the fixed member.
            if (key == "timestamp" || key == "session_id" || key == "event_version" || key == "app_revision")
                continue;
            // Broken keys may meet once written with replacement characters.
            if (!isValidUtf8(key) || key.find("\xEF\xBF\xBD") != std::string::npos)
                continue;
            const auto member = eventData.FindMember(rapidjson::Value(key.c_str(), rapidjson::SizeType(key.size())));
            if (member == eventData.MemberEnd() || !sameText(member->value, value.mText))
                __builtin_trap();
        }
    }

    Kiv::Solvane::AnalyticsEvents::sessionStart((data[0] & 1) != 0, firstRun, lastRun);
    const rapidjson::Document session = lastRecord();
    const rapidjson::Value& sessionData = session["event_data"];
    if (!sessionData.HasMember("app_install_date") || !sessionData["app_install_date"].IsString()
        || !isInstallDate(sessionData["app_install_date"].GetString()))
        __builtin_trap();
    if (lastRun == 0 && !sessionData["first_session_ever"].GetBool())
        __builtin_trap();
    Kiv::Solvane::AnalyticsEvents::ftuxStepComplete(name.c_str(), texts.size() > 1 ? texts[1].c_str() : nullptr,
                                                    nullptr, "");
    lastRecord();
    Kiv::Services::serviceAnalyticsClearRecords();
    return 0;
}
