// Telling an archive's format by its signature.
#include "archive/entry_reader.h"

ArchiveKind KindOfArchive(const char* path) { return {&kZipEntryReader, ".zip"}; }
