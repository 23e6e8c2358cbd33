// The journal of a change: its file, the commit, the undo and the
// completion, and the recovery of a change a kill interrupted.
#include "settings/change_journal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/file_attributes.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/settings_file.h"
#include "store/kept_versions.h"

namespace {

const char kJournalName[] = "Kelva.jnl";
// What an earlier version wrote its header under before moving it in.
const char kJournalTemporaryName[] = "Kelva.jn~";
const char kMagic[4] = {'K', 'L', 'V', 'J'};
const uint32_t kFormat = 2;
const char kIndexName[] = "index";
const char kIndexTemporaryName[] = "index.new";
const char kStoreFolderName[] = "Kelva.store\\";
const size_t kStoreFolderNameLength = sizeof kStoreFolderName - 1;

std::string JournalPath(const char* settingsFolder) { return RecordFolder(settingsFolder) + kJournalName; }

// Whether the record on disk is the change's own: no longer the one the
// change found. False too when it cannot be read (nothing is then decided).
bool Committed(const char* settingsFolder, const JournalContents& contents, bool* known) {
  SettingsStamp now;
  *known = RecordStampOnDisk(settingsFolder, &now);
  SettingsStamp before;
  before.present = contents.recordThere;
  before.length = static_cast<size_t>(contents.recordLength);
  before.hash = contents.recordHash;
  return *known && !SameSettingsStamp(now, before);
}

// The change's store as it is on disk now.
void OpenStore(const JournalContents& contents, KeptVersions* kept) {
  const std::string& store = contents.storeFolder;
  if (store.size() < kStoreFolderNameLength) return;
  OpenKeptVersions(kept, store.substr(0, store.size() - kStoreFolderNameLength).c_str());
}

size_t DataLength(const JournalContents& contents, const std::string& path) {
  return path.compare(0, contents.dataFolder.size(), contents.dataFolder) == 0 ? contents.dataFolder.size() : 0;
}

// The store's index file given back as the change found it, and the copies
// the change made deleted: every copy numbered from the index's next copy
// on, which the index as it was names none of. After damage to that index
// nothing is known to be unnamed, and nothing goes.
void RestoreStore(const JournalContents& contents) {
  const std::string& store = contents.storeFolder;
  if (store.empty()) return;
  std::string index = store + kIndexName;
  if (contents.indexThere) {
    WriteFileWhole(index.c_str(), kIndexTemporaryName, contents.index.data(), contents.index.size());
  } else {
    RemoveFileAt(index.c_str());
  }
  StoreIndex before;
  bool whole = !contents.indexThere ||
               ParseStoreIndex(reinterpret_cast<const unsigned char*>(contents.index.data()), contents.index.size(),
                               &before);
  std::vector<FolderItem> items;
  if (whole && ListFolder(store.c_str(), &items)) {
    for (const FolderItem& item : items) {
      // "xxxxxxxx.kept"
      if (item.folder || item.name.size() != 13 || !EqualsNoCase(item.name.c_str() + 8, ".kept")) continue;
      char* end = nullptr;
      unsigned long number = strtoul(item.name.c_str(), &end, 16);
      if (end == item.name.c_str() + 8 && number >= contents.nextCopy) RemoveFileAt((store + item.name).c_str());
    }
  }
  if (!contents.indexThere) RemoveEmptyFolder(store.substr(0, store.size() - 1).c_str());
}

// For each record, whether a later kStepNotMade took it back: the file it
// announced was never made, so whatever is at its path is not the change's.
std::vector<bool> TakenBack(const JournalContents& contents) {
  std::vector<bool> takenBack(contents.records.size(), false);
  std::map<std::string, std::vector<size_t>> open;
  for (size_t i = 0; i < contents.records.size(); ++i) {
    const JournalRecord& record = contents.records[i];
    if (record.step == kStepCreated || record.step == kStepTemporary) open[record.path].push_back(i);
    if (record.step != kStepNotMade) continue;
    std::vector<size_t>& announced = open[record.path];
    if (announced.empty()) continue;
    takenBack[announced.back()] = true;
    announced.pop_back();
  }
  return takenBack;
}

// Whether the file at `path`, which the change announced it would make, is
// the change's: made after the change began. A file that was there before
// (the change found it there and was killed before it could say so) is
// older, and stays.
bool MadeByTheChange(const JournalContents& contents, const char* path) {
  if (contents.began == 0) return true;
  FileStamp stamp;
  return ReadFileStamp(path, &stamp) && stamp.made >= contents.began;
}

// Every step undone, the last first, then the folders, then the store as it
// was.
void Undo(const JournalContents& contents) {
  KeptVersions kept;
  OpenStore(contents, &kept);
  std::vector<bool> takenBack = TakenBack(contents);
  for (size_t i = contents.records.size(); i-- > 0;) {
    if (takenBack[i]) continue;
    const JournalRecord& record = contents.records[i];
    const char* path = record.path.c_str();
    switch (record.step) {
      case kStepCreated:
      case kStepTemporary:
        if (MadeByTheChange(contents, path)) RemoveFileAt(path);
        break;
      case kStepReplaced:
        // The copy stays unless its bytes are back where they belong.
        if (PutBackCopyNumber(kept, record.copy, path, DataLength(contents, record.path))) {
          RemoveFileAt(KeptCopyPath(kept, record.copy).c_str());
        }
        break;
      case kStepFolderMade:
      case kStepDelete:
      case kStepRemoveFolder:
      case kStepCommit:
      case kStepStayed:
      case kStepNotMade:
      case kStepBegan:
        break;
    }
  }
  // The folders after every file: a folder is noted when it is made, which
  // may be after the file that needed it was noted.
  for (size_t i = contents.records.size(); i-- > 0;) {
    if (contents.records[i].step == kStepFolderMade) RemoveEmptyFolder(contents.records[i].path.c_str());
  }
  RestoreStore(contents);
}

// What is left to do once the record has committed: the temporary files
// go, a removal's files and the folders they leave empty go. The files that
// would not go come back in `stayed`, unless a later record already took
// them back (kStepStayed).
void Complete(const JournalContents& contents, std::vector<std::string>* stayed) {
  std::vector<std::string> recordedAgain;
  for (const JournalRecord& record : contents.records) {
    if (record.step == kStepStayed) recordedAgain.push_back(record.path);
  }
  std::vector<bool> takenBack = TakenBack(contents);
  for (size_t i = 0; i < contents.records.size(); ++i) {
    const JournalRecord& record = contents.records[i];
    const char* path = record.path.c_str();
    if (record.step == kStepTemporary && !takenBack[i]) RemoveFileAt(path);
    if (record.step != kStepDelete) continue;
    if (RemoveFileAt(path) || !FileExists(path)) continue;
    if (std::find(recordedAgain.begin(), recordedAgain.end(), record.path) == recordedAgain.end()) {
      stayed->push_back(record.path);
    }
  }
  for (const JournalRecord& record : contents.records) {
    if (record.step == kStepRemoveFolder) RemoveEmptyFolder(record.path.c_str());
  }
}

bool AppendRecord(ChangeJournal* journal, const JournalRecord& record, bool sync) {
  if (!journal->file || journal->broken) return false;
  std::string bytes;
  SerializeJournalRecord(record, &bytes);
  bool written = fwrite(bytes.data(), 1, bytes.size(), journal->file) == bytes.size();
  written = (sync ? FlushStreamToDisk(journal->file) : fflush(journal->file) == 0) && written;
  if (!written) journal->broken = true;
  return written;
}

void CloseJournal(ChangeJournal* journal, bool remove) {
  if (journal->file) fclose(journal->file);
  journal->file = nullptr;
  if (remove) RemoveFileAt(journal->path.c_str());
}

bool ReadJournalFile(const std::string& path, JournalContents* contents) {
  unsigned char* bytes = nullptr;
  size_t length = 0;
  if (!ReadWholeFile(path.c_str(), &bytes, &length)) return false;
  bool parsed = ParseJournal(bytes, length, contents);
  free(bytes);
  return parsed;
}

// Saves the record in memory as the change's commit.
bool SaveCommitting(Settings* settings) {
  std::string bytes;
  SerializeSettings(*settings, &bytes);
  return WriteSettingsBytes(settings, bytes);
}

JournalContents ContentsOf(const ChangeJournal& journal) {
  JournalContents contents;
  ReadJournalFile(journal.path, &contents);
  return contents;
}

}  // namespace

