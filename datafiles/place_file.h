// Placing one extracted file of the current mod under the Data Files
// folder.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/workspace.h"
#include "platform/byte_sink.h"

// What placing one file came to.
enum PlaceOutcome {
  kPlaceWritten,      // the new bytes are at the place
  kPlaceLeftAsItWas,  // the same bytes were there, or the user kept the file there
  kPlaceNotWritten,   // the file could not be written
  kPlacePathTooLong,  // the Data Files folder and the name exceed 255 bytes
  kPlaceNotKept,      // the file there stays: a version that had to go into the store could not
  kPlaceNotRead,      // the bytes did not come whole and checked; `why` says why
  kPlaceNoRoom,       // the disk has less free space than the file needs
};

// Where a file's bytes come from, a piece at a time, so that a file of any
// size is placed in fixed memory: `pour` hands them all to the sink in
// order, and is true only when they came whole and checked (`reason`
// saying why not).
struct FileSource {
  uint64_t size;  // as declared: the room the file needs on the disk
  bool (*pour)(void* context, const ByteSink& sink, std::string* reason);
  void* context;
};

// The bytes of the current mod's last recorded file go to their place
// under the Data Files folder, its folders made outermost first: into a
// temporary file beside it first, which takes the place only once every
// byte arrived and checked. Keep or Replace is asked when a different file
// is already there. A file replaced has its bytes kept in the store first;
// a file kept that another entry lists has the mod's own bytes kept
// instead. When that version cannot be kept, the file stays as it was and
// `why` (when given) says why; when the bytes did not come whole, `why`
// holds the source's reason. The name stays recorded, and the size is
// counted, when the bytes were written, or when the file there was left as
// it was and another entry lists it; otherwise the name is taken back.
PlaceOutcome PlaceFile(const Workspace& workspace, const FileSource& source, std::string* why = nullptr);
// The same for bytes held in memory.
PlaceOutcome PlaceBytes(const Workspace& workspace, const void* content, uint32_t length,
                        std::string* why = nullptr);
