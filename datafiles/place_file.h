// Placing one extracted file of the current mod under the Data Files
// folder.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/workspace.h"

// What placing one file came to.
enum PlaceOutcome {
  kPlaceWritten,      // the new bytes are at the place
  kPlaceLeftAsItWas,  // the same bytes were there, or the user kept the file there
  kPlaceNotWritten,   // the file could not be written
  kPlacePathTooLong,  // the Data Files folder and the name exceed 255 bytes
  kPlaceNotKept,      // the file there stays: a version that had to go into the store could not
};

// The bytes of the current mod's last recorded file go to their place
// under the Data Files folder, its folders made outermost first, asking
// Keep or Replace when a different file is already there. A file replaced
// has its bytes kept in the store first; a file kept that another entry
// lists has the mod's own bytes kept instead. When that version cannot be
// kept, the file stays as it was and `whyNotKept` (when given) says why.
// The name stays recorded, and the length is counted, when the bytes were
// written, or when the file there was left as it was and another entry
// lists it; otherwise the name is taken back.
PlaceOutcome PlaceFile(const Workspace& workspace, const void* content, uint32_t length,
                       std::string* whyNotKept = nullptr);