void SerializeJournalHeader(const JournalContents& contents, std::string* out) {
  out->append(kMagic, 4);
  PutInt32(out, kFormat);
  PutInt32(out, contents.kind);
  PutText(out, contents.modName);
  PutText(out, contents.dataFolder);
  PutText(out, contents.recordFolder);
  PutText(out, contents.storeFolder);
  PutInt32(out, contents.nextCopy);
  PutInt32(out, contents.recordThere ? 1 : 0);
  PutInt32(out, static_cast<uint32_t>(contents.recordLength));
  PutInt32(out, static_cast<uint32_t>(contents.recordLength >> 32));
  PutInt32(out, static_cast<uint32_t>(contents.recordHash));
  PutInt32(out, static_cast<uint32_t>(contents.recordHash >> 32));
  PutInt32(out, contents.indexThere ? 1 : 0);
  PutText(out, contents.index);
}

void SerializeJournalRecord(const JournalRecord& record, std::string* out) {
  out->push_back(static_cast<char>(record.step));
  PutText(out, record.path);
  PutInt32(out, record.copy);
  PutInt32(out, static_cast<uint32_t>(record.length));
  PutInt32(out, static_cast<uint32_t>(record.length >> 32));
  PutInt32(out, record.crc);
}

bool ParseJournal(const unsigned char* bytes, size_t length, JournalContents* contents) {
  *contents = JournalContents();
  if (length < 8 || memcmp(bytes, kMagic, 4) != 0 || LoadLittleEndian32(bytes + 4) != kFormat) return false;
  ByteReader reader(bytes + 8, length - 8);
  uint32_t kind = 0, indexThere = 0;
  if (!reader.ReadUint32(&kind) || !reader.ReadString(&contents->modName) || !reader.ReadString(&contents->dataFolder) ||
      !reader.ReadString(&contents->recordFolder) || !reader.ReadString(&contents->storeFolder) ||
      !reader.ReadUint32(&contents->nextCopy)) {
    return false;
  }
  uint32_t recordThere = 0, lengthLow = 0, lengthHigh = 0, hashLow = 0, hashHigh = 0;
  if (!reader.ReadUint32(&recordThere) || !reader.ReadUint32(&lengthLow) || !reader.ReadUint32(&lengthHigh) ||
      !reader.ReadUint32(&hashLow) || !reader.ReadUint32(&hashHigh) || recordThere > 1 ||
      !reader.ReadUint32(&indexThere) || !reader.ReadString(&contents->index)) {
    return false;
  }
  contents->recordThere = recordThere == 1;
  contents->recordLength = (static_cast<uint64_t>(lengthHigh) << 32) | lengthLow;
  contents->recordHash = (static_cast<uint64_t>(hashHigh) << 32) | hashLow;
  if (kind < kChangeInstall || kind > kChangeStoreOnly || indexThere > 1) return false;
  contents->kind = static_cast<ChangeKind>(kind);
  contents->indexThere = indexThere == 1;
  // Records follow until the bytes end; one cut short by a kill is left out.
  while (reader.Remaining() > 0) {
    JournalRecord record;
    uint8_t step;
    uint32_t low = 0, high = 0;
    if (!reader.ReadBytes(&step, 1) || !reader.ReadString(&record.path) || !reader.ReadUint32(&record.copy) ||
        !reader.ReadUint32(&low) || !reader.ReadUint32(&high) || !reader.ReadUint32(&record.crc)) {
      break;
    }
    if (step < kStepCreated || step > kStepBegan) break;
    record.step = static_cast<JournalStep>(step);
    record.length = (static_cast<uint64_t>(high) << 32) | low;
    if (record.step == kStepBegan) contents->began = static_cast<int64_t>(record.length);
    contents->records.push_back(record);
  }
  return true;
}

