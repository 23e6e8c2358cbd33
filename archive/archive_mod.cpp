// Packing a recorded mod into a new .zip archive: one deflated entry per
// readable file, named exactly as recorded. With more than one core the
// files are deflated on worker threads and written as raw entries in the
// recorded order, giving the same archive as the one-thread path. The archive is written under a
// short temporary name beside the chosen path and moved onto it only when
// every write succeeded, so a failed archive never replaces a good one or
// leaves a partial file that looks whole.
#include "archive/archive_mod.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/deflate_pieces.h"
#include "archive/parallel_deflate.h"
#include "platform/temporary_name.h"
#include "jobs/background_job.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"

namespace {

// 0: as many deflating threads as usable cores.
int threadsWanted = 0;

// The worker's argument. `written` is what the job achieved; done's release
// store publishes it to the thread that started the job.
struct ArchiveJob {
  const char* dataFolder;
  const ModRecord* record;
  const char* archivePath;
  bool written;
  ProgressState progress;
};

const size_t kStorePiece = size_t{256} << 10;

// Opens a raw entry with the same local header and central record as
// zipOpenNewFileInZip with method 8 and level -1 would give.
bool OpenRawEntry(zipFile zip, const char* name, bool text) {
  // The library marks an entry that zlib took for text (internal
  // attribute bit 0); a raw entry gets it only through a zip_fileinfo,
  // whose date must then still come out as 0, as without one: month
  // (uInt)-1 makes the library's month + 1 wrap to 0.
  zip_fileinfo info;
  memset(&info, 0, sizeof info);
  info.tmz_date.tm_mon = static_cast<uInt>(-1);
  info.internal_fa = 1;
  return zipOpenNewFileInZip2(zip, name, text ? &info : nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
}

bool WriteRaw(zipFile zip, const unsigned char* bytes, size_t length) {
  return length == 0 || zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length)) == ZIP_OK;
}

// Writes one file deflated by a worker as a raw entry: the same local
// header, data and central record as zipOpenNewFileInZip with method 8 and
// level -1 followed by zipWriteInFileInZip and zipCloseFileInZip.
bool StoreDeflated(zipFile zip, const char* name, const DeflatedFile& file) {
  if (!OpenRawEntry(zip, name, file.text)) return false;
  bool stored = WriteRaw(zip, file.bytes, file.deflatedLength);
  return zipCloseFileInZipRaw(zip, file.length, file.crc) == ZIP_OK && stored;
}

// The pieces of a large file, one after another in one raw entry, marked
// as text by its first piece, with the CRC of the whole.
struct PiecedEntry {
  bool open = false;
  bool ok = true;
  uLong crc = 0;
  uint64_t length = 0;
};

void AddPiece(zipFile zip, const char* name, const unsigned char* bytes, size_t deflatedLength, uint32_t crc,
              uint32_t length, bool text, PiecedEntry* entry) {
  if (!entry->ok) return;
  if (!entry->open) {
    entry->ok = entry->open = OpenRawEntry(zip, name, text);
    entry->crc = crc;
  } else {
    entry->crc = crc32_combine(entry->crc, crc, static_cast<z_off_t>(length));
  }
  entry->length += length;
  entry->ok = entry->ok && WriteRaw(zip, bytes, deflatedLength);
}

bool ClosePieced(zipFile zip, const PiecedEntry& entry) {
  return entry.open && zipCloseFileInZipRaw(zip, static_cast<uLong>(entry.length), entry.crc) == ZIP_OK && entry.ok;
}

// A large file on this thread, piece by piece as the workers deflate it.
bool StoreInPieces(zipFile zip, const char* name, FILE* file, uint64_t fileLength) {
  unsigned char* buffer = static_cast<unsigned char*>(malloc(kStorePiece));
  // The first piece is a whole one, as large as any.
  unsigned char* out = static_cast<unsigned char*>(malloc(DeflatePieceRoom(fileLength, 0)));
  PiecedEntry entry;
  entry.ok = buffer && out;
  for (uint32_t p = 0; entry.ok && p < DeflatePieceCount(fileLength); ++p) {
    DeflatedPiece piece;
    entry.ok = DeflatePiece(file, fileLength, p, buffer, kStorePiece, out, &piece);
    AddPiece(zip, name, out, piece.deflatedLength, piece.crc, piece.length, piece.text, &entry);
  }
  free(buffer);
  free(out);
  return ClosePieced(zip, entry);
}

// The pieces of a large file from the workers, in order.
bool StoreTakenPieces(zipFile zip, const char* name, int32_t index, uint32_t pieces) {
  PiecedEntry entry;
  for (uint32_t p = 0; entry.ok && p < pieces; ++p) {
    DeflatedFile piece = TakeDeflated(index, p);
    entry.ok = piece.outcome == DeflatedFile::kStored;
    AddPiece(zip, name, piece.bytes, piece.deflatedLength, piece.crc, piece.length, piece.text, &entry);
    ReleaseDeflated(&piece);
  }
  return ClosePieced(zip, entry);
}

