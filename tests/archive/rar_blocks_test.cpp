// Following a RAR's blocks by their declared sizes: a whole archive ends at
// its end block, a cut one does not, and no declared size, however large,
// makes the walk wrap around or stand still.
#include "archive/rar_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/rar_builder.h"
#include "support/scratch_folder.h"

namespace {

std::string Little(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// A RAR 4 file header without a name whose data size is `packed` (the
// large-file flag carries its high half); the CRCs are not checked here.
std::string Rar4FileHeader(uint64_t packed) {
  std::string header = Little(0, 2) + "\x74" + Little(0x8100, 2) + Little(40, 2) + Little(packed & 0xFFFFFFFF, 4);
  header += std::string(21, '\0');  // unpacked size, host, CRC, time, version, method, name size, attributes
  return header + Little(packed >> 32, 4) + Little(0, 4);
}

TEST(RarBlocks, AWholeArchiveEndsAtItsEndBlockAndACutOneDoesNot) {
  ScratchFolder scratch;
  std::string path = scratch.At("a.rar");
  for (RarVersion version : {kRar4, kRar5}) {
    RarPlan plan;
    plan.version = version;
    plan.entries = {{"Meshes\\a.nif", std::string(100, 'a')}};
    std::string whole = BuildRar(plan);
    const struct {
      std::string bytes;
      bool whole;
    } cases[] = {
        {whole, true},
        {whole + "trailing bytes after the end block", true},
        {whole.substr(0, whole.size() - 1), false},    // inside the end block
        {whole.substr(0, whole.size() - 60), false},   // inside the data
        {whole.substr(0, version == kRar4 ? 25 : 20), false},  // inside a header
    };
    for (const auto& c : cases) {
      ASSERT_TRUE(WriteTestFile(path, c.bytes));
      EXPECT_EQ(RarBlocksEndWhole(path.c_str()), c.whole) << (version == kRar4 ? "RAR 4, " : "RAR 5, ") << c.bytes.size();
    }
    plan.volume = true;
    ASSERT_TRUE(WriteTestFile(path, BuildRar(plan)));
    EXPECT_TRUE(IsRarVolume(path.c_str()));
    plan.volume = false;
    ASSERT_TRUE(WriteTestFile(path, BuildRar(plan)));
    EXPECT_FALSE(IsRarVolume(path.c_str()));
  }
  // A data size that would bring the walk back to where it stands.
  RarPlan empty;
  std::string start = BuildRar(empty).substr(0, 7 + 13);
  ASSERT_TRUE(WriteTestFile(path, start + Rar4FileHeader(0 - uint64_t{40}) + std::string(64, 'x')));
  EXPECT_FALSE(RarBlocksEndWhole(path.c_str()));
}

}  // namespace
