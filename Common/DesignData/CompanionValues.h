#pragma once
// Values of ours that belong to a definition but have no place in its
// record's layout: each is found by the definition's key (the FNV-1a hash
// of its name, as the definition pools find it) and a field name, typed
// (bool, int, float or text), with the caller's default where the data
// holds none. Sources set them by field name beside the record's own fields
// (the names each record type takes are declared here); the content tool
// gathers them into one table file that the game loads with its
// definitions.
//
// The table file, little-endian:
//   "CVT0"  u32 entry count, u32 text bytes
//   entries of 16 bytes: u32 definition key, u32 field key (FNV-1a of the
//   field name), u32 kind (0 bool, 1 int, 2 float, 3 text), u32 value (a
//   bool 0 or 1, the int's or the finite float's bits, a text's offset in
//   the text bytes)
//   the text bytes: zero-terminated texts
// No two entries share a definition key and field key; keys are never 0.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Kiv::Solvane {

enum class CompanionKind : uint32_t { kBool = 0, kInt = 1, kFloat = 2, kText = 3 };

// A value field a record type takes besides its layout's fields.
struct CompanionField {
    const char* mpTypeName;
    const char* mpName;
    CompanionKind mKind;
};

// The companion field `name` of the record type `typeName`, or null.
const CompanionField* findCompanionField(std::string_view typeName, std::string_view name);

// The game mode's run-flow flags.
namespace GameModeCompanion {
// Beating the mode's last boss completes the chapter.
constexpr const char* kChapterCompletion = "ChapterCompletion";
// A level starts straight in the mode's fixed entry room.
constexpr const char* kDebugRoomVars = "DebugRoomVars";
// A lost story run starts its chapter again instead of going home.
constexpr const char* kReturnToSameChapterOnDefeat = "ReturnToSameChapterOnDefeat";
// The host is never asked to choose between story and challenge.
constexpr const char* kSuppressModeSelection = "SuppressModeSelection";
// The mode's tutorial kind (int): 0 outside the tutorial, 1 in the
// tutorial run.
constexpr const char* kTutorialKind = "TutorialKind";
// A run in this mode cannot be given up from the pause menu.
constexpr const char* kGiveUpForbidden = "GiveUpForbidden";
} // namespace GameModeCompanion

class CompanionValues {
public:
    struct Value {
        CompanionKind mKind = CompanionKind::kBool;
        uint32_t mBits = 0;
        std::string mText;
    };

    // The game's table.
    static CompanionValues& instance();

    // Reads a table file's bytes in place of what the table held; false, with
    // an error line and the table left empty, when the bytes are not one.
    bool parse(const uint8_t* data, size_t size);
    // Loads the table file at the URL (a hashed build path); false, with an
    // empty table, when it is missing (a warning) or malformed (an error).
    bool loadFile(const char* url);
    // The table file of what the table holds.
    std::string encode() const;
    void clear() { mValues.clear(); }
    size_t size() const { return mValues.size(); }

    // The value a field of the definition holds; `fallback` when it holds
    // none or one of another kind (a text's stays valid until the table
    // changes).
    bool readBool(uint32_t definitionKey, const char* field, bool fallback = false) const;
    int32_t readInt(uint32_t definitionKey, const char* field, int32_t fallback = 0) const;
    float readFloat(uint32_t definitionKey, const char* field, float fallback = 0.0f) const;
    const char* readText(uint32_t definitionKey, const char* field, const char* fallback = nullptr) const;

    // Whether the definition holds a value under the field, of any kind.
    bool contains(uint32_t definitionKey, const char* field) const;

    // Sets a field's value, replacing what the definition held under it; a
    // zero key or an empty field name sets nothing.
    void setBool(uint32_t definitionKey, const char* field, bool value);
    void setInt(uint32_t definitionKey, const char* field, int32_t value);
    void setFloat(uint32_t definitionKey, const char* field, float value);
    void setText(uint32_t definitionKey, const char* field, const char* value);

    // The key of a definition named `name` (0 for none).
    static uint32_t keyOf(const char* name);

    // Where the content tool puts the game's table.
    static constexpr const char* kTableUrl = "build://Definitions/Companions.values";

private:
    using Key = std::pair<uint32_t, uint32_t>;
    const Value* find(uint32_t definitionKey, const char* field, CompanionKind kind) const;
    void set(uint32_t definitionKey, const char* field, Value value);

    std::map<Key, Value> mValues;
};

} // namespace Kiv::Solvane
