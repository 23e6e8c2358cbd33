// The shortened form of an entry name too long to be installed, kept so
// that the entry can be named when it is said to be left out.
#include <cstring>

#include "archive/entry_reader.h"

namespace {

// Of each end this many bytes are kept: enough to tell the folder and the
// file, and to keep the suffix that says whether it is a file for the game.
const size_t kKeptAtEachEnd = 120;

bool InsideCharacter(const char* name, size_t at) { return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80; }

}  // namespace

void TakeTooLongName(const char* name, size_t length, ArchiveEntry* entry) {
  entry->nameState = kNameTooLong;
  size_t head = length < kKeptAtEachEnd ? length : kKeptAtEachEnd;
  // A UTF-8 name is cut between characters, never inside one.
  while (head > 0 && head < length && InsideCharacter(name, head)) --head;
  size_t tail = length > kKeptAtEachEnd ? length - kKeptAtEachEnd : length;
  while (tail < length && InsideCharacter(name, tail)) ++tail;
  if (tail < head) tail = head;
  char* out = entry->name;
  memcpy(out, name, head);
  memcpy(out + head, "...", 3);
  memcpy(out + head + 3, name + tail, length - tail);
  out[head + 3 + length - tail] = '\0';
}
