// The size display's text.
#include "app/size_text.h"

#include <cstdio>

void FormatSizeText(uint32_t totalSize, char* out, size_t capacity) {
  double value = static_cast<double>(totalSize);
  if (value < 102400.0) {
    // The value is below 102400 here, so it fits an int.
    snprintf(out, capacity, "%d Bytes", static_cast<int>(totalSize));
  } else if (value < 10485760.0) {
    snprintf(out, capacity, "%.2f KB", value / 1024.0);
  } else {
    snprintf(out, capacity, "%.2f MB", value / 1048576.0);
  }
}
