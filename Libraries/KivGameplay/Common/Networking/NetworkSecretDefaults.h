#pragma once
// The built-in [Network] values as the hex texts a settings file would hold.
namespace Kiv::Gameplay {

extern const char kDefaultKeyConstant[];
extern const char kDefaultSignatureConstant[];
extern const char kDefaultKeySuffix[];

} // namespace Kiv::Gameplay
