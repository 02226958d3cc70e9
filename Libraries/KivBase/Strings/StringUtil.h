#pragma once
// All of the engine's 8-bit text helpers in one include.
#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Strings/CString.h"
#include "KivBase/Strings/Format.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Strings/TextMatch.h"
#include "KivBase/Strings/TextParse.h"
