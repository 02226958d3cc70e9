#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Keyboard : Kiv::UI::KeyboardIntentProvider {
    void setCurrent(bool current) override { mCalls.push_back(current); }
    std::vector<bool> mCalls;
};

TEST(InputDeviceButtonImage, KeyboardProvidersAreToldWhenTheyChange)
{
    Keyboard first;
    Keyboard second;
    Kiv::UI::setKeyboardIntentProvider(&first);
    Kiv::UI::setKeyboardIntentProvider(&first);
    Kiv::UI::setKeyboardIntentProvider(&second);
    Kiv::UI::setKeyboardIntentProvider(nullptr);
    EXPECT_EQ(first.mCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.mCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(Kiv::UI::getKeyboardIntentProvider(), nullptr);
}

TEST(InputDeviceButtonImage, TheGlyphSwitchTellsItsListenersOnlyOnAChange)
{
    struct Heard {
        static void listen(void* self, bool visible) { static_cast<Heard*>(self)->mValues.push_back(visible); }
        std::vector<bool> mValues;
    } heard;
    ASSERT_TRUE(Kiv::UI::areGlyphsVisible());
    Kiv::UI::addGlyphListener(&Heard::listen, &heard);
    Kiv::UI::addGlyphListener(&Heard::listen, &heard);
    EXPECT_FALSE(Kiv::UI::setGlyphsVisible(true));
    EXPECT_TRUE(Kiv::UI::setGlyphsVisible(false));
    EXPECT_FALSE(Kiv::UI::setGlyphsVisible(false));
    EXPECT_TRUE(Kiv::UI::setGlyphsVisible(true));
    EXPECT_EQ(heard.mValues, (std::vector<bool>{false, true}));
    Kiv::UI::removeGlyphListener(&Heard::listen, &heard);
    Kiv::UI::setGlyphsVisible(false);
    Kiv::UI::setGlyphsVisible(true);
    EXPECT_EQ(heard.mValues.size(), 2u);
}

} // namespace
