// Which option the "Install Options" dialog checks as it opens.
#include "ui/options_dialog.h"

#include <gtest/gtest.h>

// A name counts through "Core" even inside a word (HARDCORE), a leading "00", or "Main" even in
// "Maine"; the single zero of "0 Extras" is not enough.
TEST(OptionsDialog, OnlyTheFirstIsCheckedAndOnlyWhenItIsTheCore) {
  const struct {
    const char* name;
    // Counted from 0; "00 Core" passes at 0 but not at 1.
    size_t position;
    bool checked;
  } cases[] = {
      {"00 Core", 0, true},          {"00 Textures", 0, true},  {"Core Files", 0, true},
      {"My HARDCORE Mod", 0, true},  {"Main Files", 0, true},
      {"01 Core Patch", 0, true},    {"00 Core", 1, false},     {"Alpha", 0, false},
      {"0 Core-less", 0, true},      {"0 Extras", 0, false},    {"Maine", 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedAtFirst(c.name, c.position), c.checked) << c.name;
}
