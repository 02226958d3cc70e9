#pragma once
// The base of the box, grid and stacked layouts. A layout is itself an item
// (so layouts nest) and owns its items: clearing, removing or destroying
// returns them to the pool. It never owns the nodes its items stand for.
//
// The item list is an array of records that starts with the item pointer;
// each kind appends its own per-item data (LayoutRecords below).
#include "KivBase/Containers/Array.h"
#include "KivComposite/Layout/LayoutItem.h"

#include <cstdint>

namespace Kiv::Composite {

class Node;

// The option byte.
constexpr uint8_t kLayoutParentIsNode = 1u << 0;
constexpr uint8_t kLayoutHiddenItems = 1u << 1;
constexpr uint8_t kLayoutRespectSafeArea = 1u << 2;
constexpr uint8_t kLayoutCollapseSafeArea = 1u << 3;
constexpr uint8_t kLayoutNodeUnits = 1u << 4;

// The bit of the concrete layouts' state words that marks the cached
// measures stale.
constexpr uint32_t kLayoutMeasuresStale = 1u << 8;

struct LayoutMargins {
    float mLeft;
    float mTop;
    float mRight;
    float mBottom;
};

class Layout : public LayoutItem {
public:
    Layout();

    Layout* asLayout() override { return this; }
    LayoutNode* getNode() const override { return nullptr; }
    // Invalidates every item, sets geometry dirty and the measures stale.
    // Nothing to do while the layout is still wholly invalid.
    void invalidate() override;
    // True when invalidating the layout again would change nothing: a kind
    // that remembers its invalidation was invalidated, everything below it
    // stayed invalid, and nothing anywhere has been laid out or measured
    // since (items added since were invalidated on insertion).
    bool isWhollyInvalid() const { return mInvalidAt != 0 && mInvalidAt == layoutCleanCount(); }
    // Whether invalidating the item again would change nothing: a layout or
    // a node's layout that is wholly invalid, or an item without layout below
    // it, which only holds its dirty bit.
    static bool staysInvalid(LayoutItem* item);
    // Invalidates the layout and asks the node at the top of its chain of
    // layouts for a layout pass: a change made between passes (a page shown,
    // new padding or limits) is laid out at the next one.
    void requestArrange();

    // Returns every item to the pool; the list keeps its storage.
    virtual void clear();
    // Null does nothing.
    virtual void addItem(LayoutItem* item);
    // Removes (and returns to the pool) the item that stands for the node.
    virtual bool removeNode(Node* node);
    virtual bool isSkipped(const LayoutItem* item) const;
    // The same rule for an item whose node (null for none) is known.
    bool skipsItem(const LayoutItem* item, const LayoutNode* node) const;
    // Makes the items' parentless nodes children of the owner (each last),
    // and passes the call on to nested layouts.
    virtual void adopt(Node* ownerNode);

    // One value for all four sides, or each side.
    void setPadding(uint32_t padding);
    void setPadding(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
    void getPadding(uint32_t* left, uint32_t* top, uint32_t* right, uint32_t* bottom) const;
    // A negative value means unset and reads back as 0.
    void setSpacing(int32_t spacing);
    uint32_t getSpacing() const { return mSpacing < 0 ? 0u : uint32_t(mSpacing); }
    void setSafeArea(bool respect, bool collapse);
    void setOption(uint8_t option, bool on) { mOptions = on ? uint8_t(mOptions | option) : uint8_t(mOptions & ~option); }
    bool hasOption(uint8_t option) const { return (mOptions & option) == option; }
    void setParentNode(Node* node);
    void setParentLayout(Layout* layout);
    // The node at the top of the chain of enclosing layouts; null when the
    // top layout has no node.
    Node* getOwnerNode() const;
    Layout* getParentLayout() const;

    // The margins inside the layout's rectangle: the safe-area margins under
    // the respect-safe-area option, else the paddings.
    LayoutMargins computeMargins() const;

    // The items, through the records of the concrete kind.
    virtual uint32_t getItemCount() const = 0;
    virtual LayoutItem* getItemAt(uint32_t index) const = 0;

    // Either a Node or a Layout, told by kLayoutParentIsNode.
    void* mpParent = nullptr;
    uint16_t mPadding[4] = {0, 0, 0, 0};
    int16_t mSpacing = -1;
    uint8_t mOptions = kLayoutParentIsNode | kLayoutCollapseSafeArea;

protected:
    // The clean count at the end of the last invalidate() that left the
    // layout wholly invalid; 0 for none.
    uint32_t mInvalidAt = 0;

    // Whether the kind's stale mark only sets its bit, so that a repeated
    // invalidation may be skipped.
    virtual bool remembersInvalidation() const { return false; }
    // The end of an invalidation, once every item was invalidated:
    // itemsStayInvalid tells whether each of them staysInvalid().
    void finishInvalidation(bool itemsStayInvalid);
    // Appends a record with the kind's defaults, or inserts it at an index
    // (clamped to the count); false when memory runs out.
    virtual bool insertRecord(uint32_t index, LayoutItem* item) = 0;
    // Removes the record keeping the order of the others; the storage is
    // freed when the last goes.
    virtual void removeRecordAt(uint32_t index) = 0;
    virtual void clearRecords() = 0;
    // Sets the kind's measures-stale bit.
    virtual void markStale() = 0;
    // Adoption and insertion shared by every way of adding; null does
    // nothing. False when nothing was added.
    bool insertItemAt(uint32_t index, LayoutItem* item);
    // Called with the index of a removed record before it goes.
    virtual void onRecordRemoved(uint32_t index) { (void)index; }
};

// The records of one layout kind: Record starts with LayoutItem* mpItem.
template <class Record>
class LayoutRecords : public Layout {
public:
    // The items go back to the pool while the records still exist.
    ~LayoutRecords() override { Layout::clear(); }
    uint32_t getItemCount() const override { return mRecords.count(); }
    void invalidate() override
    {
        if (isWhollyInvalid())
            return;
        bool itemsStayInvalid = true;
        for (const Record& record : mRecords) {
            record.mpItem->invalidate();
            itemsStayInvalid = itemsStayInvalid && staysInvalid(record.mpItem);
        }
        finishInvalidation(itemsStayInvalid);
    }
    LayoutItem* getItemAt(uint32_t index) const override
    {
        return index < mRecords.count() ? mRecords[index].mpItem : nullptr;
    }

protected:
    bool insertRecord(uint32_t index, LayoutItem* item) override
    {
        Record record{};
        record.mpItem = item;
        initRecord(record);
        // Most layouts hold a few items: the first one makes room for
        // four rather than growing through one and two.
        if (mRecords.capacity() == 0)
            mRecords.reserve(kFirstRecordCapacity);
        if (!mRecords.add(record))
            return false;
        if (index > mRecords.count() - 1)
            index = mRecords.count() - 1;
        for (uint32_t i = mRecords.count() - 1; i > index; --i)
            mRecords[i] = mRecords[i - 1];
        mRecords[index] = record;
        return true;
    }
    void removeRecordAt(uint32_t index) override
    {
        if (index >= mRecords.count())
            return;
        for (uint32_t i = index; i + 1 < mRecords.count(); ++i)
            mRecords[i] = mRecords[i + 1];
        mRecords.removeAt(mRecords.count() - 1);
        if (mRecords.empty())
            mRecords.release();
    }
    void clearRecords() override { mRecords.clear(); }
    // The kind's defaults for a new record.
    virtual void initRecord(Record& record) { (void)record; }

    static constexpr uint32_t kFirstRecordCapacity = 4;

    Kiv::Base::Array<Record> mRecords;
};

} // namespace Kiv::Composite
