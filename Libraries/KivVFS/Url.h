#pragma once
// A parsed file-system URL: scheme, "://", then a path of directories and a
// file name. Only ASCII letters, digits and ':', '/', '-', '_', '.' are
// allowed; the path may not end in '/', and the last '.' (if any) must sit
// inside the file name, neither first nor last. Path segments "." and ".."
// are refused so a URL can never climb out of the folder it is mounted on.
#include "KivBase/Strings/String.h"

namespace Kiv::VFS {

struct Url {
    // A null text is taken as "".
    explicit Url(const char* text);
    explicit Url(const Kiv::Base::String& text) : Url(text.c_str()) {}

    bool valid = false;
    Kiv::Base::String text;      // the whole URL, filled only when valid
    Kiv::Base::String scheme;    // before the first ':'
    Kiv::Base::String directory; // after "://" and any further '/', up to and including the last '/'
    Kiv::Base::String fileName;  // after the last '/'
};

} // namespace Kiv::VFS
