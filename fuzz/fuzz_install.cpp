// Installing arbitrary bytes as an archive into a scratch Data Files
// folder: never a crash or a read past a buffer, nothing written beside the
// Data Files folder, and the mod records only files that are there.
#include <cstddef>
#include <cstdint>

#include "fuzz/install_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall(data, size, "kelvane-fuzz-install", "input.zip");
  return 0;
}
