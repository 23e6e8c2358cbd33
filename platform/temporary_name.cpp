// Short, exclusively created temporary names beside a file to be replaced.
#include "platform/temporary_name.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/files.h"

namespace {

const size_t kLongestName = 12;
const int kAttempts = 64;
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The candidate of `length` bytes numbered `number`: "~" and base-36 digits,
// with ".tmp" once there is room for four digits besides. Digits only for a
// one-byte name.
std::string Candidate(size_t length, uint64_t number) {
  std::string name;
  size_t digits = length;
  if (length >= 2) {
    name = "~";
    --digits;
  }
  bool suffix = length >= 9;
  if (suffix) digits -= 4;
  for (size_t i = 0; i < digits; ++i) {
    name += kDigits[number % 36];
    number /= 36;
  }
  if (suffix) name += ".tmp";
  return name;
}

}  // namespace

FILE* CreateTemporaryBeside(const char* path, std::string* temporary, TemporaryAnnouncer announce, void* context) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  size_t nameLength = strlen(name);
  if (nameLength == 0) return nullptr;
  size_t length = nameLength < kLongestName ? nameLength : kLongestName;
  std::string folder(path, static_cast<size_t>(name - path));
  // Consecutive numbers from a varying start: two programs rarely meet, and
  // a short name still tries every candidate its length has.
  static uint64_t calls = 0;
  uint64_t start = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (reinterpret_cast<uintptr_t>(&length) << 7) ^ (++calls * 0x9e3779b97f4a7c15ull);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = Candidate(length, start + static_cast<uint64_t>(attempt));
    if (EqualsNoCase(candidate.c_str(), name)) continue;
    *temporary = folder + candidate;
    if (announce) announce(context, temporary->c_str(), true);
    if (FILE* stream = CreateNewFileStream(temporary->c_str())) return stream;
    if (announce) announce(context, temporary->c_str(), false);
    // Only a name that is taken calls for another; a folder that is not
    // there, or takes no file, refuses every name.
    if (!FileExists(temporary->c_str())) break;
  }
  temporary->clear();
  return nullptr;
}
