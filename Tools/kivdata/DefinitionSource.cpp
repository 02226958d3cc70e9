/*
 * Compiles definition text into a blob: a byte image of records, a list of pointer patches and the
 * symbols that name them. parseObjects reads the lines, resolves each field name to an offset
 * through the registered types and keeps the values as text. compileDefinitions then places the
 * objects, which lets a field refer to an object defined further down, and fills in the values in
 * a second pass. Texts and pointer arrays are appended behind the objects. Companion fields take
 * no room in the image; they go into a separate table keyed by object name. Types must be
 * registered before parsing starts.
 */
#include "Tools/kivdata/DefinitionSource.h"

#include "Client/Components/HeroAnimTypes.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignFieldNames.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/BlobWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace Kiv::Tools {

namespace {

// What a field's registered type makes of its value.
enum class Kind { Bool, I32, U32, F32, Enum, Text, Ref, List };

// One field line of an object. The offset counts from the start of the object's record, embedded
// records included, and means nothing for a companion field. The value stays as text until the
// objects are placed, because a reference needs the offset of its target; the line number is kept
// so that late errors still point to the source.
struct Field {
    std::string name;
    uint32_t offset;
    Kind kind;
    // Enum: the value count; Ref and List: the record type of the targets.
    uint32_t valueCount = 0;
    const Kiv::RTTI::TypeInfo* target = nullptr;
    std::string value;
    int line;
    // A companion field: its value goes into the companion table.
    const Kiv::Solvane::CompanionField* companion = nullptr;
};

// One object block. The type belongs to the type registry and is compared by address. The offset
// stays 0 until compileDefinitions places the object in the image. The parser never lets an object
// be both local and keyed.
struct Object {
    std::string typeName;
    std::string name;
    const Kiv::RTTI::TypeInfo* type;
    uint32_t offset = 0;
    std::vector<Field> fields;
    int line;
    // Only referred to inside the source: no symbol of its own.
    bool local = false;
    // The id the object is also found under ("key=<id>" in its header).
    bool hasKey = false;
    // Meaningful only when the flag above is set, since 0 is itself a key a source may give.
    uint32_t key = 0;
};

// A named list of objects of one type: a null-terminated array of pointers
// of its own, named as a symbol like an object.
struct NamedList {
    std::string typeName;
    std::string name;
    const Kiv::RTTI::TypeInfo* type;
    // The line of each element is kept because a list can be gathered from several blocks, and its
    // names are not looked up until the whole source is read.
    std::vector<std::pair<std::string, int>> elements; // object name, line
    int line;
    // The id the list is also found under ("key=<id>" in its header).
    bool hasKey = false;
    uint32_t key = 0;
};

// What parseObjects hands on, in source order. Pointers into both vectors are taken while parsing
// and while compiling, so nothing may be added while one is in use.
struct Source {
    std::vector<Object> objects;
    std::vector<NamedList> lists;
};

// Reads a whole string as an unsigned number with base detection: "16", "0x10" and "020" all give
// 16. Signs are refused up front, because strtoull would accept "-1" and wrap it. Empty text,
// trailing characters and overflow fail too, and the value is then left untouched.
bool parseUnsigned(const std::string& text, uint64_t& value)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end)
        return false;
    value = parsed;
    return true;
}

// The names appear in error messages for values that do not parse.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        return "bool";
    case Kind::I32:
        return "i32";
    case Kind::U32:
        return "u32";
    case Kind::F32:
        return "f32";
    case Kind::Enum:
        return "enumeration";
    case Kind::Text:
        return "text";
    case Kind::Ref:
        return "reference";
    case Kind::List:
        return "list";
    }
    return "?";
}

