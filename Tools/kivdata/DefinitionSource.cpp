#include "Tools/kivdata/DefinitionSource.h"

#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Lookup2.h"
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

struct Field {
    uint32_t offset;
    std::string kind;
    std::string value;
    int line;
};

struct Object {
    std::string typeName;
    std::string name;
    const Kiv::RTTI::TypeInfo* type;
    uint32_t offset = 0;
    std::vector<Field> fields;
    int line;
};

// A named list of objects of one type: a null-terminated array of pointers
// of its own, named as a symbol like an object.
struct NamedList {
    std::string typeName;
    std::string name;
    const Kiv::RTTI::TypeInfo* type;
    std::vector<std::pair<std::string, int>> elements; // object name, line
    int line;
};

struct Source {
    std::vector<Object> objects;
    std::vector<NamedList> lists;
};

uint32_t widthOf(const std::string& kind)
{
    if (kind == "u8" || kind == "bool")
        return 1;
    if (kind == "i32" || kind == "u32" || kind == "f32")
        return 4;
    if (kind == "text" || kind == "ref" || kind == "list")
        return 8;
    return 0;
}

bool parseUnsigned(const std::string& text, uint64_t limit, uint64_t& value)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || parsed > limit)
        return false;
    value = parsed;
    return true;
}

bool parseScalar(const Field& field, uint8_t* at)
{
    const std::string& text = field.value;
    if (field.kind == "bool") {
        if (text != "true" && text != "false")
            return false;
        *at = text == "true";
        return true;
    }
    if (field.kind == "u8" || field.kind == "u32") {
        uint64_t value;
        if (!parseUnsigned(text, field.kind == "u8" ? 0xff : 0xffffffffu, value))
            return false;
        if (field.kind == "u8")
            *at = uint8_t(value);
        else
            std::memcpy(at, &value, 4); // little-endian host
        return true;
    }
    errno = 0;
    char* end = nullptr;
    if (field.kind == "i32") {
        const long long value = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || errno || *end || value < INT32_MIN || value > INT32_MAX)
            return false;
        const int32_t narrow = int32_t(value);
        std::memcpy(at, &narrow, 4);
        return true;
    }
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || errno || *end || !std::isfinite(value))
        return false;
    std::memcpy(at, &value, 4);
    return true;
}

// Reads the objects and their fields; checks everything that needs no layout.
bool parseObjects(const std::string& text, const std::string& where0, Source& source, std::string& error)
{
    std::vector<Object>& objects = source.objects;
    std::istringstream lines(text);
    Object* open = nullptr;
    NamedList* openList = nullptr;
    int number = 0;
    auto where = [&](int line) { return where0 + ":" + std::to_string(line) + ": "; };
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (openList) {
            if (head == "end") {
                openList = nullptr;
                continue;
            }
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
            std::string extra;
            if (!(words >> list.typeName >> list.name) || (words >> extra)) {
                error = where(number) + "expected: list <Type> <Name>";
                return false;
            }
            list.type = Kiv::RTTI::findType(Kiv::Base::hashLookup2(
                list.typeName.data(), uint32_t(list.typeName.size()), Kiv::Base::kLookup2TypeSeed));
            if (!list.type || list.type->kind() != Kiv::RTTI::kTypeStruct) {
                error = where(number) + "\"" + list.typeName + "\" is not a registered record type";
                return false;
            }
            // The loader keeps only symbols of known types.
            const std::string listType = list.typeName + "**";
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
                openList = &other;
            }
            if (!openList) {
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
            std::string extra;
            if (!(words >> object.typeName >> object.name) || (words >> extra)) {
                error = where(number) + "expected: object <Type> <Name>";
                return false;
            }
            object.type = Kiv::RTTI::findType(Kiv::Base::hashLookup2(
                object.typeName.data(), uint32_t(object.typeName.size()), Kiv::Base::kLookup2TypeSeed));
            if (!object.type || object.type->kind() != Kiv::RTTI::kTypeStruct) {
                error = where(number) + "\"" + object.typeName + "\" is not a registered record type";
                return false;
            }
            for (const Object& other : objects) {
                if (other.name == object.name) {
                    error = where(number) + "object \"" + object.name + "\" is defined twice";
                    return false;
                }
            }
            objects.push_back(object);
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
        uint64_t offset;
        if (!parseUnsigned(head, 0xffffffffu, offset) || !(words >> field.kind)) {
            error = where(number) + "expected: <offset> <kind> <value>";
            return false;
        }
        field.offset = uint32_t(offset);
        const uint32_t width = widthOf(field.kind);
        if (width == 0) {
            error = where(number) + "unknown field kind \"" + field.kind + "\"";
            return false;
        }
        if (uint64_t(field.offset) + width > open->type->size()) {
            error = where(number) + "field at " + std::to_string(field.offset) + " does not fit " + open->typeName +
                    " (" + std::to_string(open->type->size()) + " bytes)";
            return false;
        }
        std::getline(words, field.value);
        if (!field.value.empty() && field.value[0] == ' ')
            field.value.erase(0, 1);
        if (field.kind != "text") {
            const size_t last = field.value.find_last_not_of(" \t");
            field.value.erase(last == std::string::npos ? 0 : last + 1);
        }
        open->fields.push_back(field);
    }
    if (open) {
        error = where(open->line) + "object \"" + open->name + "\" has no end";
        return false;
    }
    if (openList) {
        error = where(openList->line) + "list \"" + openList->name + "\" has no end";
        return false;
    }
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

} // namespace

