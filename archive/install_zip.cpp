// Installing a mod from a .zip archive: the entry is made on the calling
// thread, then a worker sizes the archive from its central directory and
// extracts every entry the registry accepts, each whole into one buffer,
// straight to its place under the Data Files folder.
#include "archive/install_zip.h"

#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "jobs/background_job.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"

namespace {

// The entry name buffer holds a path's 255 bytes and the NUL. A longer name
// does not fit whole, so such an entry is skipped in both passes.
const uLong kNameCapacity = kPathCapacity;
// Deflate cannot expand one compressed byte into more than 1032 bytes.
const uint64_t kMostDeflateExpansion = 1032;
const unsigned kReadStep = 1u << 30;

struct Entry {
  unz_file_info info;
  char name[kNameCapacity];
};

// The current entry's information and whole name; false for an entry to
// skip: unreadable information, or a name too long for the buffer.
bool ReadEntryInfo(unzFile zip, Entry* entry) {
  if (unzGetCurrentFileInfo(zip, &entry->info, entry->name, kNameCapacity, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  return entry->info.size_filename < kNameCapacity;
}

// Whether the declared sizes can describe an entry that reads back in full:
// its compressed bytes must fit in the archive, and its uncompressed size in
// 32 bits and in what its method can produce from them. Anything else would
// only fail once read, after a buffer of the declared size was taken.
bool SizesArePossible(const unz_file_info& info, uint64_t archiveSize) {
  uint64_t packed = info.compressed_size;
  uint64_t size = info.uncompressed_size;
  if (size > UINT32_MAX || packed > archiveSize) return false;
  if (info.compression_method == 0) return packed == size;
  if (info.compression_method == Z_DEFLATED) return size <= 258 || (size - 258) / kMostDeflateExpansion <= packed;
  return false;
}

// Reads the current entry whole into a new block of exactly its size. False,
// with nothing kept, unless every byte came out and the CRC matched: an
// encrypted entry (no password is ever asked for), an unknown method,
// damaged data, a wrong CRC or a size no memory can hold.
bool ReadEntryBytes(unzFile zip, const unz_file_info& info, uint64_t archiveSize, unsigned char** bytes) {
  *bytes = nullptr;
  if ((info.flag & 1) != 0 || !SizesArePossible(info, archiveSize)) return false;
  uint32_t size = static_cast<uint32_t>(info.uncompressed_size);
  unsigned char* block = static_cast<unsigned char*>(malloc(size ? size : 1));
  if (!block) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    free(block);
    return false;
  }
  uint32_t got = 0;
  while (got < size) {
    uint32_t want = size - got < kReadStep ? size - got : kReadStep;
    int read = unzReadCurrentFile(zip, block + got, want);
    if (read <= 0) break;
    got += static_cast<uint32_t>(read);
  }
  // unzeof says the library read the entry to the size it recorded itself;
  // only then does unzCloseCurrentFile compare the CRC.
  bool whole = got == size && unzeof(zip) == 1;
  bool crcMatched = unzCloseCurrentFile(zip) == UNZ_OK;
  if (!whole || !crcMatched) {
    free(block);
    return false;
  }
  *bytes = block;
  return true;
}

// The archive's length, which no entry's compressed bytes can exceed.
uint64_t ArchiveSize(const char* path) {
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return 0;
  uint64_t size;
  bool told = StreamLength(file, &size);
  fclose(file);
  return told ? size : UINT64_MAX;
}

// The first pass: the uncompressed sizes of the asset entries, from the
// central directory alone.
float SumAssetSizes(unzFile zip) {
  float total = 0;
  Entry entry;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    if (!ReadEntryInfo(zip, &entry)) continue;
    if (!ModRegistry::IsAssetName(entry.name)) continue;
    if (LeadsOutsideDataFiles(entry.name + ModRegistry::DataFilesPrefixLength(entry.name))) continue;
    total += static_cast<float>(static_cast<uint32_t>(entry.info.uncompressed_size));
  }
  return total;
}

void ExtractAcceptedEntries(unzFile zip, uint64_t archiveSize, float bytesTotal) {
  ModRegistry& registry = app.registry;
  float bytesDone = 0;
  Entry entry;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    if (!ReadEntryInfo(zip, &entry)) continue;
    if (!registry.AddFileToCurrent(entry.name)) continue;
    bytesDone += static_cast<float>(static_cast<uint32_t>(entry.info.uncompressed_size));
    if (bytesTotal > 0) SetPercent(app.progress, static_cast<int32_t>(bytesDone / bytesTotal * 100.0f));
    unsigned char* bytes;
    if (!ReadEntryBytes(zip, entry.info, archiveSize, &bytes)) {
      // Nothing of it was placed, so the mod must not claim the name: a
      // later removal would delete whatever other file stands there.
      registry.TakeBackLastFile();
      continue;
    }
    registry.PlaceFile(app.dataFolder, bytes, static_cast<uint32_t>(entry.info.uncompressed_size));
    free(bytes);
  }
}

}  // namespace

void InstallZipWorker(void* archivePath) {
  const char* path = static_cast<const char*>(archivePath);
  std::string host = HostPath(path);
  if (unzFile zip = unzOpen(host.c_str())) {
    uint64_t archiveSize = ArchiveSize(path);
    float bytesTotal = SumAssetSizes(zip);
    ExtractAcceptedEntries(zip, archiveSize, bytesTotal);
    unzClose(zip);
  }
  MarkDone(app.progress);
}

bool InstallZip(const char* archivePath, const char* modName) {
  if (!app.registry.AddMod(modName)) return false;
  char title[128];
  snprintf(title, sizeof title, "Installing %s.zip", modName);
  RunBackgroundJob(InstallZipWorker, const_cast<char*>(archivePath), title);
  return true;
}