// The kind of a field of the registered type `type`; false for a type no
// source can write.
bool kindOf(const Kiv::RTTI::TypeInfo& type, Field& field)
{
    using namespace Kiv::RTTI;
    // Text is recognised by the identity of its type before the switch, since the pointer case
    // there accepts only pointers that lead to records.
    if (&type == &gTypeCharPointer) {
        field.kind = Kind::Text;
        return true;
    }
    // Signed and unsigned integers, floats and bools are the primitives a source can set; another
    // primitive fails here and is reported by resolveField.
    switch (type.kind()) {
    case kTypePrimitive:
        switch (type.subKind()) {
        case kPrimitiveInt:
            field.kind = Kind::I32;
            return true;
        case kPrimitiveUnsignedInt:
            field.kind = Kind::U32;
            return true;
        case kPrimitiveFloat:
            field.kind = Kind::F32;
            return true;
        case kPrimitiveBool:
            field.kind = Kind::Bool;
            return true;
        default:
            return false;
        }
    case kTypeEnum:
        field.kind = Kind::Enum;
        // The count bounds the numbers parseScalar accepts for the enumeration.
        field.valueCount = type.entryCount();
        return true;
    case kTypePointer: {
        // One pointer to a record is a reference, and a pointer to such a pointer is a list. The
        // target is the record type in both cases, so both are checked against their objects in
        // the same way.
        const TypeInfo* pointee = type.pointee();
        if (pointee && pointee->kind() == kTypeStruct) {
            field.kind = Kind::Ref;
            field.target = pointee;
            return true;
        }
        const TypeInfo* element = pointee ? TypeInfo::asPointer(pointee) : nullptr;
        if (element && element->pointee() && element->pointee()->kind() == kTypeStruct) {
            field.kind = Kind::List;
            field.target = element->pointee();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Finds the field a name stands for: "Name", "Name[index]" for a run of
// fields, and "Outer.Inner" for a field of a record embedded by value. The
// offset is relative to `record`; false with the reason.
bool resolveField(const Kiv::RTTI::TypeInfo& record, const std::string& typeName, const std::string& path,
                  Field& field, std::string& reason)
{
    // Each round of the loop handles one part between dots and steps into the embedded record it
    // names; the part without a dot after it is the leaf. Type lookups use the offset within the
    // current record, while the sum over the rounds gives the offset from the outermost one.
    const Kiv::RTTI::TypeInfo* type = &record;
    std::string ownerName = typeName;
    uint32_t offset = 0;
    for (size_t start = 0;;) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::string name = part;
        bool indexed = false;
        uint64_t index = 0;
        const size_t open = part.find('[');
        if (open != std::string::npos) {
            // For "Slots[3]" the bracket is at 5 and the length is 8, so one character from
            // position 6 is read as the index. Empty brackets fail in parseUnsigned.
            if (part.back() != ']' || !parseUnsigned(part.substr(open + 1, part.size() - open - 2), index)) {
                reason = "\"" + path + "\" has a bad index";
                return false;
            }
            name = part.substr(0, open);
            indexed = true;
        }
        const Kiv::Solvane::RecordFieldNames* names = Kiv::Solvane::findFieldNamesByHash(type->nameHash);
        const Kiv::Solvane::FieldName* named = names ? names->find(name) : nullptr;
        if (!named) {
            reason = "\"" + name + "\" is not a field of " + ownerName;
            return false;
        }
        // A run has to be indexed and a single field must not be, so each place has one form of
        // name and a forgotten index does not silently mean the first field.
        if (named->mCount > 1 && !indexed) {
            reason = "\"" + name + "\" of " + ownerName + " is a run of " + std::to_string(named->mCount) +
                     " fields: name one as " + name + "[0] to " + name + "[" + std::to_string(named->mCount - 1) +
                     "]";
            return false;
        }
        if (indexed && named->mCount == 1) {
            reason = "\"" + name + "\" of " + ownerName + " is one field: it takes no index";
            return false;
        }
        if (indexed && index >= named->mCount) {
            reason = "\"" + part + "\" is past the end of " + ownerName + "'s " + std::to_string(named->mCount) +
                     " " + name + " fields";
            return false;
        }
        // Say an embedded record at offset 16 holds a run at offset 8 with stride 4: element 2
        // lies at 8 + 2 * 4 = 16 within that record, and at 32 from the outer one.
        const uint32_t local = named->mOffset + uint32_t(index) * named->mStride;
        offset += local;
        if (dot == std::string::npos) {
            // A type given by the name table goes before the one found in the record at that
            // offset.
            const Kiv::RTTI::TypeInfo* leaf = named->mpType ? named->mpType : Kiv::Solvane::fieldTypeAt(*type, local);
            if (!leaf || !kindOf(*leaf, field)) {
                reason = "\"" + part + "\" of " + ownerName + " is no field that a source can set";
                return false;
            }
            field.offset = offset;
            return true;
        }
        // Stepping on is possible only into a record held by value. A pointer is refused, because
        // its target lies outside this object and has no offset within it.
        const Kiv::RTTI::TypeInfo* inner = Kiv::Solvane::ownFieldTypeAt(*type, local);
        if (!inner || inner->kind() != Kiv::RTTI::kTypeStruct) {
            reason = "\"" + part + "\" of " + ownerName + " is no record embedded by value";
            return false;
        }
        // Extends the name used in messages, so an error deep in a path tells which embedded
        // record was searched.
        ownerName += "." + part;
        type = inner;
        start = dot + 1;
    }
}

// Writes a scalar value at `at`; false with the reason.
bool parseScalar(const Field& field, uint8_t* at, std::string& reason)
{
    // Checks the text and stores the value in the width of its kind: one byte for a bool, four for
    // the others handled here. Nothing is stored on failure. References, lists and texts do not
    // belong here, as they become patches in compileDefinitions.
    const std::string& text = field.value;
    const auto notValue = [&] {
        reason = "\"" + text + "\" is not a " + kindName(field.kind) + " value for " + field.name;
        return false;
    };
    const auto outOfRange = [&](const std::string& range) {
        reason = text + " is out of range for " + field.name + " (" + range + ")";
        return false;
    };
    if (field.kind == Kind::Bool) {
        // Just the two lower-case words count; "1" or "True" is no bool.
        if (text != "true" && text != "false")
            return notValue();
        *at = text == "true";
        return true;
    }
    if (field.kind == Kind::U32 || field.kind == Kind::Enum) {
        // Tested before the limit is formed, because 0 - 1 would wrap to the largest unsigned
        // value and let every number through.
        if (field.kind == Kind::Enum && field.valueCount == 0)
            return outOfRange("no values");
        // Enumerations are written as numbers: one with 5 values takes 0 to 4.
        const uint64_t limit = field.kind == Kind::Enum ? field.valueCount - 1 : 0xffffffffu;
        if (text.empty() || text[0] == '+')
            return notValue();
        // A negative whole number is out of range, anything else no value.
        const bool negative = text[0] == '-';
        // The strto functions set errno on overflow but never clear it, so an old value would look
        // like a failure of this one.
        errno = 0;
        char* end = nullptr;
        unsigned long long value = 0;
        if (negative)
            std::strtoll(text.c_str(), &end, 0);
        else
            value = std::strtoull(text.c_str(), &end, 0);
        // Text that yields no number at all leaves the end pointer at the start, which separates
        // "-x" (no value) from "-3" (out of range).
        if (end == text.c_str() || *end)
            return notValue();
        if (negative || errno == ERANGE || value > limit)
            return outOfRange("0 to " + std::to_string(limit));
        const uint32_t narrow = uint32_t(value);
        std::memcpy(at, &narrow, 4); // little-endian host
        return true;
    }
    errno = 0;
    char* end = nullptr;
    if (field.kind == Kind::I32) {
        // Parsed in 64 bits so that a number just outside 32 bits is reported as out of range
        // instead of being cut. This includes "0xffffffff", which is 4294967295 here and not -1.
        const long long value = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || *end || (errno && errno != ERANGE))
            return notValue();
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            return outOfRange(std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX));
        const int32_t narrow = int32_t(value);
        std::memcpy(at, &narrow, 4);
        return true;
    }
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end)
        return notValue();
    // strtof accepts "inf" and "nan", which the finite test refuses. Overflow sets errno, and a
    // number too small for a float may set it as well, so such a value is refused instead of
    // becoming zero.
    if (errno || !std::isfinite(value))
        return outOfRange("a finite float");
    std::memcpy(at, &value, 4);
    return true;
}

