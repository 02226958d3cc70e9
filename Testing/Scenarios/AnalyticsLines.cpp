/*
 * Turns one record's JSON text into its event name followed by indented lines of name=value pairs;
 * unusable text gives a single "unreadable record" line, and a record without a data object gives
 * just the name.
 */
#include "Testing/Scenarios/AnalyticsLines.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace Kiv::Testing {

std::vector<std::string> analyticsLines(const std::string& text)
{
    rapidjson::Document record;
    record.Parse(text.c_str(), text.size());
    if (record.HasParseError() || !record.IsObject() || !record.HasMember("event_name") ||
        !record["event_name"].IsString())
        return {"unreadable record"};
    std::vector<std::string> lines{record["event_name"].GetString()};
    if (!record.HasMember("event_data") || !record["event_data"].IsObject())
        return lines;
    int index = 0;
    std::string line;
    for (auto it = record["event_data"].MemberBegin(); it != record["event_data"].MemberEnd(); ++it, ++index) {
        // Skipped by position, not by name, so the result depends on the record's member order.
        if (index < 4)
            continue;
        const rapidjson::Value& member = it->value;
        // snprintf cuts a longer pair to 159 characters.
        char value[160];
        if (member.IsString())
            std::snprintf(value, sizeof value, "%s=\"%s\"", it->name.GetString(), member.GetString());
        else if (member.IsInt64())
            std::snprintf(value, sizeof value, "%s=%lld", it->name.GetString(), static_cast<long long>(member.GetInt64()));
        else if (member.IsNumber())
            std::snprintf(value, sizeof value, "%s=%.3f", it->name.GetString(), member.GetDouble());
        else if (member.IsBool())
            std::snprintf(value, sizeof value, "%s=%s", it->name.GetString(), member.GetBool() ? "true" : "false");
        else
            std::snprintf(value, sizeof value, "%s=?", it->name.GetString());
        line += line.empty() ? value : std::string(" ") + value;
        // Indices 7, 11, 15 and so on close a line. With ten members, 4 to 7 fill one line and 8
        // and 9 wait for the push after the loop.
        if ((index - 3) % 4 == 0) {
            lines.push_back("  " + line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back("  " + line);
    return lines;
}

} // namespace Kiv::Testing
