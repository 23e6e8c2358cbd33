// The second pass with its reading ahead of its placing. Readers take the
// wanted entries in archive order and read each into a slot of its own, a
// piece at a time: several readers, each with its own open archive, when
// the format can go to an entry directly (zip); one that walks the archive
// when it can only stream (libarchive). This thread takes the slots in
// archive order and installs each as the plain pass would, handing its
// pieces on to the entry's place as they come, so that placing, prompts,
// recording and sums keep their order. Memory stays bounded whatever the
// entries' sizes: readers work on at most kMostEntriesHeld entries ahead,
// and the pieces held in all slots stay within kMostBytesHeld, except one
// piece of the entry this thread places, which may always come when its
// slot is empty, so that the pieces ahead of it never hold the placing up.
//
// The pieces are held in memory, not in temporary files: an entry read
// ahead may still be refused (a name the archive gives twice), and files
// written ahead of the placing would be journaled, folders made and Wine's
// folder scans paid out of order, for entries that may end nowhere.
//
// Threads are woken only when they can go on: this thread when the slot it
// places changed; one reader at a time when the next slot may be claimed
// (each waking the next while that holds); readers held back by the bound
// only when bytes were freed, so that a mod of thousands of small files
// does not pay a wake of every thread for every file.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "archive/install_flow.h"
#include "platform/threads.h"

namespace {

const size_t kMostEntriesHeld = 16;
const uint64_t kMostBytesHeld = 64ull << 20;

struct Piece {
  unsigned char* bytes;
  size_t length;
};

struct Slot {
  bool started = false;  // a reader is on it, or it is done
  bool done = false;     // the reader is through with it: `ok` and `reason` say how
  bool ok = false;
  bool broken = false;   // the list ended before this entry
  bool dropped = false;  // the placing wants no more of it
  std::deque<Piece> pieces;  // read, not yet taken
  std::string reason;
};

struct ReadAhead {
  const EntryReader* reader;
  const char* path;
  const ArchiveSurvey* survey;
  std::vector<size_t> wanted;  // survey indexes of the wanted entries, in order
  std::vector<Slot> slots;     // one per wanted entry
  std::mutex mutex;
  std::condition_variable ready;      // for this thread: the slot it places changed, or a reader ended
  std::condition_variable claimable;  // for the readers: the next slot may be claimed
  std::condition_variable roomy;      // for the readers: pieces were taken or dropped
  size_t claimed = 0;  // slots taken by readers
  size_t taken = 0;    // slots this thread is done with: the next is the one it places
  uint64_t bytesHeld = 0;  // in pieces, those being written included
  int readersRunning = 0;
  int readersClaiming = 0;  // waiting on `claimable`
  int readersHeldBack = 0;  // waiting on `roomy`
  bool stop = false;
};

// Under the lock: whether the next slot in turn may be claimed.
bool NextMayBeClaimed(const ReadAhead& ahead) {
  return ahead.claimed < ahead.slots.size() && ahead.claimed - ahead.taken < kMostEntriesHeld;
}

// Under the lock: slot `slot` changed; this thread hears of it when it is
// the one it places.
void Changed(ReadAhead* ahead, size_t slot) {
  if (slot == ahead->taken) ahead->ready.notify_one();
}

// Waits until the next slot in turn may be claimed, and claims it; false
// when the pass is over or every slot is claimed. Another waiting reader is
// woken when the slot after may be claimed too.
bool ClaimNext(ReadAhead* ahead, size_t* slot, std::unique_lock<std::mutex>& lock) {
  ++ahead->readersClaiming;
  ahead->claimable.wait(
      lock, [&] { return ahead->stop || ahead->claimed >= ahead->slots.size() || NextMayBeClaimed(*ahead); });
  --ahead->readersClaiming;
  if (ahead->stop || ahead->claimed >= ahead->slots.size()) return false;
  *slot = ahead->claimed++;
  ahead->slots[*slot].started = true;
  Changed(ahead, *slot);
  if (ahead->readersClaiming > 0 && NextMayBeClaimed(*ahead)) ahead->claimable.notify_one();
  return true;
}

// Under the lock: the readers held back by the bound look again.
void RoomMade(ReadAhead* ahead) {
  if (ahead->readersHeldBack > 0) ahead->roomy.notify_all();
}

void FreePieces(ReadAhead* ahead, Slot* slot) {
  for (const Piece& piece : slot->pieces) {
    free(piece.bytes);
    ahead->bytesHeld -= piece.length;
  }
  slot->pieces.clear();
}

void Finish(ReadAhead* ahead, size_t slot, bool ok, const std::string& reason) {
  std::lock_guard<std::mutex> lock(ahead->mutex);
  Slot& done = ahead->slots[slot];
  done.started = true;
  done.done = true;
  done.ok = ok;
  done.reason = reason;
  Changed(ahead, slot);
}

void ReaderEnds(ReadAhead* ahead) {
  std::lock_guard<std::mutex> lock(ahead->mutex);
  --ahead->readersRunning;
  ahead->ready.notify_one();
}

struct SlotWriter {
  ReadAhead* ahead;
  size_t slot;
  bool outOfMemory;
};

// A reader's sink: each piece copied into its slot once the bound has room
// for it, its bytes counted from before the copy is taken.
bool HoldPiece(void* context, const unsigned char* bytes, size_t length) {
  SlotWriter* writer = static_cast<SlotWriter*>(context);
  ReadAhead* ahead = writer->ahead;
  if (length == 0) return true;
  {
    std::unique_lock<std::mutex> lock(ahead->mutex);
    Slot& slot = ahead->slots[writer->slot];
    auto mayGoOn = [&] {
      return ahead->stop || slot.dropped || ahead->bytesHeld + length <= kMostBytesHeld ||
             (writer->slot == ahead->taken && slot.pieces.empty());
    };
    if (!mayGoOn()) {
      ++ahead->readersHeldBack;
      ahead->roomy.wait(lock, mayGoOn);
      --ahead->readersHeldBack;
    }
    if (ahead->stop || slot.dropped) return false;
    ahead->bytesHeld += length;
  }
  unsigned char* copy = static_cast<unsigned char*>(malloc(length));
  if (copy) memcpy(copy, bytes, length);
  std::lock_guard<std::mutex> lock(ahead->mutex);
  Slot& slot = ahead->slots[writer->slot];
  if (!copy || ahead->stop || slot.dropped) {
    free(copy);
    ahead->bytesHeld -= length;
    writer->outOfMemory = !copy;
    RoomMade(ahead);
    return false;
  }
  slot.pieces.push_back(Piece{copy, length});
  Changed(ahead, writer->slot);
  return true;
}

// Reads the entry the reader stands on into slot `slot`, and says how it
// went.
void ReadInto(ReadAhead* ahead, size_t slot, void* state) {
  SlotWriter writer = {ahead, slot, false};
  const char* said = nullptr;
  bool ok = ahead->reader->read(state, ByteSink{HoldPiece, &writer}, &said);
  std::string reason;
  if (!ok) reason = writer.outOfMemory ? "there is not enough memory for it" : said ? said : "its data is damaged";
  Finish(ahead, slot, ok, reason);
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
    uint64_t place = ahead->survey->entries[ahead->wanted[slot]].place;
    if (!opened) {
      Finish(ahead, slot, false, "the archive could not be opened again");
    } else if (!ahead->reader->goTo(state, place)) {
      Finish(ahead, slot, false, "the archive's list of files is damaged");
    } else {
      ReadInto(ahead, slot, state);
    }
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
        // The one reader claims the slots in turn: `slot` is the next.
        std::unique_lock<std::mutex> lock(ahead->mutex);
        size_t claimed;
        if (!ClaimNext(ahead, &claimed, lock)) break;
      }
      ReadInto(ahead, slot++, state);
    }
    ahead->reader->close(state);
  } else {
    why = reason ? reason : "the archive could not be opened again";
  }
  // What was not read, the list having ended first, says so.
  for (; slot < ahead->slots.size(); ++slot) {
    {
      std::lock_guard<std::mutex> lock(ahead->mutex);
      ahead->slots[slot].broken = true;
    }
    Finish(ahead, slot, false, why);
  }
  ReaderEnds(ahead);
}

