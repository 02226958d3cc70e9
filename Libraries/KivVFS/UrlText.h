#pragma once
// Text-level helpers for URLs that need no parsing beyond the "://".
#include "KivBase/Strings/String.h"

namespace Kiv::VFS {

// The text before the first "://"; false (and `out` untouched) without one.
bool schemeOf(const char* url, Kiv::Base::String& out);

// The hashed form under which packed content is stored: scheme, "://", the
// first two characters of the upper-case MD5 hex digest of everything after
// the "://", "/", then all 32 characters. 'build://UI/App.xaml' becomes
// 'build://0E/0EA071485FE63EF633FADB3484FC36E9'. False (and `out` untouched)
// when the text has no "://".
bool hashedPath(const char* url, Kiv::Base::String& out);

} // namespace Kiv::VFS
