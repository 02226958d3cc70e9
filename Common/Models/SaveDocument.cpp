// The keyed and indexed value operations of SaveFile and SaveFileReader.
#include "Common/Models/SaveDocument.h"

#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveJson.h"
#include "Common/Models/SaveRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kiv::Solvane {

namespace {

using Allocator = SaveJsonDocument::AllocatorType;
// Limit for the parent segments in removePath: of a longer one, only the first 127 bytes are
// looked up. The last segment is looked up at full length.
constexpr size_t kMaxPathSegment = 127;

// Points at the caller's bytes without copying them, so a value built from it may serve only for a
// lookup while the key is alive. Keys that enter the document are copied through its allocator
// instead.
rapidjson::GenericStringRef<char> keyRef(const char* key, size_t length) { return {key, rapidjson::SizeType(length)}; }

// The first member whose key has these bytes; MemberEnd() when there is none.
SaveJsonValue::ConstMemberIterator findMember(const SaveJsonValue& object, const char* key, size_t length)
{
    // RapidJSON compares length and bytes, so the key needs no NUL after it. removePath relies on
    // this to look up "a" straight out of "a.b".
    return object.FindMember(SaveJsonValue(keyRef(key, length)));
}

SaveJsonValue::MemberIterator findMember(SaveJsonValue& object, const char* key, size_t length)
{
    return object.FindMember(SaveJsonValue(keyRef(key, length)));
}

// A null object, a null key and a value that is no object all count as "member absent", so callers
// need no checks before asking. A member that holds JSON null is present.
const SaveJsonValue* memberOf(const SaveJsonValue* object, const char* key)
{
    if (!object || !key || !object->IsObject())
        return nullptr;
    const auto member = findMember(*object, key, std::strlen(key));
    return member == object->MemberEnd() ? nullptr : &member->value;
}

// JSON has no NaN or infinity: a float that is not finite is saved as the
// nearest number, so the text always parses again.
double finite(float value)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0 ? double(FLT_MAX) : -double(FLT_MAX);
    // Widening a float to double is exact, so toSingle gets the same float back from this value.
    return double(value);
}

SaveJsonValue floatValue(float value) { return SaveJsonValue(finite(value)); }

// N comes from the braced list that the overloads below pass, and the components keep that order.
// vectorOf depends on the order when it reads them back by index.
template <size_t N>
SaveJsonValue vectorValue(const float (&components)[N], Allocator& allocator)
{
    SaveJsonValue array(rapidjson::kArrayType);
    array.Reserve(rapidjson::SizeType(N), allocator);
    for (float component : components)
        array.PushBack(floatValue(component), allocator);
    return array;
}

SaveJsonValue vectorValue(const Float2& v, Allocator& allocator) { return vectorValue({v.x, v.y}, allocator); }
SaveJsonValue vectorValue(const Float3& v, Allocator& allocator) { return vectorValue({v.x, v.y, v.z}, allocator); }
SaveJsonValue vectorValue(const Float4& v, Allocator& allocator)
{
    return vectorValue({v.x, v.y, v.z, v.w}, allocator);
}

// A double as single precision, rounded to nearest as the hardware does,
// without the undefined conversion of values beyond the float range: up to
// half a step above the largest float gives the largest float, beyond that
// infinity.
float toSingle(double value)
{
    // The step below 2^128 is 2^104, so half a step above FLT_MAX is 2^103 more. A value exactly
    // there is a tie, which rounding to even sends to infinity, hence the >= below.
    static const double kOverflow = double(FLT_MAX) + std::ldexp(1.0, 103);
    const double magnitude = std::fabs(value);
    // NaN fails this comparison and goes through the plain cast, which keeps it NaN.
    if (magnitude > double(FLT_MAX)) {
        const float limit = magnitude >= kOverflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
        return value < 0 ? -limit : limit;
    }
    return float(value);
}

