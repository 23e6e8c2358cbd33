// The second pass with its reading ahead of its placing. Readers take the
// wanted entries in archive order and read each whole into a slot of its
// own: several readers, each with its own open archive, when the format
// can go to an entry directly (zip); one that walks the archive when it can
// only stream (libarchive). This thread takes the slots in archive order
// and installs each as the plain pass would, so that placing, prompts,
// recording and sums keep their order. Memory stays bounded: a reader
// takes an entry only while fewer than kMostEntriesHeld are held and their
// declared sizes stay within kMostBytesHeld, except the entry this thread
// needs next, which it always may take. Threads are woken only when they
// can go on: this thread when the entry it waits for is there, one reader
// at a time when room was made (each waking the next while room is left),
// and readers held back by the bound only once half of it is free again,
// so that a mod of thousands of small files does not pay a wake of every
// thread for every file.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "archive/install_flow.h"
#include "platform/threads.h"

namespace {

const size_t kMostEntriesHeld = 64;
const uint64_t kMostBytesHeld = 64ull << 20;

struct Slot {
  bool ready = false;
  bool ok = false;
  bool broken = false;  // the list ended before this entry
  unsigned char* bytes = nullptr;
  uint32_t length = 0;
  std::string reason;
};

struct ReadAhead {
  const EntryReader* reader;
  const char* path;
  const ArchiveSurvey* survey;
  std::vector<size_t> wanted;  // survey indexes of the wanted entries, in order
  std::vector<Slot> slots;     // one per wanted entry
  std::mutex mutex;
  std::condition_variable ready;  // for the placing thread: its slot is there, or a reader ended
  std::condition_variable room;   // for the readers: the next slot may be taken
  size_t claimed = 0;  // slots taken by readers
  size_t taken = 0;    // slots this thread is done with
  size_t awaited = SIZE_MAX;  // the slot the placing thread waits for
  uint64_t bytesHeld = 0;
  int readersRunning = 0;
  int readersWaiting = 0;
  bool stop = false;
};

uint64_t HeldSize(const ReadAhead& ahead, size_t slot) {
  uint64_t size = ahead.survey->entries[ahead.wanted[slot]].size;
  return size < UINT32_MAX ? size : UINT32_MAX;
}

// Under the lock: whether a reader may take slot `slot` now.
bool MayClaim(const ReadAhead& ahead, size_t slot) {
  if (slot == ahead.taken) return true;
  return slot - ahead.taken < kMostEntriesHeld && ahead.bytesHeld + HeldSize(ahead, slot) <= kMostBytesHeld;
}

// Under the lock: whether the next slot in turn may be taken.
bool NextMayBeClaimed(const ReadAhead& ahead) {
  return ahead.claimed < ahead.slots.size() && MayClaim(ahead, ahead.claimed);
}

// Waits until the next slot in turn may be taken, and takes it; false when
// the pass is over or every slot is taken. Another waiting reader is woken
// when the one after may be taken too.
bool ClaimNext(ReadAhead* ahead, size_t* slot, std::unique_lock<std::mutex>& lock) {
  ++ahead->readersWaiting;
  ahead->room.wait(lock, [&] { return ahead->stop || ahead->claimed >= ahead->slots.size() || NextMayBeClaimed(*ahead); });
  --ahead->readersWaiting;
  if (ahead->stop || ahead->claimed >= ahead->slots.size()) return false;
  *slot = ahead->claimed++;
  ahead->bytesHeld += HeldSize(*ahead, *slot);
  if (ahead->readersWaiting > 0 && NextMayBeClaimed(*ahead)) ahead->room.notify_one();
  return true;
}

void Deliver(ReadAhead* ahead, size_t slot, Slot result) {
  std::lock_guard<std::mutex> lock(ahead->mutex);
  result.ready = true;
  ahead->slots[slot] = result;
  if (ahead->awaited == slot) ahead->ready.notify_one();
}

void ReaderEnds(ReadAhead* ahead) {
  std::lock_guard<std::mutex> lock(ahead->mutex);
  --ahead->readersRunning;
  ahead->ready.notify_one();
}

Slot ReadOne(const EntryReader& reader, void* state) {
  Slot result;
  const char* reason = nullptr;
  result.ok = reader.read(state, &result.bytes, &result.length, &reason);
  if (!result.ok) result.reason = reason ? reason : "its data is damaged";
  return result;
}

// A reader of a format with random access: the next slot in turn, wherever
// it lies.
void SeekingReader(void* argument) {
  ReadAhead* ahead = static_cast<ReadAhead*>(argument);
  void* state = nullptr;
  const char* reason = nullptr;
  bool opened = ahead->reader->open(ahead->path, &state, &reason);
  for (;;) {
    size_t slot;
    {
      std::unique_lock<std::mutex> lock(ahead->mutex);
      if (!ClaimNext(ahead, &slot, lock)) break;
    }
    Slot result;
    uint64_t place = ahead->survey->entries[ahead->wanted[slot]].place;
    if (!opened) {
      result.reason = "the archive could not be opened again";
    } else if (!ahead->reader->goTo(state, place)) {
      result.reason = "the archive's list of files is damaged";
    } else {
      result = ReadOne(*ahead->reader, state);
    }
    Deliver(ahead, slot, result);
  }
  if (opened) ahead->reader->close(state);
  ReaderEnds(ahead);
}

// The one reader of a format that only streams: the archive walked again
// in order, each wanted entry read when it comes.
void StreamingReader(void* argument) {
  ReadAhead* ahead = static_cast<ReadAhead*>(argument);
  const std::vector<SurveyedEntry>& entries = ahead->survey->entries;
  void* state = nullptr;
  const char* reason = "the archive could not be opened again";
  size_t slot = 0;
  std::string why;
  if (ahead->reader->open(ahead->path, &state, &reason)) {
    ArchiveEntry entry;
    for (size_t listed = 0; slot < ahead->slots.size(); ++listed) {
      EntryStep step = ahead->reader->next(state, &entry, &reason);
      if (step != kEntryListed || listed >= entries.size() || entries[listed].name != entry.name) {
        if (step == kEntryListed || step == kEntriesEnd) reason = "the archive changed while it was installed";
        why = reason ? reason : "the archive is damaged";
        break;
      }
      if (!entries[listed].wanted) continue;
      {
        std::unique_lock<std::mutex> lock(ahead->mutex);
        size_t claimed;
        if (!ClaimNext(ahead, &claimed, lock)) break;
      }
      Deliver(ahead, slot++, ReadOne(*ahead->reader, state));
    }
    ahead->reader->close(state);
  } else {
    why = reason ? reason : "the archive could not be opened again";
  }
  // What was not read, the list having ended first, says so.
  for (; slot < ahead->slots.size(); ++slot) {
    Slot broken;
    broken.broken = true;
    broken.reason = why;
    Deliver(ahead, slot, broken);
  }
  ReaderEnds(ahead);
}

struct SlotSource {
  ReadAhead* ahead;
  size_t slot;
  bool released;
};

bool FetchSlot(void* context, unsigned char** bytes, uint32_t* length, std::string* reason) {
  SlotSource* source = static_cast<SlotSource*>(context);
  std::lock_guard<std::mutex> lock(source->ahead->mutex);
  Slot& slot = source->ahead->slots[source->slot];
  if (!slot.ok) {
    *reason = slot.reason;
    return false;
  }
  // The block is the caller's now; it is counted as held until released.
  *bytes = slot.bytes;
  *length = slot.length;
  slot.bytes = nullptr;
  return true;
}

void ReleaseSlot(void* context) {
  SlotSource* source = static_cast<SlotSource*>(context);
  if (source->released) return;
  source->released = true;
  ReadAhead* ahead = source->ahead;
  std::lock_guard<std::mutex> lock(ahead->mutex);
  Slot& slot = ahead->slots[source->slot];
  free(slot.bytes);
  slot.bytes = nullptr;
  ahead->bytesHeld -= HeldSize(*ahead, source->slot);
  ahead->taken = source->slot + 1;
  // Readers held back by the bound wait until half of it is free, or
  // until the slot needed next is one nobody took.
  bool halfFree = ahead->claimed - ahead->taken <= kMostEntriesHeld / 2 || ahead->bytesHeld <= kMostBytesHeld / 2;
  if (ahead->readersWaiting > 0 && NextMayBeClaimed(*ahead) && (halfFree || ahead->claimed == ahead->taken)) {
    ahead->room.notify_one();
  }
}

void ReleaseNothing(void*) {}

bool NoBytes(void*, unsigned char**, uint32_t*, std::string* reason) {
  *reason = "it was not read";
  return false;
}

}  // namespace

