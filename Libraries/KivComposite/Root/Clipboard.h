#pragma once
// The text clipboard service of the composite library: one text, guarded by
// its own mutex. It exists while the library runs; without it setting does
// nothing and reading answers an empty text.
#include <string>

namespace Kiv::Composite {

void createClipboard();
void destroyClipboard();
bool hasClipboard();
void setClipboardText(const std::string& text);
std::string getClipboardText();

} // namespace Kiv::Composite
