// The .7z and .rar entry reader over libarchive. libarchive streams: a pass
// is one open, one header after the other, and an entry's data can only be
// read while it is the current one. Its result is that of the whole entry,
// known only after its last byte (a bad CRC comes as a warning then), so
// the bytes handed over before count only once it is in.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "archive/entry_reader.h"
#include "archive/rar_blocks.h"
#include "platform/files.h"
#include "platform/wide_names.h"

namespace {

const size_t kBlockSize = 1 << 16;

struct LibarchiveReader {
  struct archive* archive = nullptr;
  struct archive_entry* entry = nullptr;
  // A RAR archive has a header in the stream before each entry, so every
  // step must move on; a damaged RAR 5 list can otherwise return the same
  // folder entry for ever. 7-Zip keeps all headers in one block, so empty
  // entries follow one another without moving.
  bool everyHeaderMoves = false;
  int64_t lastPosition = -1;
  std::string reason;
  // A RAR's list can end early without an error: a file cut inside a
  // header reads as a whole archive. Its own blocks tell (rar_blocks.h).
  bool rar = false;
  std::string path;
  unsigned char* piece = nullptr;  // kEntryPieceSize bytes, taken at the first read
};

// Every call that may convert names runs inside the scope: libarchive
// settles an archive's name encoding at its first conversion.
struct Utf8Names {
  NameEncodingScope scope;
  Utf8Names() { EnterUtf8Names(&scope); }
  ~Utf8Names() { LeaveUtf8Names(&scope); }
};

// libarchive's own words for the last failure, which may be missing.
const char* Failure(LibarchiveReader* reader, const char* otherwise) {
  const char* said = archive_error_string(reader->archive);
  reader->reason = said && said[0] ? said : otherwise;
  return reader->reason.c_str();
}

bool OpenLibarchive(const char* path, void** state, const char** reason) {
  // Each volume of a set alone reads as entries that end early, so the set
  // is refused before it is listed.
  if (IsRarVolume(path)) {
    *reason = "it is one volume of a multi-volume set, which is not installed";
    return false;
  }
  Utf8Names names;
  LibarchiveReader* reader = new (std::nothrow) LibarchiveReader();
  if (!reader) return false;
  reader->archive = archive_read_new();
  if (!reader->archive) {
    delete reader;
    return false;
  }
  archive_read_support_format_7zip(reader->archive);
  archive_read_support_format_rar(reader->archive);
  archive_read_support_format_rar5(reader->archive);
  std::string host = HostPath(path);
  if (archive_read_open_filename(reader->archive, host.c_str(), kBlockSize) != ARCHIVE_OK) {
    static char said[160];
    snprintf(said, sizeof said, "%s", Failure(reader, "it is damaged or cut short"));
    *reason = said;
    archive_read_free(reader->archive);
    delete reader;
    return false;
  }
  reader->rar = strcmp(KindOfArchive(path).extension, ".rar") == 0;
  reader->path = path;
  *state = reader;
  return true;
}

// The entry's name in the code page names are kept in (platform/code_page.h);
// a folder's gets a '/' after it, as in a zip, so that the same rules leave
// it out.
void TakeName(struct archive_entry* from, ArchiveEntry* entry) {
  bool folder = archive_entry_filetype(from) == AE_IFDIR;
  const wchar_t* wide = archive_entry_pathname_w(from);
  // Names the library cannot widen (RAR 4 names without their Unicode
  // form) are the creator's bytes, taken as they are, as a zip's are.
  const char* raw = wide ? nullptr : archive_entry_pathname(from);
  long length;
  bool usable = true;
  if (wide) {
    length = NarrowFileName(wide, entry->name, kEntryNameCapacity);
    if (length < 0) {
      // Its length as shown, with '?' for what cannot be written, which
      // the form cut to fit (or left empty) does not tell.
      usable = false;
      std::string shown(wcslen(wide) * 4 + 1, '\0');
      NarrowFileName(wide, &shown[0], shown.size());
      length = static_cast<long>(strlen(shown.c_str()));
    }
  } else {
    if (!raw) {
      raw = "?";
      usable = false;
    }
    length = static_cast<long>(strlen(raw));
    snprintf(entry->name, kEntryNameCapacity, "%s", raw);
  }
  if (length >= static_cast<long>(kEntryNameCapacity)) {
    // Named whole again, so that both its ends can be shown.
    std::string whole(static_cast<size_t>(length) + 1, '\0');
    if (wide) {
      NarrowFileName(wide, &whole[0], whole.size());
      whole.resize(strlen(whole.c_str()));
    } else {
      whole = raw;
    }
    if (folder && whole.back() != '/' && whole.back() != '\\') whole += '/';
    TakeTooLongName(whole.c_str(), whole.size(), entry);
    return;
  }
  bool slashed = length > 0 && (entry->name[length - 1] == '/' || entry->name[length - 1] == '\\');
  if (folder && !slashed) {
    if (length + 1 >= static_cast<long>(kEntryNameCapacity)) {
      std::string whole = std::string(entry->name) + '/';
      TakeTooLongName(whole.c_str(), whole.size(), entry);
      return;
    }
    entry->name[length] = '/';
    entry->name[length + 1] = '\0';
  }
  entry->nameState = usable ? kNameUsable : kNameUnwritable;
}

EntryStep NextLibarchiveEntry(void* state, ArchiveEntry* entry, const char** reason) {
  LibarchiveReader* reader = static_cast<LibarchiveReader*>(state);
  Utf8Names names;
  int status = archive_read_next_header(reader->archive, &reader->entry);
  if (status == ARCHIVE_EOF) {
    if (!reader->rar || RarBlocksEndWhole(reader->path.c_str())) return kEntriesEnd;
    *reason = "the archive is cut short";
    return kEntriesBroken;
  }
  if (status < ARCHIVE_WARN) {
    // An archive whose list itself is encrypted says so only here.
    bool encrypted = archive_read_has_encrypted_entries(reader->archive) > 0 ||
                     (reader->rar && RarListIsEncrypted(reader->path.c_str()));
    *reason = encrypted ? kProtectedByPassword : Failure(reader, "the archive is damaged");
    return kEntriesBroken;
  }
  int format = archive_format(reader->archive);
  reader->everyHeaderMoves = format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5;
  int64_t position = archive_filter_bytes(reader->archive, 0);
  if (reader->everyHeaderMoves && position <= reader->lastPosition) {
    *reason = "the archive's list of files is damaged";
    return kEntriesBroken;
  }
  reader->lastPosition = position;
  TakeName(reader->entry, entry);
  entry->size = archive_entry_size_is_set(reader->entry) ? static_cast<uint64_t>(archive_entry_size(reader->entry)) : 0;
  entry->passwordProtected = archive_entry_is_encrypted(reader->entry) != 0;
  return kEntryListed;
}

bool ReadLibarchiveEntry(void* state, const ByteSink& sink, const char** reason) {
  LibarchiveReader* reader = static_cast<LibarchiveReader*>(state);
  struct archive_entry* entry = reader->entry;
  // Encryption first: the data of an encrypted RAR entry fails with
  // misleading messages.
  if (archive_entry_is_encrypted(entry)) {
    *reason = kProtectedByPassword;
    return false;
  }
  if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || archive_entry_filetype(entry) == AE_IFLNK) {
    *reason = "it is a link to another file, which is not installed";
    return false;
  }
  if (archive_entry_filetype(entry) != AE_IFREG) {
    *reason = "it is not a file";
    return false;
  }
  if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0 || archive_entry_size(entry) > UINT32_MAX) {
    *reason = "its size is unknown or 4 GB or more";
    return false;
  }
  if (!reader->piece) reader->piece = static_cast<unsigned char*>(malloc(kEntryPieceSize));
  if (!reader->piece) {
    *reason = "there is not enough memory for it";
    return false;
  }
  uint32_t size = static_cast<uint32_t>(archive_entry_size(entry));
  uint32_t got = 0;
  la_ssize_t read = 0;
  while (got < size) {
    size_t want = size - got < kEntryPieceSize ? size - got : kEntryPieceSize;
    read = archive_read_data(reader->archive, reader->piece, want);
    if (read <= 0) break;
    got += static_cast<uint32_t>(read);
    if (!sink.take(sink.context, reader->piece, static_cast<size_t>(read))) {
      *reason = "its bytes were not taken";
      return false;
    }
  }
  // One more read past the declared size: 0 at the entry's end, or the
  // warning of a bad CRC, which comes only after the last byte.
  unsigned char beyond;
  if (read >= 0 && got == size) read = archive_read_data(reader->archive, &beyond, 1);
  if (read == 0 && got == size) return true;
  if (read < 0) {
    *reason = Failure(reader, "its data is damaged");
  } else if (read > 0) {
    *reason = "its data is longer than the archive says";
  } else {
    // No error, fewer bytes: the data goes on in another volume, or the
    // archive was cut short.
    *reason = "its data ends early: the archive is cut short, or one volume of a set";
  }
  return false;
}

void CloseLibarchive(void* state) {
  LibarchiveReader* reader = static_cast<LibarchiveReader*>(state);
  archive_read_free(reader->archive);
  free(reader->piece);
  delete reader;
}

}  // namespace

// libarchive streams: no random access.
const EntryReader kLibarchiveEntryReader = {OpenLibarchive, NextLibarchiveEntry, ReadLibarchiveEntry,
                                            CloseLibarchive, nullptr, nullptr};