JournalStart BeginChangeJournal(ChangeJournal* journal, const Settings& settings, ChangeKind kind,
                                const char* modName, const char* dataFolder) {
  *journal = ChangeJournal();
  journal->kind = kind;
  JournalContents contents;
  contents.kind = kind;
  contents.modName = modName;
  contents.dataFolder = dataFolder;
  contents.recordFolder = RecordFolder(settings.settingsFolder);
  contents.storeFolder = settings.kept.folder;
  contents.nextCopy = settings.kept.index.nextCopy;
  contents.recordThere = settings.stamp.present;
  contents.recordLength = settings.stamp.length;
  contents.recordHash = settings.stamp.hash;
  if (settings.kept.folder[0]) {
    std::string index = std::string(settings.kept.folder) + kIndexName;
    unsigned char* bytes = nullptr;
    size_t length = 0;
    switch (ReadWholeFileOrMissing(index.c_str(), &bytes, &length)) {
      case kWholeFileRead:
        contents.indexThere = true;
        contents.index.assign(reinterpret_cast<const char*>(bytes), length);
        free(bytes);
        break;
      case kWholeFileMissing:
        break;
      case kWholeFileUnread:
        // What could not be read could not be given back.
        return kJournalFailed;
    }
  }
  std::string header;
  SerializeJournalHeader(contents, &header);
  // Written in place and synced once: a header a crash cut short is not a
  // journal, and it announced nothing that was done, for nothing is done
  // before it is on the disk whole.
  journal->path = contents.recordFolder + kJournalName;
  FILE* file = OpenFileStream(journal->path.c_str(), "wb");
  if (!file) return OpenWasDenied() ? kJournalNotNeeded : kJournalFailed;
  bool written = fwrite(header.data(), 1, header.size(), file) == header.size();
  written = FlushStreamToDisk(file) && written;
  if (!written) {
    fclose(file);
    RemoveFileAt(journal->path.c_str());
    return kJournalFailed;
  }
  journal->file = file;
  // The moment the change began, as the file system counts it (the
  // journal's last write, just made; not its creation time, which Windows
  // may carry over from a journal of the same name deleted moments ago):
  // what the change makes is made after it, what it found was made before.
  FileStamp stamp;
  if (!ReadFileStamp(journal->path.c_str(), &stamp)) stamp.modified = 0;
  JournalRecord began;
  began.step = kStepBegan;
  began.length = static_cast<uint64_t>(stamp.modified);
  if (!AppendRecord(journal, began, false)) {
    CloseJournal(journal, true);
    return kJournalFailed;
  }
  return kJournalStarted;
}

