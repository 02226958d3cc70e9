#pragma once
// An input map over scripted pads and a scripted keyboard, with the player
// settings in a private "User.ini" and one recorder on every list: each
// raise becomes a line ("input mOnBack 1"), read with take().
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

using Lines = std::vector<std::string>;

class InputMapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        mpPads = Kiv::Testing::ScriptedGamepads::install();
        mpKeys = Kiv::Testing::ScriptedKeyboard::install();
        mpKeys->setAvailable(true);
        mpMap = InputMap::create();
        mpRecorder = std::make_unique<InputMapRecorder>(*mpMap, &InputMapFixture::heard, this);
    }
    void TearDown() override
    {
        mpRecorder.reset();
        InputMap::destroy();
        Kiv::Input::shutdownInput();
        Kiv::Gameplay::resetWorldFrame();
    }

    static void heard(void* self, const std::string& line)
    {
        static_cast<InputMapFixture*>(self)->mLines.push_back(line);
    }
    Lines take()
    {
        Lines lines;
        lines.swap(mLines);
        return lines;
    }
    // One poll of the devices and the binding sets, with that much raw
    // frame time counted.
    void poll(float rawDelta = 1.0f / 60.0f)
    {
        Kiv::Gameplay::beginWorldFrame(0, 0, 0, rawDelta, rawDelta);
        Kiv::Input::updateInput();
    }
    static bool setOn(uint32_t id)
    {
        const Kiv::Input::BindingSet* set = Kiv::Input::findBindingSet(id);
        return set && set->isActive();
    }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::ScriptedGamepads* mpPads = nullptr;
    Kiv::Testing::ScriptedKeyboard* mpKeys = nullptr;
    InputMap* mpMap = nullptr;
    std::unique_ptr<InputMapRecorder> mpRecorder;
    Lines mLines;
};

} // namespace Kiv::Solvane::Testing
