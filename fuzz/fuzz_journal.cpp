// The change journal's reader over arbitrary bytes: never a read past the
// data, and what it read writes to bytes that read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/change_journal.h"

namespace {

std::string Serialized(const JournalContents& contents) {
  std::string bytes;
  SerializeJournalHeader(contents, &bytes);
  for (const JournalRecord& record : contents.records) SerializeJournalRecord(record, &bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JournalContents contents;
  if (!ParseJournal(data, size, &contents)) return 0;
  std::string saved = Serialized(contents);
  JournalContents again;
  if (!ParseJournal(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again)) __builtin_trap();
  if (Serialized(again) != saved || again.records.size() != contents.records.size()) __builtin_trap();
  return 0;
}
