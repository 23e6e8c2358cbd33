// The size display's text for a mod's byte total, as the window and
// kelvactl both show it.
#pragma once

#include <cstddef>
#include <cstdint>

// "%d Bytes", "%.2f KB" or "%.2f MB", chosen and divided in double precision.
void FormatSizeText(uint32_t totalSize, char* out, size_t capacity);