bool ExtractWithReadAhead(const EntryReader& reader, const char* path, const ArchiveSurvey& survey, int threads,
                          SecondPass* pass) {
  if (threads <= 0) return false;
  ReadAhead ahead;
  ahead.reader = &reader;
  ahead.path = path;
  ahead.survey = &survey;
  for (size_t i = 0; i < survey.entries.size(); ++i) {
    if (survey.entries[i].wanted) ahead.wanted.push_back(i);
  }
  if (ahead.wanted.empty()) return false;
  ahead.slots.resize(ahead.wanted.size());
  bool seeking = reader.place && reader.goTo;
  int wantedThreads = seeking ? threads : 1;
  // Counted here, not by readersRunning: a quick reader may be done before
  // the next one starts.
  int started = 0;
  for (; started < wantedThreads; ++started) {
    {
      std::lock_guard<std::mutex> lock(ahead.mutex);
      ++ahead.readersRunning;
    }
    if (!StartWorkerThread(seeking ? SeekingReader : StreamingReader, &ahead)) {
      std::lock_guard<std::mutex> lock(ahead.mutex);
      --ahead.readersRunning;
      break;
    }
  }
  if (started == 0) return false;

  size_t slot = 0;
  bool broken = false;
  for (const SurveyedEntry& listed : survey.entries) {
    ArchiveEntry entry;
    snprintf(entry.name, sizeof entry.name, "%s", listed.name.c_str());
    entry.nameState = listed.nameState;
    entry.size = listed.size;
    if (!listed.wanted) {
      InstallListedEntry(pass, entry, EntryBytes{NoBytes, ReleaseNothing, nullptr});
      continue;
    }
    SlotSource source = {&ahead, slot++, false};
    std::string brokenReason;
    {
      std::unique_lock<std::mutex> lock(ahead.mutex);
      ahead.awaited = source.slot;
      ahead.ready.wait(lock, [&] { return ahead.slots[source.slot].ready; });
      ahead.awaited = SIZE_MAX;
      broken = ahead.slots[source.slot].broken;
      brokenReason = ahead.slots[source.slot].reason;
    }
    if (broken) {
      SkipEntry(pass->report, "", brokenReason.c_str());
      break;
    }
    InstallListedEntry(pass, entry, EntryBytes{FetchSlot, ReleaseSlot, &source});
    ReleaseSlot(&source);
  }
  if (!broken && survey.broken) SkipEntry(pass->report, "", survey.brokenReason.c_str());

  // The readers stop, and whatever they read that was not placed goes.
  std::unique_lock<std::mutex> lock(ahead.mutex);
  ahead.stop = true;
  ahead.room.notify_all();
  ahead.ready.wait(lock, [&] { return ahead.readersRunning == 0; });
  for (Slot& left : ahead.slots) free(left.bytes);
  return true;
}
