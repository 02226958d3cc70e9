/*
 * Turns save text into a RapidJSON document and back. Parsing stops at the first NUL and uses the
 * iterative parser; writing walks the tree with emitValue and feeds its events to a compact or an
 * indenting writer. Both directions keep their nesting on the heap, so depth does not use up the
 * call stack, and both report failure through their result.
 */
#include "Common/Models/SaveJson.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Kiv::Solvane {

namespace {

// The same events as the value's own Accept, with an explicit stack, so a
// deeply nested document (which the iterative parser accepts) cannot
// exhaust the call stack.
template <typename Writer>
bool emitValue(const SaveJsonValue& root, Writer& writer)
{
    // An open object or array and the index of its next child. The pointer refers into the
    // document, which must not change during the walk.
    struct Frame {
        const SaveJsonValue* mpValue;
        uint32_t mNext;
    };
    std::vector<Frame> stack;

    // Emits a scalar at once; for a container it emits the start and pushes a frame, and the loop
    // below emits the children and the end.
    auto open = [&](const SaveJsonValue& value) -> bool {
        switch (value.GetType()) {
        case rapidjson::kNullType:
            return writer.Null();
        case rapidjson::kFalseType:
            return writer.Bool(false);
        case rapidjson::kTrueType:
            return writer.Bool(true);
        case rapidjson::kStringType:
            return writer.String(value.GetString(), value.GetStringLength());
        case rapidjson::kNumberType:
            // RapidJSON's default writers refuse NaN and infinity, which makes the whole walk
            // fail. Integers take the first type that fits: 3000000000 is too large for Int and
            // goes out as Uint.
            if (value.IsDouble())
                return writer.Double(value.GetDouble());
            if (value.IsInt())
                return writer.Int(value.GetInt());
            if (value.IsUint())
                return writer.Uint(value.GetUint());
            if (value.IsInt64())
                return writer.Int64(value.GetInt64());
            return writer.Uint64(value.GetUint64());
        case rapidjson::kObjectType:
            stack.push_back({&value, 0});
            return writer.StartObject();
        case rapidjson::kArrayType:
            stack.push_back({&value, 0});
            return writer.StartArray();
        }
        return false;
    };

    if (!open(root))
        return false;
    while (!stack.empty()) {
        const SaveJsonValue& value = *stack.back().mpValue;
        // The index advances before open() runs, because a push may move the frames in memory;
        // `value` stays valid, as it refers to the document. {"a":[1]} gives StartObject, Key,
        // StartArray, Int, EndArray, EndObject.
        const uint32_t next = stack.back().mNext++;
        if (value.IsObject()) {
            if (next < value.MemberCount()) {
                const auto& member = value.MemberBegin()[next];
                if (!writer.Key(member.name.GetString(), member.name.GetStringLength()) || !open(member.value))
                    return false;
                continue;
            }
            stack.pop_back();
            if (!writer.EndObject(value.MemberCount()))
                return false;
        } else {
            if (next < value.Size()) {
                if (!open(value[next]))
                    return false;
                continue;
            }
            stack.pop_back();
            if (!writer.EndArray(value.Size()))
                return false;
        }
    }
    return true;
}

} // namespace

bool parseSaveJson(SaveJsonDocument& document, const char* text, size_t length)
{
    if (!text)
        return false;
    if (const void* nul = std::memchr(text, 0, length))
        length = size_t(static_cast<const char*>(nul) - text);
    // This form of Parse copies the strings it keeps, so the caller may free the text afterwards.
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    return !document.HasParseError();
}

bool writeSaveJson(const SaveJsonValue& root, bool pretty, std::string& text)
{
    rapidjson::StringBuffer buffer(nullptr, 256);
    bool written = false;
    // The writers' methods are not virtual, so each type needs its own emitValue instance.
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        written = emitValue(root, writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        written = emitValue(root, writer);
    }
    // Assigned on failure too, so the text may then be incomplete and the result must be checked.
    // Control characters inside strings are escaped, so the text holds no raw NUL that would cut
    // it short on loading.
    text.assign(buffer.GetString(), buffer.GetSize());
    return written;
}

} // namespace Kiv::Solvane
