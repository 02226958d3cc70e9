#pragma once
// The command line as the game reads it (the device record's argument
// list), set by a test: the program ("solvane" unless given) followed by
// the test's words. The list
// the process had is put back when this goes.
#include "KivBase/Device/DeviceInfo.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

class ProgramArguments {
public:
    ProgramArguments()
        : mSavedCount(Kiv::Base::gDeviceInfo.mArgumentCount), mpSavedArguments(Kiv::Base::gDeviceInfo.mppArguments)
    {
    }
    ~ProgramArguments()
    {
        Kiv::Base::gDeviceInfo.mArgumentCount = mSavedCount;
        Kiv::Base::gDeviceInfo.mppArguments = mpSavedArguments;
    }
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    void set(std::vector<std::string> words, const std::string& program = "solvane")
    {
        mWords = std::move(words);
        mWords.insert(mWords.begin(), program);
        mArgv.clear();
        for (std::string& word : mWords)
            mArgv.push_back(word.data());
        Kiv::Base::gDeviceInfo.mArgumentCount = int32_t(mArgv.size());
        Kiv::Base::gDeviceInfo.mppArguments = mArgv.data();
    }

private:
    int32_t mSavedCount;
    char** mpSavedArguments;
    std::vector<std::string> mWords;
    std::vector<char*> mArgv;
};

} // namespace Kiv::Testing
