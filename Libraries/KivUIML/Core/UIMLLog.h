#pragma once
// The one log call of the markup layer: a level prefix ("[UIML] ERROR ",
// "[UIML] WARN  ", "[UIML] INFO  " for the levels 4, 3 and 1, none for the
// others) in front of the formatted text, handed to the engine log with the
// same level, file and line. The text is cut to what fits a 4,096-byte
// buffer after the prefix.
#include "KivBase/Log/Log.h"

namespace Kiv::UI {

constexpr int kUimlLogBufferSize = 4096;

void uimlLog(Kiv::Base::LogLevel level, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace Kiv::UI

// A markup error from the calling file and line.
#define KIV_UIML_ERROR(...) ::Kiv::UI::uimlLog(::Kiv::Base::kLogError, __FILE__, __LINE__, __VA_ARGS__)
