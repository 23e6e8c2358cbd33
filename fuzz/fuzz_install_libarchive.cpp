// Installing arbitrary bytes that begin as a .7z or a .rar does, so that
// they go through the libarchive reader, into a scratch Data Files folder:
// never a crash, a hang or a read past a buffer, nothing written beside the
// Data Files folder, and the mod records only files that are there.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/install_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs without either signature go to minizip: fuzz_install's ground.
  if (size < 6 || (memcmp(data, "7z\xBC\xAF\x27\x1C", 6) != 0 && memcmp(data, "Rar!\x1A\x07", 6) != 0)) return 0;
  FuzzInstall(data, size, "kelvane-fuzz-install-libarchive", "input.7z");
  return 0;
}
