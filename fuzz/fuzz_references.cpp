// Reference extraction over arbitrary bytes: every name a pass cuts out is
// the run of name bytes before its '.' and at most four bytes from it, no
// longer than 255 bytes; every '.' followed by a wanted letter is visited;
// and the pass through a small sliding buffer cuts exactly the names the
// pass over the whole block cuts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "scan/reference_name.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"

namespace {

// The letters a plugin scan's extensions begin with.
const char kLetters[] = "ntbdwm";

// A '\1' stands for a skipped match.
void Collect(const unsigned char* bytes, size_t length, size_t dot, void* context) {
  char name[kPathCapacity];
  bool found = ExtractReferenceName(bytes, length, dot, name);
  if (found && strlen(name) >= kPathCapacity) __builtin_trap();
  static_cast<std::vector<std::string>*>(context)->push_back(found ? name : "\1");
}

// The name as the rules give it, with no limit on its length.
std::string Expected(const uint8_t* data, size_t dot, bool* fits) {
  size_t start = dot;
  while (start > 0 && IsNameByte(data[start - 1])) --start;
  size_t tail = 0;
  while (tail < 4 && data[dot + tail] != 0) ++tail;
  *fits = dot - start + tail < kPathCapacity;
  return std::string(reinterpret_cast<const char*>(data) + start, dot - start + tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the sliding buffer's size; the rest is the file.
  size_t bufferSize = kScanBufferKeep + 1 + data[0] % 97;
  const uint8_t* file = data + 1;
  size_t length = size - 1;
  if (length >= INT32_MAX) return 0;
  int32_t scanSize = static_cast<int32_t>(length) + 1;

  std::vector<std::string> whole;
  ScanJob inMemory;
  inMemory.bytes = file;
  inMemory.size = scanSize;
  ScanPositions(&inMemory, kLetters, Collect, &whole);

  size_t dots = 0;
  for (size_t p = 0; p + 4 <= length; ++p) {
    if (file[p] != '.' || !strchr(kLetters, file[p + 1] | 0x20)) continue;
    if (dots >= whole.size()) __builtin_trap();
    bool fits;
    std::string expected = Expected(file, p, &fits);
    if (fits ? whole[dots] != expected.c_str() : whole[dots] != "\1") __builtin_trap();
    ++dots;
  }
  if (dots != whole.size()) __builtin_trap();

  std::vector<std::string> pieces;
  FILE* stream = fmemopen(const_cast<uint8_t*>(file), length ? length : 1, "rb");
  if (!stream) return 0;
  std::vector<unsigned char> buffer(bufferSize);
  ScanJob streamed;
  streamed.size = scanSize;
  streamed.stream = stream;
  streamed.buffer = buffer.data();
  streamed.bufferSize = bufferSize;
  ScanPositions(&streamed, kLetters, Collect, &pieces);
  fclose(stream);
  if (pieces != whole) __builtin_trap();
  return 0;
}
