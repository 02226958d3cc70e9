#pragma once
// The mixer's file callbacks over the virtual file system: every name the
// mixer opens is a file-system URL, opened under its hashed name on the
// device its scheme is mounted on. The handle the mixer holds is a heap
// block of one 32-bit integer: the file system's (1-based) file handle.
// They keep no state of their own and may run on any thread at once.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Sound::FMODHook {

using namespace Kiv::Platform::FMOD;

// FMOD_ERR_FILE_NOTFOUND, with an Error line, for a name without "://" or a
// file the file system cannot open.
FMOD_RESULT open(const char* name, uint32_t* filesize, void** handle, void* userdata);
// Without a handle: the error text "Inconsistency" and
// FMOD_ERR_INVALID_HANDLE (read then reports 0 bytes read).
FMOD_RESULT close(void* handle, void* userdata);
// FMOD_ERR_FILE_EOF when fewer bytes than asked came.
FMOD_RESULT read(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void* userdata);
FMOD_RESULT seek(void* handle, uint32_t pos, void* userdata);

} // namespace Kiv::Sound::FMODHook