// Adds one recorded file. True when it was stored or left out as missing
// or unopenable; false when the archive itself failed, or when the file is
// there but could not be read whole (too large for memory, a read error):
// the archive would lack it while it is reported written.
bool StoreFile(zipFile zip, const char* dataFolder, const char* name) {
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return true;
  char source[kPathCapacity];
  memcpy(source, dataFolder, folderLength);
  memcpy(source + folderLength, name, nameLength + 1);
  FILE* file = OpenFileStream(source, "rb");
  if (!file) return true;
  // Entries are plain zip, without the 64-bit extension: a longer file
  // fails before it is read.
  uint64_t fileLength;
  if (!StreamLength(file, &fileLength) || fileLength > UINT32_MAX) {
    fclose(file);
    return false;
  }
  if (DeflatePieceCount(fileLength) > 1) {
    bool stored = StoreInPieces(zip, name, file, fileLength);
    fclose(file);
    return stored;
  }
  // Read in pieces, so that a file of any size takes one piece of memory.
  // Deflate without flushing gives the same bytes however its input is cut.
  unsigned char* piece = static_cast<unsigned char*>(malloc(kStorePiece));
  bool stored = piece && zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                             Z_DEFAULT_COMPRESSION) == ZIP_OK;
  if (stored) {
    for (uint64_t left = fileLength; stored && left > 0;) {
      size_t want = left < kStorePiece ? static_cast<size_t>(left) : kStorePiece;
      stored = fread(piece, 1, want, file) == want &&
               zipWriteInFileInZip(zip, piece, static_cast<unsigned>(want)) == ZIP_OK;
      left -= want;
    }
    // The file is read to the length taken at its start, and no further.
    stored = zipCloseFileInZip(zip) == ZIP_OK && stored;
  }
  free(piece);
  fclose(file);
  return stored;
}

bool WriteEntriesOnOneThread(zipFile zip, ArchiveJob* job) {
  const ModRecord* record = job->record;
  bool written = true;
  for (int32_t i = 0; written && record && i < record->fileCount; ++i) {
    SetPercent(job->progress, static_cast<int32_t>(static_cast<double>(i) / record->fileCount * 100.0));
    written = StoreFile(zip, job->dataFolder, record->files[i]);
  }
  return written;
}

// The registry does not change during the job, so the record's names stay
// where they are while the workers read them.
bool WriteEntriesInParallel(zipFile zip, ArchiveJob* job, int threads) {
  const ModRecord* record = job->record;
  if (!StartDeflating(job->dataFolder, record->files, record->fileCount, threads)) {
    return WriteEntriesOnOneThread(zip, job);
  }
  bool written = true;
  for (int32_t i = 0; written && i < record->fileCount; ++i) {
    SetPercent(job->progress, static_cast<int32_t>(static_cast<double>(i) / record->fileCount * 100.0));
    uint32_t pieces = DeflatedPieces(i);
    if (pieces > 1) {
      written = StoreTakenPieces(zip, record->files[i], i, pieces);
      continue;
    }
    DeflatedFile file = TakeDeflated(i, 0);
    if (file.outcome == DeflatedFile::kFailed) written = false;
    if (file.outcome == DeflatedFile::kStored) written = StoreDeflated(zip, record->files[i], file);
    ReleaseDeflated(&file);
  }
  StopDeflating();
  return written;
}

bool SyncFile(const char* path) {
  FILE* file = OpenFileStream(path, "r+b");
  if (!file) return false;
  bool synced = FlushStreamToDisk(file);
  return fclose(file) == 0 && synced;
}

// The library opens the archive through this: it takes the stream that
// CreateTemporaryBeside made, so the file is the one created exclusively.
voidpf ZCALLBACK TakeOpenStream(voidpf opaque, const void*, int) { return opaque; }

bool WriteArchive(ArchiveJob* job) {
  const char* archivePath = job->archivePath;
  std::string temporary;
  FILE* stream = CreateTemporaryBeside(archivePath, &temporary);
  if (!stream) return false;
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = TakeOpenStream;
  functions.opaque = stream;
  zipFile zip = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (!zip) {
    // The library has closed the stream already.
    RemoveFileAt(temporary.c_str());
    return false;
  }
  const ModRecord* record = job->record;
  int threads = threadsWanted > 0 ? threadsWanted : static_cast<int>(UsableProcessors());
  bool written = threads > 1 && record && record->fileCount > 0 ? WriteEntriesInParallel(zip, job, threads)
                                                                : WriteEntriesOnOneThread(zip, job);
  written = zipClose(zip, nullptr) == ZIP_OK && written;
  written = written && SyncFile(temporary.c_str()) && ReplaceFileAtomically(temporary.c_str(), archivePath);
  if (!written) RemoveFileAt(temporary.c_str());
  return written;
}

}  // namespace

void SetArchiveThreads(int threads) { threadsWanted = threads; }

void ArchiveModWorker(void* archiveJob) {
  ArchiveJob* job = static_cast<ArchiveJob*>(archiveJob);
  job->written = WriteArchive(job);
  MarkDone(job->progress);
}

ArchiveOutcome ArchiveMod(const Workspace& workspace, const char* archivePath, const char* modName) {
  if (!workspace.registry->SelectMod(modName)) return kArchiveNoSuchMod;
  char title[kTitleCapacity];
  snprintf(title, sizeof title, "Archiving %s", ShownModName(modName));
  ArchiveJob job;
  job.dataFolder = workspace.dataFolder;
  job.record = workspace.registry->Current();
  job.archivePath = archivePath;
  job.written = false;
  RunBackgroundJob(job.progress, ArchiveModWorker, &job, title);
  return job.written ? kArchiveWritten : kArchiveNotWritten;
}
