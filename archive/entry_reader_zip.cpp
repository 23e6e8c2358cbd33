// The .zip entry reader over minizip: the list comes from the central
// directory, with each UTF-8 name in the code page names are kept in, and
// each entry is inflated a piece at a time and its CRC checked at its end.
#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/entry_reader.h"
#include "archive/zip_source.h"
#include "platform/files.h"
#include "platform/wide_names.h"

namespace {

// Deflate cannot expand one compressed byte into more than 1032 bytes.
const uint64_t kMostDeflateExpansion = 1032;

struct ZipReader {
  unzFile zip;  // null for an empty archive, which lists nothing
  uint64_t archiveSize;
  bool listed;  // false until the first entry was gone to
  unz_file_info info;
  unsigned char* piece;  // kEntryPieceSize bytes, taken at the first read
};

// The archive's length, which no entry's compressed bytes can exceed; 0
// when it cannot be opened.
uint64_t ArchiveSize(const char* path) {
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return 0;
  uint64_t size;
  bool told = StreamLength(file, &size);
  fclose(file);
  return told ? size : UINT64_MAX;
}

// A zip of no entries is its end record alone, which minizip does not
// open: found at the very start, it cannot tell it from none at all.
bool IsEmptyZip(const char* path, uint64_t archiveSize) {
  unsigned char end[22];
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return false;
  bool read = fread(end, 1, sizeof end, file) == sizeof end;
  fclose(file);
  if (!read || memcmp(end, "PK\x05\x06", 4) != 0) return false;
  // The disk numbers, both entry counts and the directory's size and
  // offset are all 0; the comment ends the file.
  for (size_t i = 4; i < 20; ++i) {
    if (end[i] != 0) return false;
  }
  return archiveSize == sizeof end + (end[20] | end[21] << 8);
}

bool OpenZip(const char* path, void** state, const char** reason) {
  uint64_t archiveSize = ArchiveSize(path);
  if (archiveSize == 0) {
    *reason = "the file cannot be opened, or it is empty";
    return false;
  }
  zlib_filefunc64_def functions;
  FillZipSourceFunctions(&functions);
  unzFile zip = unzOpen2_64(path, &functions);
  *reason = "it is not a zip archive, or it is damaged or cut short";
  // An empty archive is read as one that lists nothing.
  if (!zip && !IsEmptyZip(path, archiveSize)) return false;
  ZipReader* reader = static_cast<ZipReader*>(calloc(1, sizeof(ZipReader)));
  if (!reader) {
    if (zip) unzClose(zip);
    return false;
  }
  reader->zip = zip;
  reader->archiveSize = archiveSize;
  *state = reader;
  return true;
}

// General purpose flag bit 11: the entry's name (and comment) is UTF-8.
const unsigned long kUtf8NameFlag = 1ul << 11;

// The current entry's name whole, as its bytes stand (a zip name is at most
// 65,535 bytes): the buffer's when it fitted, else read again.
std::string WholeName(ZipReader* reader, const char* inBuffer) {
  size_t length = reader->info.size_filename;
  if (length < kEntryNameCapacity) return std::string(inBuffer, strnlen(inBuffer, length));
  std::string whole(length + 1, '\0');
  unz_file_info info;
  if (unzGetCurrentFileInfo(reader->zip, &info, &whole[0], length + 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return inBuffer;
  }
  whole.resize(strlen(whole.c_str()));
  return whole;
}

// The entry's name as it is kept: a UTF-8 name in the code page names are
// kept in (platform/code_page.h), any other name's bytes as they are.
void TakeZipName(ZipReader* reader, ArchiveEntry* entry) {
  std::string name = WholeName(reader, entry->name);
  bool usable = true;
  if (reader->info.flag & kUtf8NameFlag) {
    std::string narrowed(name.size() + 1, '\0');
    long length = NarrowUtf8FileName(name.c_str(), &narrowed[0], narrowed.size());
    usable = length >= 0;
    // A UTF-8 name never narrows to more bytes than it has.
    narrowed.resize(strlen(narrowed.c_str()));
    name = narrowed;
  }
  if (name.size() >= kEntryNameCapacity) {
    TakeTooLongName(name.c_str(), name.size(), entry);
    return;
  }
  memcpy(entry->name, name.c_str(), name.size() + 1);
  entry->nameState = usable ? kNameUsable : kNameUnwritable;
}

EntryStep NextZipEntry(void* state, ArchiveEntry* entry, const char** reason) {
  ZipReader* reader = static_cast<ZipReader*>(state);
  if (!reader->zip) return kEntriesEnd;
  int status = reader->listed ? unzGoToNextFile(reader->zip) : unzGoToFirstFile(reader->zip);
  reader->listed = true;
  if (status == UNZ_END_OF_LIST_OF_FILE) return kEntriesEnd;
  if (status == UNZ_OK &&
      unzGetCurrentFileInfo(reader->zip, &reader->info, entry->name, kEntryNameCapacity, nullptr, 0, nullptr, 0) ==
          UNZ_OK) {
    TakeZipName(reader, entry);
    entry->size = reader->info.uncompressed_size;
    entry->passwordProtected = (reader->info.flag & 1) != 0;
    return kEntryListed;
  }
  *reason = "the archive's list of files is damaged";
  return kEntriesBroken;
}

// Whether the declared sizes can describe an entry that reads back in full:
// its compressed bytes must fit in the archive, and its uncompressed size in
// 32 bits and in what its method can produce from them. Anything else would
// only fail once read, after its bytes were written out.
bool SizesArePossible(const unz_file_info& info, uint64_t archiveSize) {
  uint64_t packed = info.compressed_size;
  uint64_t size = info.uncompressed_size;
  if (size > UINT32_MAX || packed > archiveSize) return false;
  if (info.compression_method == 0) return packed == size;
  return size <= 258 || (size - 258) / kMostDeflateExpansion <= packed;
}

// Inflates the current entry into the sink. False unless every byte came
// out and the CRC matched: an encrypted entry (no password is ever asked
// for), an unknown method, damaged data, a wrong CRC.
bool ReadZipEntry(void* state, const ByteSink& sink, const char** reason) {
  ZipReader* reader = static_cast<ZipReader*>(state);
  const unz_file_info& info = reader->info;
  if ((info.flag & 1) != 0) {
    *reason = kProtectedByPassword;
    return false;
  }
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
    *reason = "its compression method is not supported";
    return false;
  }
  if (!SizesArePossible(info, reader->archiveSize)) {
    *reason = "its recorded sizes are impossible";
    return false;
  }
  if (!reader->piece) reader->piece = static_cast<unsigned char*>(malloc(kEntryPieceSize));
  if (!reader->piece) {
    *reason = "there is not enough memory for it";
    return false;
  }
  if (unzOpenCurrentFile(reader->zip) != UNZ_OK) {
    *reason = "its data cannot be found";
    return false;
  }
  uint32_t size = static_cast<uint32_t>(info.uncompressed_size);
  uint32_t got = 0;
  while (got < size) {
    uint32_t want = size - got < kEntryPieceSize ? size - got : static_cast<uint32_t>(kEntryPieceSize);
    int read = unzReadCurrentFile(reader->zip, reader->piece, want);
    if (read <= 0) break;
    got += static_cast<uint32_t>(read);
    if (!sink.take(sink.context, reader->piece, static_cast<size_t>(read))) {
      unzCloseCurrentFile(reader->zip);
      *reason = "its bytes were not taken";
      return false;
    }
  }
  // unzeof says the library read the entry to the size it recorded itself;
  // only then does unzCloseCurrentFile compare the CRC.
  bool whole = got == size && unzeof(reader->zip) == 1;
  bool crcMatched = unzCloseCurrentFile(reader->zip) == UNZ_OK;
  if (!whole || !crcMatched) {
    *reason = whole ? "its data is damaged (wrong CRC)" : "its data is damaged";
    return false;
  }
  return true;
}

void CloseZip(void* state) {
  ZipReader* reader = static_cast<ZipReader*>(state);
  if (reader->zip) unzClose(reader->zip);
  free(reader->piece);
  free(reader);
}

uint64_t ZipEntryPlace(void* state) { return unzGetOffset64(static_cast<ZipReader*>(state)->zip); }

bool GoToZipEntry(void* state, uint64_t place) {
  ZipReader* reader = static_cast<ZipReader*>(state);
  return unzSetOffset64(reader->zip, place) == UNZ_OK &&
         unzGetCurrentFileInfo(reader->zip, &reader->info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
}

}  // namespace

const EntryReader kZipEntryReader = {OpenZip, NextZipEntry, ReadZipEntry, CloseZip, ZipEntryPlace, GoToZipEntry};