bool compileDefinitions(const std::string& text, const std::string& name, uint8_t keyChoice, std::string& blob,
                        std::string& error)
{
    Kiv::Solvane::registerStartupTypes();
    Source source;
    if (!parseObjects(text, name, source, error))
        return false;
    std::vector<Object>& objects = source.objects;
    auto where = [&](int line) { return name + ":" + std::to_string(line) + ": "; };
    // The loader registers no more names than this from one blob.
    constexpr size_t kMaxObjects = 512;
    if (objects.size() > kMaxObjects) {
        error = where(objects[kMaxObjects].line) + "more than " + std::to_string(kMaxObjects) + " objects";
        return false;
    }
    if (objects.size() + source.lists.size() > kMaxObjects) {
        error = where(source.lists[kMaxObjects - objects.size()].line) + "more than " + std::to_string(kMaxObjects) +
                " objects and lists";
        return false;
    }

    // Objects in order, each at its type's alignment; the texts after them.
    std::map<std::string, uint32_t> objectOffsets;
    uint64_t size = 0;
    for (Object& object : objects) {
        const uint32_t alignment = object.type->alignment() ? object.type->alignment() : 1;
        size = (size + alignment - 1) / alignment * alignment;
        object.offset = uint32_t(size);
        objectOffsets[object.name] = object.offset;
        size += object.type->size();
    }
    std::string image(size, '\0');
    std::vector<Kiv::Testing::BlobWriter::Patch> patches;
    for (const Object& object : objects) {
        for (const Field& field : object.fields) {
            const uint32_t slot = object.offset + field.offset;
            if (field.kind == "list") {
                // The pointer array, 8-aligned, after what the image holds.
                while (image.size() % 8)
                    image.push_back('\0');
                const uint32_t array = uint32_t(image.size());
                patches.push_back({slot, array});
                std::istringstream names(field.value);
                uint32_t index = 0;
                for (std::string element; names >> element; ++index) {
                    const auto target = objectOffsets.find(element);
                    if (target == objectOffsets.end()) {
                        error = where(field.line) + "no object \"" + element + "\"";
                        return false;
                    }
                    patches.push_back({array + 8 * index, target->second});
                }
                image.append(8 * (size_t(index) + 1), '\0');
            } else if (field.kind == "text") {
                patches.push_back({slot, uint32_t(image.size())});
                image += field.value;
                image.push_back('\0');
            } else if (field.kind == "ref") {
                const auto target = objectOffsets.find(field.value);
                if (target == objectOffsets.end()) {
                    error = where(field.line) + "no object \"" + field.value + "\"";
                    return false;
                }
                patches.push_back({slot, target->second});
            } else if (!parseScalar(field, reinterpret_cast<uint8_t*>(image.data()) + slot)) {
                error = where(field.line) + "\"" + field.value + "\" is not a " + field.kind + " value";
                return false;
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
        listOffsets.push_back(array);
        uint32_t index = 0;
        for (const auto& [element, line] : list.elements) {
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
    if (image.size() > 0x7fffffffu) {
        error = name + ": the definitions take more than 2 GiB";
        return false;
    }

    Kiv::Testing::BlobWriter writer;
    writer.setKeyChoice(keyChoice);
    writer.addImage(image);
    writer.addPatches(patches);
    for (const Object& object : objects)
        writer.addSymbol(object.offset, object.type->nameHash, object.name);
    for (size_t i = 0; i < source.lists.size(); ++i)
        writer.addSymbol(listOffsets[i], Kiv::Testing::BlobWriter::typeHash(source.lists[i].typeName + "**"),
                         source.lists[i].name);
    blob = writer.bytes();
    return true;
}

} // namespace Kiv::Tools
