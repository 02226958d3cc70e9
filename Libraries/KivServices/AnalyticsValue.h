#pragma once
// The value of one analytics event parameter and the two parameter maps the
// event builders fill. The caller owns a map and frees it after the send;
// the analytics client only reads it.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Services {

struct AnalyticsValue {
    enum Kind : uint32_t { kNone = 0, kText = 1, kInt = 2, kFloat = 3, kBool = 4 };

    AnalyticsValue() = default;
    // Null reads as the empty text.
    explicit AnalyticsValue(const char* text) : mKind(kText), mText(text ? text : "") {}
    explicit AnalyticsValue(int32_t value) : mKind(kInt) { mPayload.mInt = value; }
    explicit AnalyticsValue(float value) : mKind(kFloat) { mPayload.mFloat = value; }
    explicit AnalyticsValue(bool value) : mKind(kBool) { mPayload.mBool = value; }

    uint32_t mKind = kNone;
    std::string mText;
    union {
        int32_t mInt;
        float mFloat;
        bool mBool;
    } mPayload{0};
};

// Keyed by static text literals. Keys reach the event in the order they were
// first set; setting a key again (the same text) replaces its value.
class AnalyticsLiteralParams {
public:
    using Entry = std::pair<const char*, AnalyticsValue>;

    void set(const char* key, AnalyticsValue value);
    const std::vector<Entry>& entries() const { return mEntries; }
    size_t size() const { return mEntries.size(); }

private:
    std::vector<Entry> mEntries;
};

// Keyed by owned texts, in ascending bytewise order of the keys.
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

} // namespace Kiv::Services
