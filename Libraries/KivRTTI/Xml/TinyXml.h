#pragma once
// TinyXML as the system's library is built: with standard strings and streams.
// Every file that reaches TinyXML includes it through here, so the class
// layouts it sees match the library's.
#ifndef TIXML_USE_STL
#define TIXML_USE_STL
#endif
#include <tinyxml.h>
