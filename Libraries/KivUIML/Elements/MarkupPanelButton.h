#pragma once
// The panel button of markup layouts: a panel button whose face is a view
// of its own (the content view, a markup view), into which every change of
// visual state pushes the texts its style names for that state, by name.
// Its styles are those of the "panelbutton" class in the current theme,
// found only under exactly the current theme id. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivUI/Controls/PanelButton.h"

#include <cstdint>
#include <map>

namespace Kiv::UI {

class ViewController;

// The texts a style gives the content view in one state: value name -> text.
struct PanelStateBlock {
    std::map<Kiv::Base::String, Kiv::Base::String> mValues;
};

// The button states of a panel button style and one state block per state.
struct MarkupPanelButtonStyle : ButtonStyleStates {
    PanelStateBlock mBlocks[kStateCount];
};

class MarkupPanelButton : public PanelButton {
public:
    using Styles = ClassStyles<MarkupPanelButtonStyle>;
    static Styles& styles();

    MarkupPanelButton() = default;
    ~MarkupPanelButton() override;

    // The current theme's table applies the style id, then the state is
    // refreshed; with theme id 0 or no table for it only the refresh runs.
    // The look (pictures, sizes, sounds, bounces) comes from the plain panel
    // button's table of the current theme when that table holds the style
    // id, or has a default style it holds; only the state blocks then come
    // from this class's own record.
    void applyStyle() override;
    // Whether the current theme's table holds the FNV-1a of the name (0 for
    // an empty or null name).
    bool hasStyle(const char* name) const override;
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ButtonStyle* stateStyle(uint8_t state) const override;
    // The button's own refresh, then, when the content view shows a
    // document, every pair of the current state's block pushed into it as
    // a text value, in name order.
    void refreshState() override;

    // The state block of the index; null without a style, with the style
    // switched off, or for an index past the states a style holds.
    const PanelStateBlock* stateBlock(uint32_t index) const;
    const PanelStateBlock* currentStateBlock() const { return stateBlock(getState()); }

    // The view that forms the face; not owned (its node, placed in the
    // button's layout, owns it). Null until set.
    ViewController* contentView() const { return mpContentView; }
    void setContentView(ViewController* view) { mpContentView = view; }

    // The plain panel button's record the look comes from; null when the
    // look is this class's own record's.
    const StyleRecord* lookStyle() const { return mpLookStyle; }

private:
    ViewController* mpContentView = nullptr;
    StyleRecord* mpLookStyle = nullptr;
};

} // namespace Kiv::UI
