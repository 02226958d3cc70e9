#include "KivBase/Files/File.h"

#include "KivBase/Files/FileIo.h"

namespace Kiv::Base {

namespace {

const char* const kModes[6] = {"r", "w", "a", "r+", "w+", "a+"};
const char* const kBinaryModes[6] = {"rb", "wb", "ab", "r+b", "w+b", "a+b"};

} // namespace

const char* File::modeText(int mode, bool binary)
{
    if (mode < 0 || mode > 5)
        return nullptr;
    return binary ? kBinaryModes[mode] : kModes[mode];
}

bool File::open(const char* path, int mode, bool binary)
{
    close();
    const char* text = modeText(mode, binary);
    if (text)
        mpStream = fileOpen(path, text);
    return mpStream != nullptr;
}

void File::close()
{
    if (mpStream)
        fileClose(mpStream);
    mpStream = nullptr;
}

} // namespace Kiv::Base
