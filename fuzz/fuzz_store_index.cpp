// The store's index reader over arbitrary bytes: never a read past the
// data, and what it read writes to bytes that read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/store_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StoreIndex index;
  ParseStoreIndex(data, size, &index);
  std::string saved;
  SerializeStoreIndex(index, &saved);
  StoreIndex again;
  bool whole = ParseStoreIndex(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again);
  std::string resaved;
  SerializeStoreIndex(again, &resaved);
  if (!whole || resaved != saved) __builtin_trap();
  return 0;
}