struct SlotSource {
  ReadAhead* ahead;
  size_t slot;
  bool released;
};

// Hands the slot's pieces on as they come. A piece stays counted as held
// until it is written, so that the bound covers it too.
bool FetchSlot(void* context, const ByteSink& sink, std::string* reason) {
  SlotSource* source = static_cast<SlotSource*>(context);
  ReadAhead* ahead = source->ahead;
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(ahead->mutex);
      Slot& slot = ahead->slots[source->slot];
      ahead->ready.wait(lock, [&] { return slot.done || !slot.pieces.empty(); });
      // A failed entry is failed whatever came of it before.
      if (slot.done && (!slot.ok || slot.pieces.empty())) {
        if (!slot.ok) *reason = slot.reason;
        return slot.ok;
      }
      piece = slot.pieces.front();
      slot.pieces.pop_front();
    }
    bool taken = sink.take(sink.context, piece.bytes, piece.length);
    free(piece.bytes);
    std::lock_guard<std::mutex> lock(ahead->mutex);
    ahead->bytesHeld -= piece.length;
    RoomMade(ahead);
    if (!taken) {
      *reason = "its bytes were not taken";
      return false;
    }
  }
}

// This thread is done with the slot: its reader stops, what it holds goes,
// and the next slot is the one placed.
void ReleaseSlot(void* context) {
  SlotSource* source = static_cast<SlotSource*>(context);
  if (source->released) return;
  source->released = true;
  ReadAhead* ahead = source->ahead;
  std::lock_guard<std::mutex> lock(ahead->mutex);
  Slot& slot = ahead->slots[source->slot];
  slot.dropped = true;
  FreePieces(ahead, &slot);
  ahead->taken = source->slot + 1;
  RoomMade(ahead);
  if (ahead->readersClaiming > 0 && NextMayBeClaimed(*ahead)) ahead->claimable.notify_one();
}

void ReleaseNothing(void*) {}

bool NoBytes(void*, const ByteSink&, std::string* reason) {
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
      ahead.ready.wait(lock, [&] { return ahead.slots[source.slot].started; });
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
  ahead.claimable.notify_all();
  ahead.roomy.notify_all();
  ahead.ready.wait(lock, [&] { return ahead.readersRunning == 0; });
  for (Slot& left : ahead.slots) FreePieces(&ahead, &left);
  return true;
}
