/*
 * Finds, creates and applies styles, kept per theme in arrays sorted by id. Registering stores a
 * record with its builder but does not run it; the first application to a control runs the
 * ancestors' builders and then the record's own, and later controls share the finished data. An id
 * array and its value array must keep the same length and order, since an index found in the first
 * is used in the second. Registering an id again resets the record in place, so its address stays
 * the same.
 */
#include "KivUI/StyleTable.h"

#include "KivBase/Containers/InterpolationSearch.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Theme.h"

#include <utility>

namespace Kiv::UI {

StyleTable::~StyleTable() { destroyRecords(); }

// Ownership of the records moves with mStyles, since a table deletes what that array holds. The
// factory is copied, not moved, so both tables can make records.
StyleTable::StyleTable(StyleTable&& other) noexcept
    : mStyleIds(std::move(other.mStyleIds)), mStyles(std::move(other.mStyles)),
      mDefaultStyleId(std::exchange(other.mDefaultStyleId, 0)), mpMakeRecord(other.mpMakeRecord)
{
}

StyleTable& StyleTable::operator=(StyleTable&& other) noexcept
{
    if (this != &other) {
        destroyRecords();
        mStyleIds = std::move(other.mStyleIds);
        mStyles = std::move(other.mStyles);
        mDefaultStyleId = std::exchange(other.mDefaultStyleId, 0);
        mpMakeRecord = other.mpMakeRecord;
    }
    return *this;
}

void StyleTable::destroyRecords()
{
    for (StyleRecord* record : mStyles)
        delete record;
    mStyles.release();
    mStyleIds.release();
}

StyleRecord* StyleTable::style(uint32_t id)
{
    // The search gives the id's index or, for a missing id, the index that keeps the order. With
    // ids 10, 20 and 40, looking for 30 gives 2, and 30 goes in before 40.
    const uint32_t at = Kiv::Base::interpolationSearch(mStyleIds.data(), mStyleIds.count(), id);
    if (at < mStyleIds.count() && mStyleIds[at] == id)
        return mStyles[at];
    if (!mpMakeRecord)
        return nullptr;
    StyleRecord* record = mpMakeRecord();
    record->mId = id;
    if (!mStyleIds.insertAt(at, id)) {
        delete record;
        return nullptr;
    }
    if (!mStyles.insertAt(at, record)) {
        // The id went in first. Left there without a record, it would pair the ids after it with
        // the wrong records.
        mStyleIds.eraseAt(at);
        delete record;
        return nullptr;
    }
    return record;
}

StyleRecord* StyleTable::find(uint32_t id) const
{
    const uint32_t at = Kiv::Base::interpolationSearch(mStyleIds.data(), mStyleIds.count(), id);
    if (at < mStyleIds.count() && mStyleIds[at] == id)
        return mStyles[at];
    return nullptr;
}

void StyleTable::apply(StyleTable& table, Control& control, uint32_t requestedId)
{
    // A requested id that the table lacks falls back to the defaults. A table default without a
    // record does not fall further: find fails below and the control keeps the style it had.
    uint32_t id = 0;
    if (requestedId != 0 && table.contains(requestedId))
        id = requestedId;
    else if (table.mDefaultStyleId != 0)
        id = table.mDefaultStyleId;
    else
        id = control.defaultStyleId();
    if (id == 0)
        return;
    StyleRecord* record = table.find(id);
    if (!record)
        return;
    // Set before the chain runs, because the builders reach the record through the control. An
    // ancestor's builder therefore fills this record, not its own.
    control.mpStyle = record;
    if (!record->mbBuilt) {
        buildChain(table, *record, control);
        record->mbBuilt = true;
    }
}

void StyleTable::buildChain(const StyleTable& table, const StyleRecord& record, Control& control)
{
    // The ancestors, nearest first; a chain longer than the table has
    // records must have come round to one of them again.
    const StyleRecord* ancestors[64];
    uint32_t depth = 0;
    // The limit also keeps depth inside the array. In a table of 100 records at most the 64
    // nearest ancestors run, and any farther ones are left out.
    const uint32_t limit = table.count() < 64 ? table.count() : 64;
    for (uint32_t parentId = record.mParentId; parentId != 0 && depth < limit;) {
        const StyleRecord* parent = table.find(parentId);
        if (!parent)
            break;
        // The record is not in the list of ancestors, so it is compared separately; a style that
        // names itself as parent stops here with depth 0.
        bool seen = parent == &record;
        for (uint32_t i = 0; i < depth && !seen; ++i)
            seen = ancestors[i] == parent;
        if (seen) {
            KIV_LOG(Kiv::Base::kLogWarning, "Style: the parents of style %08x come round to %08x again", record.mId,
                    parent->mId);
            break;
        }
        ancestors[depth++] = parent;
        parentId = parent->mParentId;
    }
    // Runs from the far end: for C with parent B and grandparent A the order is A, B, C, so a
    // nearer style overrides what a farther one set.
    while (depth > 0)
        ancestors[--depth]->mBuilder(control);
    record.mBuilder(control);
}

ClassStyleRegistry::ClassStyleRegistry(StyleTable::RecordFactory factory) : mpMakeRecord(factory)
{
    Kiv::Rasterizer::ResourceManager::getInstance();
}

StyleTable* ClassStyleRegistry::tableForTheme(uint32_t themeId)
{
    const uint32_t at = Kiv::Base::interpolationSearch(mThemeIds.data(), mThemeIds.count(), themeId);
    // The result points into mTables, so a table inserted later at a lower index shifts it.
    // Records are held by pointer and do not move.
    if (at < mThemeIds.count() && mThemeIds[at] == themeId)
        return &mTables[at];
    if (!mThemeIds.insertAt(at, themeId))
        return nullptr;
    StyleTable* table = mTables.insertAt(at, StyleTable(mpMakeRecord));
    if (!table)
        mThemeIds.eraseAt(at);
    return table;
}

StyleTable* ClassStyleRegistry::findTable(uint32_t themeId)
{
    const uint32_t at = Kiv::Base::interpolationSearch(mThemeIds.data(), mThemeIds.count(), themeId);
    if (at < mThemeIds.count() && mThemeIds[at] == themeId)
        return &mTables[at];
    return nullptr;
}

namespace {

StyleRegistrationWatcher gpWatcher = nullptr;
void* gpWatcherContext = nullptr;

void tellWatcher(const StyleRegistration& registration)
{
    if (gpWatcher)
        gpWatcher(gpWatcherContext, registration);
}

} // namespace

void setStyleRegistrationWatcher(StyleRegistrationWatcher watcher, void* context)
{
    gpWatcher = watcher;
    gpWatcherContext = watcher ? context : nullptr;
}

StyleRecord* ClassStyleRegistry::registerStyle(Theme* theme, uint32_t id, StyleBuilder builder, uint32_t parentId)
{
    StyleRecord* record = registerRecord(theme, id, builder, parentId);
    if (record)
        tellWatcher({this, theme->getId(), id, parentId, nullptr, nullptr, false});
    return record;
}

StyleRecord* ClassStyleRegistry::registerRecord(Theme* theme, uint32_t id, StyleBuilder builder, uint32_t parentId)
{
    if (!theme) {
        KIV_LOG(Kiv::Base::kLogError, "Style: style %08x registered without a theme", id);
        return nullptr;
    }
    StyleTable* table = tableForTheme(theme->getId());
    StyleRecord* record = table ? table->style(id) : nullptr;
    if (!record)
        return nullptr;
    record->mpTheme = theme;
    record->mId = id;
    record->mParentId = parentId;
    record->mBuilder = builder;
    // Releases the fonts and textures of the old data before the defaults.
    record->resetData();
    // Until the next application the data stays at its defaults, also for controls that already
    // point at this record. Styles built earlier with this one as parent keep their data.
    record->mbBuilt = false;
    return record;
}

StyleRecord* ClassStyleRegistry::registerStyle(Theme* theme, const char* name, StyleBuilder builder,
                                               const char* parentName)
{
    const uint32_t id = Kiv::Base::hashFnv1a(name);
    const uint32_t parentId = Kiv::Base::hashFnv1a(parentName);
    StyleRecord* record = registerRecord(theme, id, builder, parentId);
    if (record)
        tellWatcher({this, theme->getId(), id, parentId, name, parentName, false});
    return record;
}

bool ClassStyleRegistry::setDefaultStyle(Theme* theme, uint32_t id)
{
    if (!theme) {
        KIV_LOG(Kiv::Base::kLogError, "Style: default style %08x set without a theme", id);
        return false;
    }
    StyleTable* table = tableForTheme(theme->getId());
    if (!table)
        return false;
    table->setDefaultStyle(id);
    tellWatcher({this, theme->getId(), id, 0, nullptr, nullptr, true});
    return true;
}

bool ClassStyleRegistry::setDefaultStyle(Theme* theme, const char* name)
{
    return setDefaultStyle(theme, Kiv::Base::hashFnv1a(name));
}

void ClassStyleRegistry::clear()
{
    // This deletes the records, so a control must not use an mpStyle from this registry
    // afterwards.
    mTables.release();
    mThemeIds.release();
}

void ClassStyleRegistry::applyTo(Control& control)
{
    const uint32_t themeId = currentThemeId();
    if (themeId != 0) {
        // Uses findTable, so applying a style does not create an empty table for a theme that has
        // none.
        if (StyleTable* table = findTable(themeId))
            StyleTable::apply(*table, control, control.mStyleId);
    }
    control.refreshState();
}

bool ClassStyleRegistry::hasStyle(const char* name)
{
    StyleTable* table = findTable(currentThemeId());
    return table && table->contains(Kiv::Base::hashFnv1a(name));
}

} // namespace Kiv::UI