// Gives 0 for a missing value or one that is not a number. Integers keep their low 32 bits, while
// doubles are clamped to the int32 range.
int32_t intOf(const SaveJsonValue* value)
{
    if (!value || !value->IsNumber())
        return 0;
    // Wraps instead of clamping, so a 32-bit symbol saved as an unsigned number keeps its bits:
    // 4294967295 becomes -1, which casts back to 0xFFFFFFFF.
    if (value->IsInt64())
        return int32_t(uint32_t(uint64_t(value->GetInt64())));
    // Reached only from 2^63 upward, since smaller non-negative integers already pass IsInt64.
    if (value->IsUint64())
        return int32_t(uint32_t(value->GetUint64()));
    // A double: to single precision, truncated toward zero, clamped.
    const double number = value->GetDouble();
    if (std::isnan(number))
        return 0;
    // Single precision drops low digits: 16777217.0 becomes 16777216, whereas the integer 16777217
    // took the branch above and stays exact.
    const float single = toSingle(number);
    // 2^31 is exact as a float but the largest int32 is not, so the limit is tested with >=
    // against 2^31. Casting a float outside the int32 range would be undefined.
    if (single >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (single <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(single);
}

// Integers are accepted too: GetDouble converts them, so a saved 3 reads as 3.0f.
float floatOf(const SaveJsonValue* value) { return value && value->IsNumber() ? toSingle(value->GetDouble()) : 0.0f; }

void stringOf(const SaveJsonValue* value, std::string& text)
{
    // The stored text up to its first NUL.
    if (value && value->IsString())
        text.assign(value->GetString());
    else
        text.clear();
}

// Writes every component, whatever the array's length: [1, 2] read into a Float3 gives (1, 2, 0),
// and elements past N are ignored. A value that is no array gives all zeros.
template <size_t N>
void vectorOf(const SaveJsonValue* value, float* (&components)[N])
{
    for (size_t i = 0; i < N; ++i)
        *components[i] = value && value->IsArray() && i < value->Size() ? floatOf(&(*value)[rapidjson::SizeType(i)]) : 0.0f;
}

void vectorOf(const SaveJsonValue* value, Float2& v)
{
    float* components[] = {&v.x, &v.y};
    vectorOf(value, components);
}
void vectorOf(const SaveJsonValue* value, Float3& v)
{
    float* components[] = {&v.x, &v.y, &v.z};
    vectorOf(value, components);
}
void vectorOf(const SaveJsonValue* value, Float4& v)
{
    float* components[] = {&v.x, &v.y, &v.z, &v.w};
    vectorOf(value, components);
}

// Removes a member the way RapidJSON does (the object's last member takes its
// place) and keeps the writer's open scopes pointing at the right values:
// a scope on the moved member follows it, one on the removed member (and
// everything opened inside it) now drops its writes.
void removeMemberAt(SaveWriterDocument& data, SaveJsonValue& object, SaveJsonValue::MemberIterator member)
{
    // Both addresses are taken before the removal, because afterwards the removed member's slot
    // holds the moved one. With members a, b, c, removing a puts c into a's slot, so a scope on c
    // must now point at a's old address.
    SaveJsonValue* removed = &member->value;
    SaveJsonValue* moved = &(object.MemberEnd() - 1)->value;
    object.RemoveMember(member);
    // Scopes run from outermost to innermost, so those after the removed one were opened inside
    // it. The flag is tested before the move check because removed and moved are the same address
    // when the last member goes. Scopes deeper inside the moved member need no change: their
    // values live in separate storage that does not move.
    bool inRemoved = false;
    for (SaveWriterScope& scope : data.mScopes) {
        if (scope.mpValue == removed)
            inRemoved = true;
        if (inRemoved)
            scope.mpValue = nullptr;
        else if (scope.mpValue == moved)
            scope.mpValue = removed;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// SaveFile: writing

namespace {

// The value keyed operations act on: the innermost scope, or the root.
// Null for a scope whose writes are dropped.
SaveJsonValue* currentValue(SaveWriterDocument& data)
{
    return data.mScopes.empty() ? &data.mDocument : data.mScopes.back().mpValue;
}

// Null when the innermost scope is an open array: keyed writes are then dropped and do not fall
// through to the enclosing object.
SaveJsonValue* currentObject(SaveWriterDocument& data, const char* key)
{
    SaveJsonValue* value = currentValue(data);
    return key && value && value->IsObject() ? value : nullptr;
}

// The open array element operations act on, or null.
SaveWriterScope* currentArray(SaveWriterDocument& data)
{
    if (data.mScopes.empty())
        return nullptr;
    // The result points into mScopes, so it must not be used after another scope is pushed.
    SaveWriterScope& scope = data.mScopes.back();
    return scope.mpValue && scope.mpValue->IsArray() ? &scope : nullptr;
}

// Replaces an existing member in place, so its position in the object stays; a new one goes to the
// end.
void setMember(SaveWriterDocument& data, const char* key, SaveJsonValue&& value)
{
    SaveJsonValue* object = currentObject(data, key);
    if (!object)
        return;
    const size_t length = std::strlen(key);
    const auto member = findMember(*object, key, length);
    if (member != object->MemberEnd()) {
        // Assignment between RapidJSON values moves: the source is left null and nothing is
        // copied.
        member->value = value;
        return;
    }
    Allocator& allocator = data.mDocument.GetAllocator();
    // The key text is copied into the document's allocator, so the caller's string may go away
    // afterwards.
    object->AddMember(SaveJsonValue(key, rapidjson::SizeType(length), allocator), value, allocator);
}

// Writes at the scope's cursor: over an existing element while there is one, otherwise at the end.
// In [5, 6, 7] opened without clearing, appending 9 gives [9, 6, 7] and the cursor moves to 1; the
// elements not reached stay.
void setElement(SaveWriterDocument& data, SaveJsonValue&& value)
{
    SaveWriterScope* scope = currentArray(data);
    if (!scope)
        return;
    SaveJsonValue& array = *scope->mpValue;
    if (scope->mIndex < array.Size())
        array[scope->mIndex] = value;
    else
        array.PushBack(value, data.mDocument.GetAllocator());
    ++scope->mIndex;
}

// Runs the record's toJson with the object as the innermost scope; the scopes
// are as before afterwards, whatever the record opened or closed.
void writeInto(SaveFile& file, SaveWriterDocument& data, SaveJsonValue& object, const SaveRecord& record)
{
    const size_t depth = data.mScopes.size();
    data.mScopes.push_back({&object, 0});
    record.toJson(file);
    // Drops scopes the record left open, so the caller's next write lands in the same value as
    // before the call.
    data.mScopes.resize(depth);
}

} // namespace

// Without `clear` the elements present stay and the appends overwrite them from index 0 on. A
// member of another type is replaced by an empty array either way.
void SaveFile::beginArray(const char* key, bool clear)
{
    SaveWriterDocument& data = *mpDocument;
    SaveJsonValue* object = currentObject(data, key);
    if (!object) {
        // A scope is pushed even when there is nothing to write to. Otherwise the matching
        // endArray would close the caller's own scope, and the appends in between would land in an
        // outer array.
        data.mScopes.push_back({nullptr, 0});
        return;
    }
    const size_t length = std::strlen(key);
    auto member = findMember(*object, key, length);
    if (member == object->MemberEnd()) {
        Allocator& allocator = data.mDocument.GetAllocator();
        object->AddMember(SaveJsonValue(key, rapidjson::SizeType(length), allocator),
                          SaveJsonValue(rapidjson::kArrayType), allocator);
        // Adding a member may move the object's member storage, so the iterator is taken afresh;
        // the new member is the last.
        member = object->MemberEnd() - 1;
    } else if (!member->value.IsArray()) {
        member->value.SetArray();
    }
    if (clear)
        member->value.Clear();
    // The scope keeps a raw address inside the parent object. While the array is innermost, keyed
    // writes are dropped, so they cannot add members to the parent and move it.
    data.mScopes.push_back({&member->value, 0});
}

// Closes the innermost scope, so calls must pair with beginArray. With no scope open it does
// nothing.
void SaveFile::endArray()
{
    if (!mpDocument->mScopes.empty())
        mpDocument->mScopes.pop_back();
}

bool SaveFile::hasMember(const char* key) { return memberOf(currentValue(*mpDocument), key) != nullptr; }

// False when there was nothing to remove. The order of the remaining members can change, as the
// last one fills the gap.
bool SaveFile::removeMember(const char* key)
{
    SaveJsonValue* object = currentObject(*mpDocument, key);
    if (!object)
        return false;
    const auto member = findMember(*object, key, std::strlen(key));
    if (member == object->MemberEnd())
        return false;
    removeMemberAt(*mpDocument, *object, member);
    return true;
}

void SaveFile::writeRecord(const char* key, const SaveRecord& record)
{
    SaveWriterDocument& data = *mpDocument;
    SaveJsonValue* object = currentObject(data, key);
    if (!object)
        return;
    const size_t length = std::strlen(key);
    const auto member = findMember(*object, key, length);
    if (member != object->MemberEnd()) {
        // An existing object is not emptied: members that the record does not write survive from
        // earlier saves.
        if (!member->value.IsObject())
            member->value.SetObject();
        writeInto(*this, data, member->value, record);
        return;
    }
    // A new member follows every member present, also those the record's
    // own writes might add.
    SaveJsonValue fresh(rapidjson::kObjectType);
    // The record fills a detached object, which is attached only once complete. A removePath call
    // inside toJson starts at the root and so cannot reach it.
    writeInto(*this, data, fresh, record);
    Allocator& allocator = data.mDocument.GetAllocator();
    // The target is looked up again because the record may have removed or moved the enclosing
    // object; the pointer from before the call could be stale. If the object was removed, the new
    // record is dropped.
    if (SaveJsonValue* target = currentObject(data, key))
        target->AddMember(SaveJsonValue(key, rapidjson::SizeType(length), allocator), fresh, allocator);
}

void SaveFile::writeInt(const char* key, int32_t value) { setMember(*mpDocument, key, SaveJsonValue(value)); }

void SaveFile::writeFloat(const char* key, float value) { setMember(*mpDocument, key, floatValue(value)); }

void SaveFile::writeString(const char* key, const std::string& text)
{
    // Saves the text up to its first NUL, as the reader does, and copies it into the allocator, so
    // `text` need not outlive the call.
    setMember(*mpDocument, key, SaveJsonValue(text.c_str(), mpDocument->mDocument.GetAllocator()));
}

void SaveFile::writeFloat2(const char* key, const Float2& value)
{
    setMember(*mpDocument, key, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

void SaveFile::writeFloat3(const char* key, const Float3& value)
{
    setMember(*mpDocument, key, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

void SaveFile::writeFloat4(const char* key, const Float4& value)
{
    setMember(*mpDocument, key, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

void SaveFile::appendRecord(const SaveRecord& record)
{
    SaveWriterDocument& data = *mpDocument;
    SaveWriterScope* scope = currentArray(data);
    if (!scope)
        return;
    // The scope is remembered by position, since writeInto pushes onto mScopes and may relocate
    // its entries. The position stays valid because writeInto restores the depth.
    const size_t arrayScope = data.mScopes.size() - 1;
    SaveJsonValue* array = scope->mpValue;
    const uint32_t index = scope->mIndex;
    if (index < array->Size()) {
        // Merges into the element already there, as writeRecord does with an existing member.
        SaveJsonValue& element = (*array)[index];
        if (!element.IsObject())
            element.SetObject();
        writeInto(*this, data, element, record);
    } else {
        SaveJsonValue fresh(rapidjson::kObjectType);
        writeInto(*this, data, fresh, record);
        // The record's removePath may have dropped the array meanwhile.
        if (data.mScopes[arrayScope].mpValue)
            data.mScopes[arrayScope].mpValue->PushBack(fresh, data.mDocument.GetAllocator());
    }
    // Set from the saved index, so one record advances the cursor by exactly one, even when its
    // array was dropped.
    data.mScopes[arrayScope].mIndex = index + 1;
}

void SaveFile::appendInt(int32_t value) { setElement(*mpDocument, SaveJsonValue(value)); }

void SaveFile::appendFloat(float value) { setElement(*mpDocument, floatValue(value)); }

void SaveFile::appendString(const std::string& text)
{
    setElement(*mpDocument, SaveJsonValue(text.c_str(), mpDocument->mDocument.GetAllocator()));
}

void SaveFile::appendFloat2(const Float2& value)
{
    setElement(*mpDocument, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

void SaveFile::appendFloat3(const Float3& value)
{
    setElement(*mpDocument, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

void SaveFile::appendFloat4(const Float4& value)
{
    setElement(*mpDocument, vectorValue(value, mpDocument->mDocument.GetAllocator()));
}

// Starts at the document root, whatever scopes are open. For "a.b.c" the loop steps into a, then
// b, and the code after it removes c. A missing parent, or one that is not an object, ends the
// call with nothing changed; arrays are not entered.
void SaveFile::removePath(const char* path)
{
    if (!path)
        return;
    SaveJsonValue* object = &mpDocument->mDocument;
    const char* segment = path;
    while (const char* dot = std::strchr(segment, '.')) {
        const size_t length = std::min(size_t(dot - segment), kMaxPathSegment);
        if (!object->IsObject())
            return;
        const auto member = findMember(*object, segment, length);
        if (member == object->MemberEnd() || !member->value.IsObject())
            return;
        object = &member->value;
        // Continues after the dot even if the segment was cut to the limit, so the next segment
        // starts at its proper place.
        segment = dot + 1;
    }
    if (!object->IsObject())
        return;
    const auto member = findMember(*object, segment, std::strlen(segment));
    if (member != object->MemberEnd())
        removeMemberAt(*mpDocument, *object, member);
}

// ---------------------------------------------------------------------------
// SaveFileReader: reading

namespace {

const SaveJsonValue* currentValue(const SaveReaderDocument& data)
{
    return data.mScopes.empty() ? &data.mDocument : data.mScopes.back();
}

const SaveJsonValue* elementOf(const SaveReaderDocument& data, int32_t index)
{
    // A scope is null when a record closed more scopes than it opened.
    const SaveJsonValue* array = currentValue(data);
    // The negative test comes before the unsigned comparison, and an index past the end gives
    // null, which the readers treat like a missing member.
    if (!array || !array->IsArray() || index < 0 || uint32_t(index) >= array->Size())
        return nullptr;
    return &(*array)[rapidjson::SizeType(index)];
}

// A missing or non-object value leaves the record untouched, so it keeps what the caller gave it.
// The plain value readers differ: they overwrite their target with zero or empty text.
void readInto(SaveFileReader& reader, SaveReaderDocument& data, const SaveJsonValue* object, SaveRecord& record)
{
    if (!object || !object->IsObject())
        return;
    const size_t depth = data.mScopes.size();
    data.mScopes.push_back(object);
    record.fromJson(reader);
    data.mScopes.resize(depth);
}

} // namespace

// Returns the element count for the caller's loop, and always opens a scope, so endArray must
// follow even when the count is 0.
uint32_t SaveFileReader::beginArray(const char* key)
{
    SaveReaderDocument& data = *mpDocument;
    const SaveJsonValue* array = memberOf(currentValue(data), key);
    if (!array || !array->IsArray()) {
        // Stands in for the missing array, so that endArray pops this scope and not the enclosing
        // one.
        data.mScopes.push_back(&data.mEmpty);
        return 0;
    }
    data.mScopes.push_back(array);
    return array->Size();
}

void SaveFileReader::endArray()
{
    if (!mpDocument->mScopes.empty())
        mpDocument->mScopes.pop_back();
}

bool SaveFileReader::hasMember(const char* key) { return memberOf(currentValue(*mpDocument), key) != nullptr; }

void SaveFileReader::readRecord(const char* key, SaveRecord& record)
{
    readInto(*this, *mpDocument, memberOf(currentValue(*mpDocument), key), record);
}

// A missing member sets the value to 0, so a caller that wants to keep its own default must ask
// hasMember first. The float, string and vector readers below behave likewise.
void SaveFileReader::readInt(const char* key, int32_t& value) { value = intOf(memberOf(currentValue(*mpDocument), key)); }

void SaveFileReader::readFloat(const char* key, float& value)
{
    value = floatOf(memberOf(currentValue(*mpDocument), key));
}

void SaveFileReader::readString(const char* key, std::string& text)
{
    stringOf(memberOf(currentValue(*mpDocument), key), text);
}

void SaveFileReader::readFloat2(const char* key, Float2& value)
{
    vectorOf(memberOf(currentValue(*mpDocument), key), value);
}

void SaveFileReader::readFloat3(const char* key, Float3& value)
{
    vectorOf(memberOf(currentValue(*mpDocument), key), value);
}

void SaveFileReader::readFloat4(const char* key, Float4& value)
{
    vectorOf(memberOf(currentValue(*mpDocument), key), value);
}

// An index out of range leaves the record as it was, as readRecord does for a missing key.
void SaveFileReader::readRecordAt(int32_t index, SaveRecord& record)
{
    readInto(*this, *mpDocument, elementOf(*mpDocument, index), record);
}

// Indexed reads keep no cursor, unlike the writer's appends: elements may be read in any order or
// twice, and an index out of range gives 0.
void SaveFileReader::readIntAt(int32_t index, int32_t& value) { value = intOf(elementOf(*mpDocument, index)); }

void SaveFileReader::readFloatAt(int32_t index, float& value) { value = floatOf(elementOf(*mpDocument, index)); }

void SaveFileReader::readStringAt(int32_t index, std::string& text) { stringOf(elementOf(*mpDocument, index), text); }

void SaveFileReader::readFloat2At(int32_t index, Float2& value) { vectorOf(elementOf(*mpDocument, index), value); }

void SaveFileReader::readFloat3At(int32_t index, Float3& value) { vectorOf(elementOf(*mpDocument, index), value); }

void SaveFileReader::readFloat4At(int32_t index, Float4& value) { vectorOf(elementOf(*mpDocument, index), value); }

} // namespace Kiv::Solvane
