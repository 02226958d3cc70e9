#pragma once
// The JSON side of the save documents, shared by the file layer and the
// value operations only: the document type, the open scopes, parsing and
// writing of text.
#include "Common/Models/SaveDocument.h"
#include "KivBase/Memory/JsonAllocator.h"

#include <rapidjson/document.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {

// The memory pool's chunks come from the engine's allocator.
using SaveJsonAllocator = Kiv::Base::JsonAllocator;

using SaveJsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<SaveJsonAllocator>,
                                                    SaveJsonAllocator>;
using SaveJsonValue = SaveJsonDocument::ValueType;

// A scope of the writer: the opened value and the index the next element
// operation acts at. A null value is a scope whose writes are dropped (an
// array opened where no member can be made).
struct SaveWriterScope {
    SaveJsonValue* mpValue;
    uint32_t mIndex;
};

struct SaveWriterDocument {
    SaveJsonDocument mDocument;
    std::vector<SaveWriterScope> mScopes;
};

struct SaveReaderDocument {
    SaveJsonDocument mDocument;
    std::vector<const SaveJsonValue*> mScopes;
    // What a scope opened on a missing array refers to.
    SaveJsonValue mEmpty;
};

// Parses strict JSON from at most `length` bytes, up to the first NUL, into
// the document; nesting depth costs heap, not stack. On failure the document
// keeps its value. True on success.
bool parseSaveJson(SaveJsonDocument& document, const char* text, size_t length);

// Writes the value as compact or pretty (4 spaces) text without recursion.
// False when a value cannot be written as JSON.
bool writeSaveJson(const SaveJsonValue& root, bool pretty, std::string& text);

} // namespace Kiv::Solvane
