#pragma once
// Reading of one response-rules JSON document (UTF-8, a byte-order mark
// skipped) into the rule system. The root object's sections "criteria",
// "events", "responses" and "rules" are read in that order whatever their
// order in the text; each is an object whose member values are the entries
// (member names are not used). A missing or non-object section, and an
// entry that is not an object, are passed over; missing members read as
// null (0, "", false).
#include "KivBase/Memory/JsonAllocator.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::Gameplay {

class ResponseRuleSystem;
using ResponseJsonAllocator = Kiv::Base::JsonAllocator;
using ResponseJsonValue =
    rapidjson::GenericValue<rapidjson::UTF8<char>, rapidjson::MemoryPoolAllocator<ResponseJsonAllocator>>;
using ResponseJsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<char>,
                                                        rapidjson::MemoryPoolAllocator<ResponseJsonAllocator>,
                                                        ResponseJsonAllocator>;

// A line as read, before it is packed into its list's lines block. Its
// texts point into the document being read.
class ResponseLineSource {
public:
    virtual ~ResponseLineSource() = default;

    float mDelay = 0.0f;
    ResponseFollowup mFollowup;
    uint8_t mKind = kLineNone; // scene, sound or vo
    std::string_view mResource;
    std::string_view mCaption; // vo
    float mVolume = 1.0f;      // sound and vo
};

using ResponseLineSources = std::vector<ResponseLineSource>;

class ResponseDocumentLoader {
public:
    explicit ResponseDocumentLoader(ResponseRuleSystem& system);
    virtual ~ResponseDocumentLoader();
    ResponseDocumentLoader(const ResponseDocumentLoader&) = delete;
    ResponseDocumentLoader& operator=(const ResponseDocumentLoader&) = delete;

    // Skips the byte-order mark and parses up to the length or the first NUL
    // byte, without recursion. True when the text is valid JSON. Changes
    // nothing in the system and logs nothing.
    virtual bool parse(const void* bytes, size_t length);
    // Reads the parsed document into the system's (emptied) tables, then
    // installs the string pool.
    void read();

    void readCriterion(const ResponseJsonValue& entry);
    void readEventRetry(const ResponseJsonValue& entry);
    void readLineList(const ResponseJsonValue& entry);
    // None for a line of unknown type.
    std::optional<ResponseLineSource> readLine(const ResponseJsonValue& entry);
    void readRule(const ResponseJsonValue& entry);

    // One lines block (from Kiv::Base::rawAlloc; release with rawFree) for
    // the sources; their texts are appended to the pool. Null when memory
    // runs out. At most ResponseLines::kMaxLines lines are packed.
    static uint8_t* packLines(const ResponseLineSources& sources, std::string& pool);

private:
    ResponseRuleSystem& mSystem;
    std::unique_ptr<ResponseJsonDocument> mpDocument;
    std::string mPool;
    ResponseLineSources mSources; // of the list being read
};

} // namespace Kiv::Gameplay
