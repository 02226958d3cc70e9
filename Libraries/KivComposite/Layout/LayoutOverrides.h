#pragma once
// The size overrides and expansion overrides that the concrete layouts keep
// in their state words, and how their answers apply them.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutItem.h"

#include <cstdint>

namespace Kiv::Composite {

// State-word bits shared by the box, grid and stacked layouts (bit 8 is
// kLayoutMeasuresStale).
constexpr uint32_t kStateExpandHOverridden = 1u << 0;
constexpr uint32_t kStateExpandVOverridden = 1u << 1;
constexpr uint32_t kStateExpandHValue = 1u << 2;
constexpr uint32_t kStateExpandVValue = 1u << 3;
constexpr uint32_t kStateMinWidthSet = 1u << 4;
constexpr uint32_t kStateMaxWidthSet = 1u << 5;
constexpr uint32_t kStateMinHeightSet = 1u << 6;
constexpr uint32_t kStateMaxHeightSet = 1u << 7;

struct LayoutOverrides {
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    uint32_t mMaxWidth = kLayoutMaxLength;
    uint32_t mMaxHeight = kLayoutMaxLength;
};

enum class OverrideSlot { MinWidth, MinHeight, MaxWidth, MaxHeight };

// Stores the value and sets its flag; the new state word is returned. Under
// the grid's rules a minimum flag is set only for a non-zero value and a
// maximum flag only for a value below 65535 (otherwise the flag is cleared).
uint32_t setOverride(LayoutOverrides& overrides, uint32_t state, OverrideSlot slot, uint32_t value, bool gridRules);
uint32_t setExpandingOverride(uint32_t state, bool horizontal, bool vertical);

// The answers: the hint is raised to the minimum and cut to the maximum
// overrides; the minimum and maximum are replaced by theirs when set.
LayoutSize applyHintOverrides(LayoutSize hint, const LayoutOverrides& overrides, uint32_t state);
LayoutSize applyMinimumOverrides(LayoutSize minimum, const LayoutOverrides& overrides, uint32_t state);
LayoutSize applyMaximumOverrides(LayoutSize maximum, const LayoutOverrides& overrides, uint32_t state);
uint32_t applyExpandingOverrides(uint32_t measured, uint32_t state);

// The overrides, their setters and the state word that the box, grid and
// stacked layouts share. GridRules: the grid's rules for the size flags.
template <class Record, bool GridRules = false>
class OverridableLayout : public LayoutRecords<Record> {
public:
    // Overrides the expanding directions on both axes.
    void setExpanding(bool horizontal, bool vertical) { mState = setExpandingOverride(mState, horizontal, vertical); }
    void setMinimumWidth(uint32_t value) { store(OverrideSlot::MinWidth, value); }
    void setMinimumHeight(uint32_t value) { store(OverrideSlot::MinHeight, value); }
    void setMaximumWidth(uint32_t value) { store(OverrideSlot::MaxWidth, value); }
    void setMaximumHeight(uint32_t value) { store(OverrideSlot::MaxHeight, value); }
    void setFixedWidth(uint32_t value)
    {
        setMinimumWidth(value);
        setMaximumWidth(value);
    }
    void setFixedHeight(uint32_t value)
    {
        setMinimumHeight(value);
        setMaximumHeight(value);
    }

    // True when the layout has no items or every item is empty.
    bool isEmpty() const override
    {
        for (const Record& record : this->mRecords) {
            if (!record.mpItem->isEmpty())
                return false;
        }
        return true;
    }

protected:
    void markStale() final { mState |= kLayoutMeasuresStale; }
    bool remembersInvalidation() const final { return true; }
    // Clears the stale bit once the measures are rebuilt.
    void markMeasured() const
    {
        if (isStale())
            noteLayoutCleaned();
        mState &= ~kLayoutMeasuresStale;
    }
    bool isStale() const { return (mState & kLayoutMeasuresStale) != 0; }
    // Rebuilds the cached measures and clears the stale bit.
    virtual void measure() const = 0;
    void measureIfStale() const
    {
        if (isStale())
            measure();
    }

    LayoutOverrides mOverrides;
    // Bits 0-7 the overrides above, 8 measures stale; the grid keeps its row
    // and column counts in bits 9-16.
    mutable uint32_t mState = kLayoutMeasuresStale;

private:
    void store(OverrideSlot slot, uint32_t value) { mState = setOverride(mOverrides, mState, slot, value, GridRules); }
};

} // namespace Kiv::Composite
