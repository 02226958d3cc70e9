#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include <rapidjson/document.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {


namespace {

using JsonValue = ResponseJsonValue;

constexpr char kInconsistency[] = "Inconsistency";

const JsonValue* member(const JsonValue& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool present(const JsonValue* value) { return value && !value->IsNull(); }

const char* text(const JsonValue* value) { return value && value->IsString() ? value->GetString() : ""; }
const char* text(const JsonValue& object, const char* key) { return text(member(object, key)); }

uint32_t hash(const JsonValue& object, const char* key) { return Kiv::Base::hashFnv1a(text(object, key)); }

// JSON numbers narrowed to single precision; beyond its range, infinity.
float narrow(double value)
{
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

float number(const JsonValue* value, float fallback)
{
    return value && value->IsNumber() ? narrow(value->GetDouble()) : fallback;
}
float number(const JsonValue& object, const char* key, float fallback = 0.0f)
{
    return number(member(object, key), fallback);
}

bool isTrue(const JsonValue& object, const char* key)
{
    const JsonValue* value = member(object, key);
    return value && value->IsTrue();
}

// The elements of an array member; none for anything else.
template <typename Visit> void forEachElement(const JsonValue& object, const char* key, Visit visit)
{
    const JsonValue* array = member(object, key);
    if (!array || !array->IsArray())
        return;
    for (const JsonValue& element : array->GetArray())
        visit(element);
}

ResponseFollowup readFollowup(const JsonValue& object)
{
    ResponseFollowup followup;
    const JsonValue* value = member(object, "followup");
    if (!present(value))
        return followup;
    followup.mEvent = hash(*value, "event");
    if (present(member(*value, "who")))
        followup.mWho = hash(*value, "who");
    followup.mDelay = number(*value, "delay");
    return followup;
}

// "!=", "<", "<=", "=", ">", ">=" by the first character; anything else is
// reported and tests "<".
uint8_t numberOp(const char* op)
{
    const size_t length = std::strlen(op);
    switch (op[0]) {
    case '!':
        return kOpNotEqual;
    case '<':
        return length == 1 ? kOpLess : kOpLessEqual;
    case '=':
        return kOpEqual;
    case '>':
        return length == 1 ? kOpGreater : kOpGreaterEqual;
    default:
        Kiv::Base::setErrorText(kInconsistency);
        return kOpLess;
    }
}

// 0 exclusive, 1 inclusive, -1 neither.
int inclusiveness(const char* op)
{
    const size_t length = std::strlen(op);
    if (length == 1)
        return 0;
    if (length == 2 && op[1] == '=')
        return 1;
    return -1;
}

uint8_t rangeFlags(const char* first, const char* second)
{
    const int firstInclusive = inclusiveness(first);
    const int secondInclusive = inclusiveness(second);
    if (first[0] == '>' && second[0] == '<' && firstInclusive >= 0 && secondInclusive >= 0)
        return (firstInclusive ? kRangeFirstGreaterEqual : kRangeFirstGreater) |
               (secondInclusive ? kRangeSecondLessEqual : kRangeSecondLess);
    if (first[0] == '<' && second[0] == '>' && firstInclusive >= 0 && secondInclusive >= 0)
        return (firstInclusive ? kRangeFirstLessEqual : kRangeFirstLess) |
               (secondInclusive ? kRangeSecondGreaterEqual : kRangeSecondGreater);
    Kiv::Base::setErrorText(kInconsistency);
    if (first[0] == '>')
        return kRangeFirstGreater | kRangeSecondLess;
    return kRangeFirstLessEqual | kRangeSecondGreaterEqual;
}

} // namespace

ResponseDocumentLoader::ResponseDocumentLoader(ResponseRuleSystem& system) : mSystem(system) {}

ResponseDocumentLoader::~ResponseDocumentLoader() = default;

bool ResponseDocumentLoader::parse(const void* bytes, size_t length)
{
    mpDocument.reset();
    if (!bytes)
        return false;
    const char* text = static_cast<const char*>(bytes);
    // Each byte of the byte-order mark is skipped when it comes next.
    for (unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (length && static_cast<unsigned char>(*text) == mark) {
            ++text;
            --length;
        }
    }
    if (const void* nul = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);

    auto document = std::make_unique<ResponseJsonDocument>();
    document->Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (document->HasParseError())
        return false;
    mpDocument = std::move(document);
    return true;
}

void ResponseDocumentLoader::read()
{
    if (!mpDocument)
        return;
    mPool.clear();
    const JsonValue& root = *mpDocument;
    struct Section {
        const char* name;
        void (ResponseDocumentLoader::*read)(const JsonValue&);
    };
    const Section sections[] = {
        {"criteria", &ResponseDocumentLoader::readCriterion},
        {"events", &ResponseDocumentLoader::readEventRetry},
        {"responses", &ResponseDocumentLoader::readLineList},
        {"rules", &ResponseDocumentLoader::readRule},
    };
    for (const Section& section : sections) {
        const JsonValue* entries = member(root, section.name);
        if (!entries || !entries->IsObject())
            continue;
        for (const auto& entry : entries->GetObject()) {
            if (entry.value.IsObject())
                (this->*section.read)(entry.value);
        }
    }

    mPool.append(4, '\0');
    const uint32_t size = static_cast<uint32_t>(mPool.size());
    auto* blob = static_cast<uint8_t*>(Kiv::Base::rawAlloc(sizeof size + mPool.size()));
    if (!blob) {
        KIV_LOG(Kiv::Base::kLogError, "Response rules: no memory for the %u bytes of texts", size);
        mSystem.adoptStringPool(nullptr, nullptr);
        return;
    }
    std::memcpy(blob, &size, sizeof size);
    std::memcpy(blob + sizeof size, mPool.data(), mPool.size());
    mSystem.adoptStringPool(blob, &Kiv::Base::rawFree);
}

void ResponseDocumentLoader::readCriterion(const JsonValue& entry)
{
    const char* type = text(entry, "type");
    ResponseCriterion criterion;
    criterion.mFact = hash(entry, "fact");
    if (std::strcmp(type, "bool") == 0 || std::strcmp(type, "number") == 0) {
        criterion.mKind = kCriterionNumber;
        criterion.mOp = numberOp(text(entry, "op"));
        criterion.mValue = type[0] == 'b' ? (isTrue(entry, "value") ? 1.0f : 0.0f) : number(entry, "value");
    } else if (std::strcmp(type, "string") == 0) {
        criterion.mKind = kCriterionString;
        criterion.mValueHash = hash(entry, "value");
        criterion.mbNegate = std::strcmp(text(entry, "op"), "!=") == 0 ? 1 : 0;
    } else if (std::strcmp(type, "range") == 0) {
        const JsonValue* ops = member(entry, "ops");
        const JsonValue* values = member(entry, "values");
        const bool pairs = ops && ops->IsArray() && ops->Size() == 2 && values && values->IsArray() &&
                           values->Size() == 2;
        if (pairs) {
            criterion.mKind = kCriterionRange;
            criterion.mRangeFlags = rangeFlags(text(&(*ops)[0]), text(&(*ops)[1]));
            criterion.mValue = number(&(*values)[0], 0.0f);
            criterion.mSecond = number(&(*values)[1], 0.0f);
        } else {
            // Not two of each: kept under its name, but it never holds.
            Kiv::Base::setErrorText(kInconsistency);
            criterion.mKind = kCriterionInvalid;
        }
    } else {
        return;
    }
    mSystem.database().putCriterion(text(entry, "name"), criterion);
}

void ResponseDocumentLoader::readEventRetry(const JsonValue& entry)
{
    mSystem.database().putEventRetry(text(entry, "event"), number(entry, "frequency"), number(entry, "duration"));
}

void ResponseDocumentLoader::readLineList(const JsonValue& entry)
{
    const char* name = text(entry, "name");
    const char* repeats = text(entry, "repeats");
    const bool random = std::strcmp(repeats, "random") == 0;
    const bool once = std::strcmp(repeats, "once") == 0 || std::strcmp(repeats, "never") == 0;
    ResponseDatabase& database = mSystem.database();
    database.setLineListMode(name, !once, random);

    mSources.clear();
    forEachElement(entry, "lines", [&](const JsonValue& line) {
        if (std::optional<ResponseLineSource> source = readLine(line))
            mSources.push_back(*source);
    });
    uint8_t* block = packLines(mSources, mPool);
    if (!block) {
        KIV_LOG(Kiv::Base::kLogError, "Response rules: no memory for the %zu lines of a list", mSources.size());
        return;
    }
    database.setLineListLines(name, block);
    mSystem.adoptBlock(block, &Kiv::Base::rawFree);
}

std::optional<ResponseLineSource> ResponseDocumentLoader::readLine(const JsonValue& entry)
{
    if (!entry.IsObject())
        return std::nullopt;
    const char* type = text(entry, "type");
    uint8_t kind = kLineNone;
    if (std::strcmp(type, "scene") == 0)
        kind = kLineScene;
    else if (std::strcmp(type, "sound") == 0)
        kind = kLineSound;
    else if (std::strcmp(type, "vo") == 0)
        kind = kLineVo;
    else
        return std::nullopt;
    ResponseLineSource source;
    source.mKind = kind;
    source.mResource = text(entry, "resource");
    if (kind != kLineScene)
        source.mVolume = number(entry, "volume", 1.0f);
    if (kind == kLineVo)
        source.mCaption = text(entry, "caption");
    source.mDelay = number(entry, "delay");
    source.mFollowup = readFollowup(entry);
    return source;
}

uint8_t* ResponseDocumentLoader::packLines(const ResponseLineSources& sources, std::string& pool)
{
    size_t count = sources.size();
    if (count > ResponseLines::kMaxLines) {
        KIV_LOG(Kiv::Base::kLogError, "Response rules: a list of %zu lines keeps its first %u", count,
                ResponseLines::kMaxLines);
        count = ResponseLines::kMaxLines;
    }
    size_t bytes = ResponseLines::kCountBytes + count * ResponseLines::kRecordBytes;
    for (size_t i = 0; i < count; ++i)
        bytes += ResponseLines::payloadBytes(sources[i].mKind);
    auto* block = static_cast<uint8_t*>(Kiv::Base::rawAlloc(bytes));
    if (!block)
        return nullptr;
    const uint16_t lines = static_cast<uint16_t>(count);
    std::memcpy(block, &lines, sizeof lines);

    auto appendText = [&pool](std::string_view text) {
        const uint32_t offset = static_cast<uint32_t>(pool.size());
        pool.append(text);
        pool.push_back('\0');
        return offset;
    };
    uint32_t payload = ResponseLines::kCountBytes + static_cast<uint32_t>(count) * ResponseLines::kRecordBytes;
    for (size_t i = 0; i < count; ++i) {
        const ResponseLineSource& source = sources[i];
        ResponseLine line;
        line.mDelay = source.mDelay;
        line.mFollowup = source.mFollowup;
        line.mPayloadOffset = payload;
        line.mKind = source.mKind;
        ResponseLines::write(block, static_cast<uint32_t>(i), line);

        const uint32_t resource = appendText(source.mResource);
        std::memcpy(block + payload, &resource, 4);
        if (source.mKind == kLineSound) {
            std::memcpy(block + payload + 4, &source.mVolume, 4);
        } else if (source.mKind == kLineVo) {
            const uint32_t caption = appendText(source.mCaption);
            std::memcpy(block + payload + 4, &caption, 4);
            std::memcpy(block + payload + 8, &source.mVolume, 4);
        }
        payload += ResponseLines::payloadBytes(source.mKind);
    }
    return block;
}

void ResponseDocumentLoader::readRule(const JsonValue& entry)
{
    ResponseDatabase& database = mSystem.database();
    ResponseRule rule;
    rule.mName = hash(entry, "name");
    rule.mEvent = hash(entry, "event");
    if (present(member(entry, "who")))
        rule.mWho = hash(entry, "who");
    const bool once = isTrue(entry, "once");
    const bool important = isTrue(entry, "important");

    forEachElement(entry, "criteria", [&](const JsonValue& name) {
        const uint32_t criterion = Kiv::Base::hashFnv1a(text(&name));
        if (database.findCriterion(criterion))
            rule.mCriteria.push_back(criterion);
    });
    const uint32_t response = hash(entry, "response");
    if (database.findLineList(response))
        rule.mResponse = response;
    forEachElement(entry, "interaction", [&](const JsonValue& name) {
        if (name.IsString())
            rule.mInteractions.push_back(Kiv::Base::hashFnv1a(name.GetString()));
    });
    forEachElement(entry, "context", [&](const JsonValue& item) {
        if (!item.IsObject())
            return;
        const char* type = text(item, "type");
        ContextFact fact;
        fact.mName = hash(item, "fact");
        if (std::strcmp(type, "string") == 0) {
            fact.mKind = kResponseFactString;
            fact.mValue = hash(item, "value");
        } else if (std::strcmp(type, "bool") == 0 || std::strcmp(type, "number") == 0) {
            const float value = type[0] == 'b' ? (isTrue(item, "value") ? 1.0f : 0.0f) : number(item, "value");
            fact.mKind = kResponseFactNumber;
            std::memcpy(&fact.mValue, &value, sizeof value);
            fact.mLifetime = number(item, "for");
        } else {
            Kiv::Base::setErrorText(kInconsistency);
            return;
        }
        rule.mContext.push_back(fact);
    });
    rule.mFollowup = readFollowup(entry);
    const float priority = number(entry, "priority");
    if (priority > 0.0f) {
        rule.mPriority = priority;
        rule.mbHasPriority = 1;
    }

    const uint32_t index = database.addRule(rule);
    ResponseRule* added = database.rule(rule.mResponse != 0, index);
    if (added) {
        added->mbOnce = once ? 1 : 0;
        added->mbImportant = important ? 1 : 0;
    }
}

} // namespace Kiv::Gameplay
