// Placing one extracted file of the current mod under the Data Files
// folder.
#pragma once

#include <cstdint>

#include "datafiles/workspace.h"

// What placing one file came to.
enum PlaceOutcome {
  kPlaceWritten,      // the new bytes are at the place
  kPlaceLeftAsItWas,  // the same bytes were there, or the user kept the file there
  kPlaceNotWritten,   // the file could not be written
  kPlacePathTooLong,  // the Data Files folder and the name exceed 255 bytes
  kPlaceNotKept,      // Replace was answered, but the old version could not be kept: the file stays as it was
};

// The bytes of the current mod's last recorded file go to their place
// under the Data Files folder, its folders made outermost first, asking
// Keep or Replace when a different file is already there (a file replaced
// has its bytes kept in the store first; when they cannot be, it stays as
// it was). The name stays recorded, and the length is counted, when the
// bytes were written, or when the file there was left as it was and
// another entry lists it; otherwise the name is taken back.
PlaceOutcome PlaceFile(const Workspace& workspace, const void* content, uint32_t length);