// Reads the objects and their fields; checks everything that needs no layout.
bool parseObjects(const std::string& text, const std::string& where0, Source& source, std::string& error)
{
    // Walks the source line by line with at most one object or list open at a time. References are
    // left unchecked here, since their targets may come later. The first problem ends the parse
    // with its line in the error.
    std::vector<Object>& objects = source.objects;
    std::istringstream lines(text);
    Object* open = nullptr;
    NamedList* openList = nullptr;
    int number = 0;
    auto where = [&](int line) { return where0 + ":" + std::to_string(line) + ": "; };
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // getline leaves the carriage return of a Windows line ending in place, and it would
        // otherwise become part of a text value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Comments are whole lines only; a '#' further along belongs to the value or name it
        // stands in. This holds inside lists too.
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        // While a list is open, words are taken as object names, even "object" or "list". Only a
        // line that begins with "end" closes it.
        if (openList) {
            if (head == "end") {
                openList = nullptr;
                continue;
            }
            // The element is cleared before each read because a read at the end of the line leaves
            // the string as it was; without that the last name would repeat forever.
            for (std::string element = head; !element.empty(); element.clear(), words >> element)
                openList->elements.emplace_back(element, number);
            continue;
        }
        if (head == "list") {
            if (open) {
                error = where(number) + "object \"" + open->name + "\" has no end";
                return false;
            }
            NamedList list;
            list.line = number;
            std::string option;
            std::string extra;
            // The option may be missing, but a further word after it is an error. If the option
            // cannot be read it stays empty, which the next test relies on.
            if (!(words >> list.typeName >> list.name) || ((words >> option) && (words >> extra))) {
                error = where(number) + "expected: list <Type> <Name> [key=<id>]";
                return false;
            }
            if (!option.empty()) {
                uint64_t key = 0;
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix.
                if (option.rfind("key=", 0) != 0) {
                    error = where(number) + "expected: list <Type> <Name> [key=<id>]";
                    return false;
                }
                if (!parseUnsigned(option.substr(4), key) || key > 0xffffffffu) {
                    error = where(number) + "\"" + option + "\" is not key=<id> with a 32-bit unsigned id";
                    return false;
                }
                list.hasKey = true;
                list.key = static_cast<uint32_t>(key);
            }
            // Types are found by the hash of their name, so the spelling must match the registered
            // name exactly.
            list.type = Kiv::RTTI::findType(Kiv::Base::hashLookup2(
                list.typeName.data(), uint32_t(list.typeName.size()), Kiv::Base::kLookup2TypeSeed));
            if (!list.type || list.type->kind() != Kiv::RTTI::kTypeStruct) {
                error = where(number) + "\"" + list.typeName + "\" is not a registered record type";
                return false;
            }
            // The loader keeps only symbols of known types.
            const std::string listType = list.typeName + "**";
            // The list's symbol carries the hash of the type's name with "**" added, so that type
            // has to be registered as well as the record type.
            if (!Kiv::RTTI::findType(Kiv::Base::hashLookup2(listType.data(), uint32_t(listType.size()),
                                                            Kiv::Base::kLookup2TypeSeed))) {
                error = where(number) + "\"" + list.typeName + "\" has no registered list type";
                return false;
            }
            // A list opened again gathers more entries: each block adds its
            // own lines.
            for (NamedList& other : source.lists) {
                if (other.name != list.name)
                    continue;
                if (other.type != list.type) {
                    error = where(number) + "list \"" + list.name + "\" was opened with type " + other.typeName;
                    return false;
                }
                // The key may be given in any of the blocks and then holds for the whole list.
                // Blocks that both give one must agree; a block without a key changes nothing.
                if (list.hasKey && other.hasKey && other.key != list.key) {
                    error = where(number) + "list \"" + list.name + "\" was opened with another key";
                    return false;
                }
                if (list.hasKey) {
                    other.hasKey = true;
                    other.key = list.key;
                }
                openList = &other;
            }
            if (!openList) {
                // Adding to the vector may move its elements, which is harmless here because no
                // list is open at this point.
                source.lists.push_back(list);
                openList = &source.lists.back();
            }
            continue;
        }
        if (head == "object") {
            if (open) {
                error = where(number) + "object \"" + open->name + "\" has no end";
                return false;
            }
            Object object;
            object.line = number;
            std::string option;
            std::string extra;
            if (!(words >> object.typeName >> object.name) || ((words >> option) && (words >> extra))) {
                error = where(number) + "expected: object <Type> <Name> [local | key=<id>]";
                return false;
            }
            // The two options share one place in the header, so a local object cannot have a key.
            object.local = option == "local";
            if (!option.empty() && !object.local) {
                uint64_t key = 0;
                if (option.rfind("key=", 0) != 0) {
                    error = where(number) + "expected: object <Type> <Name> [local | key=<id>]";
                    return false;
                }
                if (!parseUnsigned(option.substr(4), key) || key > 0xffffffffu) {
                    error = where(number) + "\"" + option + "\" is not key=<id> with a 32-bit unsigned id";
                    return false;
                }
                object.hasKey = true;
                object.key = static_cast<uint32_t>(key);
            }
            object.type = Kiv::RTTI::findType(Kiv::Base::hashLookup2(
                object.typeName.data(), uint32_t(object.typeName.size()), Kiv::Base::kLookup2TypeSeed));
            if (!object.type || object.type->kind() != Kiv::RTTI::kTypeStruct) {
                error = where(number) + "\"" + object.typeName + "\" is not a registered record type";
                return false;
            }
            // Names must be unique because references are resolved by name, local objects
            // included. Keys are compared among the objects that have one, by value, so "key=16"
            // and "key=0x10" collide.
            for (const Object& other : objects) {
                if (other.name == object.name) {
                    error = where(number) + "object \"" + object.name + "\" is defined twice";
                    return false;
                }
                if (object.hasKey && other.hasKey && other.key == object.key) {
                    error = where(number) + "key " + option.substr(4) + " of \"" + object.name +
                            "\" is already the key of \"" + other.name + "\"";
                    return false;
                }
            }
            objects.push_back(object);
            // This pointer stays valid while fields are added, because another object cannot be
            // pushed until this one is closed.
            open = &objects.back();
            continue;
        }
        if (head == "end") {
            if (!open) {
                error = where(number) + "end without object";
                return false;
            }
            open = nullptr;
            continue;
        }
        if (!open) {
            error = where(number) + "field outside an object";
            return false;
        }
        Field field;
        field.line = number;
        field.name = head;
        std::string reason;
        // Looked up before the record's own fields, by type name and field name. A companion field
        // therefore needs no counterpart in the registered type.
        field.companion = Kiv::Solvane::findCompanionField(open->typeName, head);
        if (field.companion) {
            // Companion values are stored under the object's name, and a local object gets no
            // symbol for that name.
            if (open->local) {
                error = where(number) + "\"" + head + "\" is a companion field: local object \"" + open->name +
                        "\" cannot hold one";
                return false;
            }
            // Indexed by the companion field's kind, so the order here has to follow that
            // enumeration; a kind added there needs its entry here.
            static constexpr Kind kKinds[] = {Kind::Bool, Kind::I32, Kind::F32, Kind::Text};
            field.kind = kKinds[uint32_t(field.companion->mKind)];
            field.offset = 0;
        } else if (!resolveField(*open->type, open->typeName, head, field, reason)) {
            error = where(number) + reason;
            return false;
        }
        for (const Field& other : open->fields) {
            // Ordinary fields are compared by offset, so two spellings of one place, such as
            // "Slots[1]" and "Slots[0x1]", count as setting it twice. Companion fields all have
            // offset 0 and are compared by name instead.
            if (field.companion ? other.name == field.name : !other.companion && other.offset == field.offset) {
                error = where(number) + "\"" + open->name + "\" sets " + head + " twice (first on line " +
                        std::to_string(other.line) + ")";
                return false;
            }
        }
        // The rest of the line is the value, spaces included. Only the one separator after the
        // name is removed, so further leading blanks remain part of a text.
        std::getline(words, field.value);
        if (!field.value.empty() && (field.value[0] == ' ' || field.value[0] == '\t'))
            field.value.erase(0, 1);
        // Trailing blanks are kept for texts, where they may be meant, and cut for other kinds,
        // where they would make a number fail. A value of nothing but blanks becomes empty.
        if (field.kind != Kind::Text) {
            const size_t last = field.value.find_last_not_of(" \t");
            field.value.erase(last == std::string::npos ? 0 : last + 1);
        }
        open->fields.push_back(field);
    }
    // Reports the line where the block was opened, which is more use than the end of the source.
    if (open) {
        error = where(open->line) + "object \"" + open->name + "\" has no end";
        return false;
    }
    if (openList) {
        error = where(openList->line) + "list \"" + openList->name + "\" has no end";
        return false;
    }
    // Checked after the last line because either of the two may come first. Local objects count
    // too, though they get no symbol.
    for (const NamedList& list : source.lists) {
        for (const Object& object : objects) {
            if (object.name == list.name) {
                error = where(list.line) + "\"" + list.name + "\" names both an object and a list";
                return false;
            }
        }
    }
    return true;
}