bool NoteChange(ChangeJournal* journal, JournalStep step, const char* path, uint32_t copy, bool sync) {
  if (!journal || !journal->file) return true;
  JournalRecord record;
  record.step = step;
  record.path = path;
  record.copy = copy;
  return AppendRecord(journal, record, sync);
}

void NoteTemporary(void* journal, const char* temporary, bool made) {
  NoteChange(static_cast<ChangeJournal*>(journal), made ? kStepTemporary : kStepNotMade, temporary);
}

void NoteFolderMade(void* journal, const char* folder) {
  NoteChange(static_cast<ChangeJournal*>(journal), kStepFolderMade, folder);
}

void AbandonChange(Settings* settings, ChangeJournal* journal) {
  if (!journal->file) return;
  JournalContents contents = ContentsOf(*journal);
  CloseJournal(journal, false);
  Undo(contents);
  RemoveFileAt(journal->path.c_str());
  // The store in memory is not what is on disk any more.
  OpenRecordStore(settings);
}

CommitOutcome CommitChange(Settings* settings, ChangeJournal* journal, std::vector<std::string>* stayed) {
  if (!journal->file) {
    // Unjournaled (a folder that takes no new file): the plain save.
    return SaveSettings(settings) ? kCommitted : kUndone;
  }
  // The store first, keeping what it dropped: until the record commits,
  // the index as it was must still find every copy it names.
  if (journal->broken || !SaveKeptVersions(&settings->kept, false) || !SaveCommitting(settings)) {
    AbandonChange(settings, journal);
    return kUndone;
  }
  JournalContents contents = ContentsOf(*journal);
  std::vector<std::string> left;
  Complete(contents, &left);
  CommitOutcome outcome = kCommitted;
  if (!left.empty()) {
    // The files that would not go stay recorded for their mod.
    for (const std::string& path : left) NoteChange(journal, kStepStayed, path.c_str(), 0, false);
    RecordStayedFiles(settings->registry, contents.modName, left, contents.dataFolder);
    if (stayed) *stayed = left;
    outcome = kCommittedInPart;
    // When this second save fails the journal stays: whoever takes the lock
    // next finds the first record committed and records them again.
    if (!SaveCommitting(settings)) {
      CloseJournal(journal, false);
      return outcome;
    }
  }
  DeleteDroppedCopies(&settings->kept);
  CloseJournal(journal, true);
  return outcome;
}

