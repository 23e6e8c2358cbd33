// The conversion tables of the code pages names are kept in, as data.
#pragma once

#include <cstdint>

struct CodePageTable {
  unsigned codePage;     // 0 ends the list
  const uint16_t* upper; // the characters of bytes 0x80 to 0xFF
};

// Every code page with a table, ended by {0, nullptr}.
extern const CodePageTable kCodePageTables[];
