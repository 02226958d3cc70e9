#pragma once
// A styleable control for the tests: its records carry one word, a text
// style and a note of the builders that ran, and it counts its refreshes.
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <string>

namespace Kiv::UI::Testing {

struct TestStyleData {
    uint32_t mWord = 0;
    TextStyle mText;
    // The builders that ran into this record, in order.
    std::string mBuilt;
};

class TestControl : public Control {
public:
    using Styles = ClassStyles<TestStyleData>;

    static Styles& styles()
    {
        static Styles sStyles;
        return sStyles;
    }

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    void refreshState() override { ++mRefreshes; }
    uint32_t defaultStyleId() const override { return mDefaultStyleId; }

    TestStyleData* data() { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    uint32_t mDefaultStyleId = 0;
    uint32_t mRefreshes = 0;
};

} // namespace Kiv::UI::Testing