RecoveryOutcome RecoverInterruptedChange(const char* settingsFolder) {
  // Whoever holds the lock now is the only one writing here: a temporary
  // file of the record or of the store's index is what a killed save left.
  std::string folder = RecordFolder(settingsFolder);
  RemoveFileAt((folder + "Kelva.new").c_str());
  RemoveFileAt((folder + kStoreFolderName + kIndexTemporaryName).c_str());
  std::string path = JournalPath(settingsFolder);
  JournalContents contents;
  if (!ReadJournalFile(path, &contents)) {
    // A journal whose header is not whole was never begun with: the change
    // it was to announce changed nothing.
    RemoveFileAt((RecordFolder(settingsFolder) + kJournalTemporaryName).c_str());
    if (FileExists(path.c_str())) RemoveFileAt(path.c_str());
    return kNothingToRecover;
  }
  bool known = false;
  bool committed = Committed(settingsFolder, contents, &known);
  // A record that cannot be read now decides nothing: the journal waits
  // for a program that can read it, and the change that found it refuses.
  if (!known) return kNothingToRecover;
  if (!committed) {
    Undo(contents);
    RemoveFileAt(path.c_str());
    return kRecoveredUndone;
  }
  std::vector<std::string> stayed;
  Complete(contents, &stayed);
  Settings settings;
  if (!stayed.empty()) {
    // The files a removal could not delete are recorded again for their mod.
    CopyText(settings.settingsFolder, sizeof settings.settingsFolder, settingsFolder);
    if (LoadSettings(&settings, nullptr) != kSettingsLoaded) return kRecoveredCompleted;
    RecordStayedFiles(settings.registry, contents.modName, stayed, contents.dataFolder);
    if (!SaveSettings(&settings)) return kRecoveredCompleted;
  } else {
    OpenStore(contents, &settings.kept);
  }
  SweepKeptVersions(&settings.kept);
  SaveKeptVersions(&settings.kept);
  RemoveFileAt(path.c_str());
  return kRecoveredCompleted;
}

void RecordStayedFiles(ModRegistry& registry, const std::string& modName, const std::vector<std::string>& stayed,
                       const std::string& dataFolder) {
  if (!registry.SelectMod(modName.c_str()) && !registry.AddMod(modName.c_str())) return;
  for (const std::string& path : stayed) {
    std::string name = path.substr(path.compare(0, dataFolder.size(), dataFolder) == 0 ? dataFolder.size() : 0);
    // Whatever an install placed, not only the scans' assets.
    if (registry.RecordInstalledFileInCurrent(name.c_str()) != kFileRecorded) continue;
    FILE* file = OpenFileStream(path.c_str(), "rb");
    uint64_t length = 0;
    if (file && StreamLength(file, &length)) registry.Current()->totalSize += static_cast<uint32_t>(length);
    if (file) fclose(file);
  }
}

bool InterruptedChangeFound(const char* settingsFolder) { return FileExists(JournalPath(settingsFolder).c_str()); }
