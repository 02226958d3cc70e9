#pragma once
// Test themes written in code, and a styleable test control whose records
// carry one word, a text style and a note of the builders that ran into
// them. The control counts its refreshes.
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Testing {

struct TestStyleData {
    uint32_t mWord = 0;
    Kiv::UI::TextStyle mText;
    // The builders that ran into this record, in order.
    std::string mBuilt;
};

class TestControl : public Kiv::UI::Control {
public:
    using Styles = Kiv::UI::ClassStyles<TestStyleData>;

    static Styles& styles();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    void refreshState() override { ++mRefreshes; }
    uint32_t defaultStyleId() const override { return mDefaultStyleId; }

    TestStyleData* data() { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    uint32_t mDefaultStyleId = 0;
    uint32_t mRefreshes = 0;
};

// A builder that appends `name` to the record being built and stores it as
// the record's word.
Kiv::UI::StyleBuilder noteBuilder(char name);

// Registers the theme "test-theme" (current when it is the first) with the
// resource "font" and the test control's styles "plain" (builder 'p',
// table default) and "accent" (builder 'a', based on "plain"). Null without
// a theme registry.
Kiv::UI::Theme* registerTestTheme();

} // namespace Kiv::Testing
