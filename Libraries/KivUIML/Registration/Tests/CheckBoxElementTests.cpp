/*
 * Tests how check-box styles enter and leave a theme's style table, and what applying one writes
 * into a control. Style markup is compiled to bytes, read back as a StyleElement and handed as a
 * raw pointer to CheckBoxElement::registerStyle, or to the hooks the type registry holds for the
 * tag. The fixture then looks records up by theme id and by the FNV-1a hash of the key. The tables
 * live in CheckBox::styles(), which outlasts a single test, so each teardown clears them.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

class CheckBoxStyles : public ::testing::Test {
protected:
    // The reader turns tags into elements through the process-wide type registry, so the core
    // types have to be entered before readStyle can work.
    void SetUp() override { registerUIMLCoreTypes(); }
    // A record keeps the address of its StyleElement, and the unique_ptrs in a test body free
    // those elements before teardown. Clearing here keeps the next test from meeting a record that
    // points at freed memory.
    void TearDown() override { CheckBox::styles().clear(); }

    // Hands the caller ownership of the style. A failed compile or a root of another type marks
    // the test as failed but does not stop it, so callers that go on to use the result check it
    // for null.
    std::unique_ptr<StyleElement> readStyle(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        BaseElement* root = mReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        auto* style = dynamic_cast<StyleElement*>(root);
        EXPECT_NE(style, nullptr) << xml;
        // A root of another type would leak, since the pointer returned below is null then.
        // Deleting a null root does nothing.
        if (!style)
            delete root;
        return std::unique_ptr<StyleElement>(style);
    }

    // Null means either that the theme has no table or that the table lacks the key. Each call
    // searches again, so the answer reflects the latest registration or withdrawal.
    StyleRecord* record(uint32_t key)
    {
        StyleTable* table = CheckBox::styles().findTable(mTheme.getId());
        return table ? table->find(key) : nullptr;
    }

    UIMLBinaryDataLoader mReader;
    Theme mTheme{0x51};
};

// The first style of a key stays; once it is withdrawn the key is free for
// another. A style without a parent has parent hash 0.
TEST_F(CheckBoxStyles, TheFirstStyleOfAKeyStaysUntilItIsWithdrawn)
{
    auto first = readStyle("<Style Key=\"Tick\"/>");
    auto second = readStyle("<Style Key=\"Tick\" Parent=\"Plain\"/>");
    ASSERT_TRUE(first && second);
    const uint32_t key = Kiv::Base::hashFnv1a("Tick");

    EXPECT_TRUE(CheckBoxElement::registerStyle(&mTheme, first.get()));
    EXPECT_FALSE(CheckBoxElement::registerStyle(&mTheme, second.get()));
    StyleRecord* kept = record(key);
    ASSERT_NE(kept, nullptr);
    // Both styles have the key Tick, so the key cannot tell them apart. The builder state holds
    // the address of the element that was registered, which shows that the refused second style
    // did not replace the first.
    EXPECT_EQ(kept->mBuilder.mState, uint64_t(reinterpret_cast<uintptr_t>(first.get())));
    EXPECT_EQ(kept->mParentId, 0u);
    EXPECT_EQ(kept->mpTheme, &mTheme);

    CheckBoxElement::unregisterStyle(&mTheme, "Nope");
    EXPECT_NE(record(key), nullptr) << "an unknown key withdraws nothing";
    CheckBoxElement::unregisterStyle(&mTheme, "Tick");
    EXPECT_EQ(record(key), nullptr);
    EXPECT_TRUE(CheckBoxElement::registerStyle(&mTheme, second.get()));
    ASSERT_NE(record(key), nullptr);
    // No style named Plain is registered here: a parent is recorded by its hash and need not exist
    // yet.
    EXPECT_EQ(record(key)->mParentId, Kiv::Base::hashFnv1a("Plain"));
    EXPECT_FALSE(CheckBoxElement::registerStyle(nullptr, second.get()));
}

// Withdrawing one style keeps the others findable (the table stays sorted).
TEST_F(CheckBoxStyles, WithdrawingAStyleKeepsTheOthers)
{
    const char* keys[] = {"A", "B", "C", "D", "E"};
    // The array keeps the elements alive for the whole test, because the records refer to them.
    std::unique_ptr<StyleElement> styles[5];
    for (int i = 0; i < 5; ++i) {
        styles[i] = readStyle(std::string("<Style Key=\"") + keys[i] + "\"/>");
        ASSERT_TRUE(CheckBoxElement::registerStyle(&mTheme, styles[i].get()));
    }
    CheckBoxElement::unregisterStyle(&mTheme, "B");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(record(Kiv::Base::hashFnv1a(keys[i])) != nullptr, i != 1) << keys[i];
}

TEST_F(CheckBoxStyles, ACheckBoxHasEightStatesWhereAPushButtonHasFour)
{
    CheckBoxElement checkBox;
    PushButtonElement pushButton;
    EXPECT_STREQ(checkBox.stateName(0), "UP");
    // The selected states start at 4, so SELECTED_HOVER is 4 + 3 = 7, where HOVER is 3 on a push
    // button. An index past the last state gives null.
    EXPECT_STREQ(checkBox.stateName(4), "SELECTED_UP");
    EXPECT_STREQ(checkBox.stateName(7), "SELECTED_HOVER");
    EXPECT_EQ(checkBox.stateName(8), nullptr);
    EXPECT_STREQ(pushButton.stateName(3), "HOVER");
    EXPECT_EQ(pushButton.stateName(7), nullptr);
}

// Applying a registered style runs the reader for all eight entries, in
// state order: the style's own setters reach every entry, a state's
// setters only its own.
TEST_F(CheckBoxStyles, ApplyingAStyleReadsEveryStateInOrder)
{
    mTheme.setResource("tock", "sfx://tock.wav");
    auto style = readStyle("<Style Key=\"Tick\"><Setter Property=\"SoundOnTrigger\" Value=\"click\"/>"
                           "<Setter Property=\"SoundOnDown\" Value=\"tock\"/>"
                           "<State Name=\"UP\"><Setter Property=\"SoundOnUp\" Value=\"up\"/>"
                           "<Setter Property=\"TriggeredBounce\" Value=\"true\"/></State>"
                           "<State Name=\"SELECTED_UP\"><Setter Property=\"Min\" Value=\"3,4\"/>"
                           "<Setter Property=\"SoundOnUp\" Value=\"picked\"/></State></Style>");
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(CheckBoxElement::registerStyle(&mTheme, style.get()));
    StyleTable* table = CheckBox::styles().findTable(mTheme.getId());
    ASSERT_NE(table, nullptr);
    CheckBox control;
    StyleTable::apply(*table, control, Kiv::Base::hashFnv1a("Tick"));
    // The control must point at the table's own record, not at a copy.
    ASSERT_EQ(control.currentStyle(), record(Kiv::Base::hashFnv1a("Tick")));
    const PushButtonStyleStates& states = CheckBox::Styles::of(control.currentStyle())->mData;
    for (uint32_t i = 0; i < PushButtonStyleStates::kStateCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states.mStates[i].mSoundOnTrigger, "click");
    }
    EXPECT_EQ(states.mStates[0].mSoundOnUp, "up");
    EXPECT_EQ(states.mStates[6].mSoundOnDown, "sfx://tock.wav") << "a theme alias names the sound";
    EXPECT_EQ(states.mStates[0].mpPressed, &pressBounce);
    // Min is set on index 4 alone, where 3,4 becomes width 3 and height 4. Index 0 keeps 0.
    EXPECT_EQ(states.mStates[0].mMinWidth, 0u);
    EXPECT_EQ(states.mStates[4].mSoundOnUp, "picked");
    EXPECT_EQ(states.mStates[4].mMinWidth, 3u);
    EXPECT_EQ(states.mStates[4].mMinHeight, 4u);
    EXPECT_EQ(states.mStates[4].mpPressed, nullptr);
    // The six states the markup does not mention keep their defaults.
    for (uint32_t i : {1u, 2u, 3u, 5u, 6u, 7u}) {
        EXPECT_EQ(states.mStates[i].mSoundOnUp, "") << i;
        EXPECT_EQ(states.mStates[i].mMaxWidth, 0xffffu) << i;
    }
}

// The element registry hands check-box styles to these operations.
TEST_F(CheckBoxStyles, TheCheckBoxTagCarriesTheStyleCallables)
{
    const UIMLTypeRegistry* registry = &UIMLTypeRegistry::get();
    const uint32_t tag = Kiv::Base::hashFnv1a("CheckBox");
    AttachHook reader = registry->styleReaderForTag(tag);
    DetachHook remover = registry->styleRemoverForTag(tag);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(remover, nullptr);
    auto style = readStyle("<Style Key=\"Tick\"/>");
    // The hook must reach the same table as CheckBoxElement::registerStyle, which record confirms
    // by finding the style.
    EXPECT_TRUE(reader(&mTheme, style.get()));
    EXPECT_NE(record(Kiv::Base::hashFnv1a("Tick")), nullptr);
    remover(&mTheme, "Tick");
    EXPECT_EQ(record(Kiv::Base::hashFnv1a("Tick")), nullptr);
}

} // namespace