// Checks a companion field's value and puts it into the table (when one is
// given); false with the reason.
bool addCompanion(const Object& object, const Field& field, Kiv::Solvane::CompanionValues* companions,
                  std::string& reason)
{
    using Kiv::Solvane::CompanionKind;
    // The table is shared between sources, so an object name must not set the same companion field
    // in two of them. Repeats within one object were already refused by parseObjects.
    const uint32_t key = Kiv::Solvane::CompanionValues::keyOf(object.name.c_str());
    if (companions && companions->contains(key, field.name.c_str())) {
        reason = "\"" + object.name + "\" sets " + field.name + ", which another source set already";
        return false;
    }
    if (field.companion->mKind == CompanionKind::kText) {
        // Any text is valid, so without a table there is nothing left to do. The other kinds are
        // parsed even then, so a bad value is reported either way.
        if (companions)
            companions->setText(key, field.name.c_str(), field.value.c_str());
        return true;
    }
    // Zeroed because a bool fills just the first byte, while all four are copied into the word
    // below.
    uint8_t bytes[4] = {};
    if (!parseScalar(field, bytes, reason))
        return false;
    if (!companions)
        return true;
    int32_t word;
    std::memcpy(&word, bytes, sizeof word);
    switch (field.companion->mKind) {
    case CompanionKind::kBool:
        companions->setBool(key, field.name.c_str(), bytes[0] != 0);
        break;
    case CompanionKind::kInt:
        companions->setInt(key, field.name.c_str(), word);
        break;
    // Floats end up here: bool and int have their cases and text has already returned.
    default: {
        float number;
        std::memcpy(&number, bytes, sizeof number);
        companions->setFloat(key, field.name.c_str(), number);
        break;
    }
    }
    return true;
}

} // namespace

