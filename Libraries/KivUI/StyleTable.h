#pragma once
// Style tables. Every styleable control class keeps one class style registry
// (a static of the class): per theme a table of style records sorted by id.
// A record has a head common to all classes (theme, id, parent id, built
// flag, builder) and the class's style data. Records are built once, on
// their first application, by running the builders of their parent chain
// (grandparent first) and then their own into the record. Frame thread only.
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <memory>

namespace Kiv::UI {

class Control;
class Theme;

// Fills a style record the first time it is applied; reads the control's
// mpStyle (the record being built) and the record's theme. May be empty.
struct StyleBuilder {
    using Function = void (*)(Control& control, uint64_t state);

    void operator()(Control& control) const
    {
        if (mpFunction)
            mpFunction(control, mState);
    }

    Function mpFunction = nullptr;
    uint64_t mState = 0;
};

class StyleRecord {
public:
    StyleRecord() = default;
    virtual ~StyleRecord() = default;
    StyleRecord(const StyleRecord&) = delete;
    StyleRecord& operator=(const StyleRecord&) = delete;

    // Releases what the class data holds and gives it its defaults.
    virtual void resetData() {}

    Theme* mpTheme = nullptr;
    uint32_t mId = 0;
    uint32_t mParentId = 0;
    bool mbBuilt = false;
    StyleBuilder mBuilder;
};

// A record with the class's style data; Data's default construction gives
// the class defaults and its destruction releases fonts and textures.
template <class Data>
class StyleRecordOf : public StyleRecord {
public:
    void resetData() override
    {
        std::destroy_at(&mData);
        std::construct_at(&mData);
    }

    Data mData{};
};

class StyleTable {
public:
    using RecordFactory = StyleRecord* (*)();

    explicit StyleTable(RecordFactory factory) : mpMakeRecord(factory) {}
    // Deletes the records.
    ~StyleTable();
    StyleTable(StyleTable&& other) noexcept;
    StyleTable& operator=(StyleTable&& other) noexcept;

    // The record with the id, made with default data at its sorted place
    // when missing; null when memory runs out.
    StyleRecord* style(uint32_t id);
    // The record with the id, else null.
    StyleRecord* find(uint32_t id) const;
    bool contains(uint32_t id) const { return find(id) != nullptr; }

    // Resolves the style (the requested id when present, else the table's
    // default id, else the control's defaultStyleId), sets the control's
    // mpStyle and builds the record on its first use. Nothing changes when
    // the resolved id is 0 or missing.
    static void apply(StyleTable& table, Control& control, uint32_t requestedId);
    // Runs the parent chain's builders (grandparent first), then the
    // record's own. A missing parent ends the chain; so does a parent met
    // again (a loop of parents).
    static void buildChain(const StyleTable& table, const StyleRecord& record, Control& control);

    uint32_t count() const { return mStyleIds.count(); }
    // The class default of this theme: stored whether or not a style of
    // that id exists yet (it is looked up when a control applies it).
    void setDefaultStyle(uint32_t id) { mDefaultStyleId = id; }

    Kiv::Base::Array<uint32_t> mStyleIds;
    Kiv::Base::Array<StyleRecord*> mStyles;
    uint32_t mDefaultStyleId = 0;

private:
    void destroyRecords();

    RecordFactory mpMakeRecord;
};

class ClassStyleRegistry;

// One registration or class default as a watcher hears it: the style's id
// and base id, with their names when registered by name (null otherwise);
// a class default carries its id only and mbDefault.
struct StyleRegistration {
    const ClassStyleRegistry* mpRegistry = nullptr;
    uint32_t mThemeId = 0;
    uint32_t mId = 0;
    uint32_t mParentId = 0;
    const char* mpName = nullptr;
    const char* mpParentName = nullptr;
    bool mbDefault = false;
};
// Hears every registration and class default of every class in order,
// after it took effect (traces of a theme's build read them); null, the
// default, hears nothing. Frame thread only.
using StyleRegistrationWatcher = void (*)(void* context, const StyleRegistration& registration);
void setStyleRegistrationWatcher(StyleRegistrationWatcher watcher, void* context);

// The per-class registry of style tables, one per theme.
class ClassStyleRegistry {
public:
    // Makes sure the texture manager exists first: the records release
    // their textures when the registry goes at exit, which must happen
    // before the manager (made later, it would go earlier).
    explicit ClassStyleRegistry(StyleTable::RecordFactory factory);
    ClassStyleRegistry(const ClassStyleRegistry&) = delete;
    ClassStyleRegistry& operator=(const ClassStyleRegistry&) = delete;

    // The table for the theme, made empty (default id 0) at its sorted
    // place when missing; null when memory runs out.
    StyleTable* tableForTheme(uint32_t themeId);
    // The table, else null.
    StyleTable* findTable(uint32_t themeId);
    // Gets or makes the record in the theme's table and (re)initialises it:
    // theme, id, parent id, builder, default data (the old data released
    // first), not built. Null, with a log line, for a null theme.
    StyleRecord* registerStyle(Theme* theme, uint32_t id, StyleBuilder builder, uint32_t parentId);
    // The same with FNV-1a hashes of the names; a null or empty parent
    // name gives parent id 0.
    StyleRecord* registerStyle(Theme* theme, const char* name, StyleBuilder builder, const char* parentName);
    // Sets the class default of the theme's table (made when missing) to
    // the id, or to the FNV-1a hash of the name (null or empty: none).
    // False, with a log line, for a null theme; false when no table could
    // be made.
    bool setDefaultStyle(Theme* theme, uint32_t id);
    bool setDefaultStyle(Theme* theme, const char* name);
    // Drops every table and record.
    void clear();

    // applyStyle as every styleable class does it: the current theme's
    // table applies the control's style id, then the control refreshes its
    // state. Without a theme or a table only the refresh runs.
    void applyTo(Control& control);
    // True when the current theme's table holds the FNV-1a hash of name.
    bool hasStyle(const char* name);

    Kiv::Base::Array<uint32_t> mThemeIds;
    Kiv::Base::Array<StyleTable> mTables;

private:
    StyleRecord* registerRecord(Theme* theme, uint32_t id, StyleBuilder builder, uint32_t parentId);

    StyleTable::RecordFactory mpMakeRecord;
};

// The registry of a class whose records carry Data.
template <class Data>
class ClassStyles : public ClassStyleRegistry {
public:
    ClassStyles() : ClassStyleRegistry(&makeRecord) {}

    static StyleRecordOf<Data>* of(StyleRecord* record) { return static_cast<StyleRecordOf<Data>*>(record); }

private:
    static StyleRecord* makeRecord() { return new StyleRecordOf<Data>; }
};

} // namespace Kiv::UI