bool compileDefinitions(const std::string& text, const std::string& name, uint8_t keyChoice, std::string& blob,
                        std::string& error, Kiv::Solvane::CompanionValues* companions)
{
    // The hero animation records register before main wherever they are
    // linked, ahead of the start-up types, as in the game.
    Kiv::Solvane::registerHeroAnimTypes();
    // Both registrations have to come before parseObjects, which looks each type up by hash as
    // soon as it reads a header.
    Kiv::Solvane::registerStartupTypes();
    Source source;
    if (!parseObjects(text, name, source, error))
        return false;
    std::vector<Object>& objects = source.objects;
    auto where = [&](int line) { return name + ":" + std::to_string(line) + ": "; };
    // The loader registers no more names than this from one blob.
    constexpr size_t kMaxObjects = 512;
    // Only objects that get a symbol count towards the limit; local ones are free.
    size_t symbols = 0;
    for (const Object& object : objects) {
        if (!object.local && ++symbols > kMaxObjects) {
            error = where(object.line) + "more than " + std::to_string(kMaxObjects) + " objects";
            return false;
        }
    }
    if (symbols + source.lists.size() > kMaxObjects) {
        // Points at the first list beyond the limit. With 510 named objects and 3 lists the index
        // is 2, the third list, which would be symbol 513. The earlier loop ensures that the
        // subtraction cannot go below zero.
        error = where(source.lists[kMaxObjects - symbols].line) + "more than " + std::to_string(kMaxObjects) +
                " objects and lists";
        return false;
    }

    // Objects in order, each at its type's alignment; the texts after them.
    std::map<std::string, const Object*> objectsByName;
    uint64_t size = 0;
    for (Object& object : objects) {
        // Rounds up to the next multiple: size 20 with alignment 8 gives 27 / 8 * 8 = 24. A type
        // that states no alignment is treated as 1, which also avoids a division by zero.
        const uint32_t alignment = object.type->alignment() ? object.type->alignment() : 1;
        size = (size + alignment - 1) / alignment * alignment;
        object.offset = uint32_t(size);
        // The map keeps pointers into the vector, so no object may be added or removed from here
        // on.
        objectsByName[object.name] = &object;
        size += object.type->size();
    }
    // Filled with zeros, so a field the source leaves out reads as 0, false or a null pointer.
    std::string image(size, '\0');
    // Each patch pairs the offset of a pointer slot with the offset it is to point to. The slots
    // in the image stay zero; the writer receives the pairs.
    std::vector<Kiv::Testing::BlobWriter::Patch> patches;
    for (const Object& object : objects) {
        for (const Field& field : object.fields) {
            if (field.companion) {
                // On success the value has gone to the table and the image is left alone. If a
                // later field fails, values added so far stay in the table, so a caller should
                // drop it after an error.
                if (!addCompanion(object, field, companions, error)) {
                    error = where(field.line) + error;
                    return false;
                }
                continue;
            }
            const uint32_t slot = object.offset + field.offset;
            // A reference or list entry: an object of the field's record type.
            const auto targetOf = [&](const std::string& element, uint32_t& offset) {
                // Looks up by name across the whole source, so forward references and references
                // to the object itself work. Objects of other sources cannot be reached.
                const auto target = objectsByName.find(element);
                if (target == objectsByName.end()) {
                    error = where(field.line) + "no object \"" + element + "\" for " + field.name;
                    return false;
                }
                // The types must be identical; the check does not look for related record types.
                if (target->second->type != field.target) {
                    error = where(field.line) + "\"" + element + "\" is a " + target->second->typeName +
                            ", not what " + field.name + " holds";
                    return false;
                }
                offset = target->second->offset;
                return true;
            };
            if (field.kind == Kind::List) {
                // The pointer array, 8-aligned, after what the image holds.
                while (image.size() % 8)
                    image.push_back('\0');
                const uint32_t array = uint32_t(image.size());
                // The field points to the array even when the list is empty; it then holds just
                // the closing null. Leaving the field out gives a null pointer instead.
                patches.push_back({slot, array});
                std::istringstream names(field.value);
                uint32_t index = 0;
                for (std::string element; names >> element; ++index) {
                    uint32_t target;
                    if (!targetOf(element, target))
                        return false;
                    patches.push_back({array + 8 * index, target});
                }
                // The array is appended after its names are read, and nothing else grows the image
                // meanwhile, so the offsets in the patches hold. Three names take 4 pointers, 32
                // bytes with the closing null.
                image.append(8 * (size_t(index) + 1), '\0');
            } else if (field.kind == Kind::Text) {
                // Each text gets its own copy at the end of the image, without alignment; whatever
                // needs alignment after it adds its own padding. An empty text points to a single
                // zero byte and is not null.
                patches.push_back({slot, uint32_t(image.size())});
                image += field.value;
                image.push_back('\0');
            } else if (field.kind == Kind::Ref) {
                // The value has to name an object, so an empty reference is an error; a null
                // reference is made by leaving the field out.
                uint32_t target;
                if (!targetOf(field.value, target))
                    return false;
                patches.push_back({slot, target});
            } else {
                std::string reason;
                // The address is taken afresh for each scalar because texts and lists enlarge the
                // image and may move it.
                if (!parseScalar(field, reinterpret_cast<uint8_t*>(image.data()) + slot, reason)) {
                    error = where(field.line) + reason;
                    return false;
                }
            }
        }
    }
    // The named lists after everything else, each an 8-aligned array of
    // pointers ended by a null pointer.
    std::vector<uint32_t> listOffsets;
    for (const NamedList& list : source.lists) {
        while (image.size() % 8)
            image.push_back('\0');
        const uint32_t array = uint32_t(image.size());
        // Kept in the order of the lists, since the symbol loop at the end pairs the two by index.
        listOffsets.push_back(array);
        uint32_t index = 0;
        for (const auto& [element, line] : list.elements) {
            // Object names are unique, so the search finds at most one. The error uses the
            // element's own line, which may belong to a later block of the same list.
            const Object* target = nullptr;
            for (const Object& object : objects)
                if (object.name == element)
                    target = &object;
            if (!target) {
                error = where(line) + "no object \"" + element + "\"";
                return false;
            }
            if (target->type != list.type) {
                error = where(line) + "\"" + element + "\" is not a " + list.typeName;
                return false;
            }
            patches.push_back({array + 8 * index++, target->offset});
        }
        image.append(8 * (size_t(index) + 1), '\0');
    }
    // Offsets are held in 32 bits, so an image above this size is refused before it reaches the
    // writer.
    if (image.size() > 0x7fffffffu) {
        error = name + ": the definitions take more than 2 GiB";
        return false;
    }

    Kiv::Testing::BlobWriter writer;
    writer.setKeyChoice(keyChoice);
    writer.addImage(image);
    writer.addPatches(patches);
    // The offsets are final by now. A keyed object gets its name and its id, a plain one just its
    // name, and a local one no symbol, though patches still point to it.
    for (const Object& object : objects) {
        if (object.hasKey)
            writer.addSymbol(object.offset, object.type->nameHash, object.name, object.key);
        else if (!object.local)
            writer.addSymbol(object.offset, object.type->nameHash, object.name);
    }
    for (size_t i = 0; i < source.lists.size(); ++i) {
        const NamedList& list = source.lists[i];
        // The symbol describes the array, not the records: it carries the pointer-to-pointer type
        // that parseObjects required to be registered.
        const uint32_t listType = Kiv::Testing::BlobWriter::typeHash(list.typeName + "**");
        if (list.hasKey)
            writer.addSymbol(listOffsets[i], listType, list.name, list.key);
        else
            writer.addSymbol(listOffsets[i], listType, list.name);
    }
    blob = writer.bytes();
    return true;
}

} // namespace Kiv::Tools
