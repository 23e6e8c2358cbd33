// Tests of the scan pass: a file read in pieces and a read error midway.
#include "scan/scan_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "scan/game_files.h"
#include "scan/reference_name.h"
#include "support/scratch_folder.h"

namespace {

void CollectName(const unsigned char* bytes, size_t length, size_t dot, void* context) {
  char name[kPathCapacity];
  bool found = ExtractReferenceName(bytes, length, dot, name);
  static_cast<std::vector<std::string>*>(context)->push_back(found ? name : "(skipped)");
}

// Bytes with many names of every length up to past the buffer's, runs of
// dots and binary: what the pass over a file read in pieces must cut
// exactly as the pass over the whole block does, and find every '.' that a
// wanted letter follows.
std::string Mixed(size_t size) {
  std::string bytes;
  unsigned state = 11;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  static const char* const kEnds[] = {".wav", ".MP3", ".nif", ".Tga", ".bmp", ".dds", ".kf", ".txt", ". w"};
  while (bytes.size() < size) {
    switch (next() % 5) {
      case 0:
        bytes += std::string(1 + next() % 300, static_cast<char>(next() % 256));
        break;
      case 1:
        bytes += std::string(next() % 3, '\0') + std::string(next() % 300, static_cast<char>('a' + next() % 26)) +
                 kEnds[next() % 9];
        break;
      case 2:
        bytes += std::string(next() % 20, '.');
        break;
      case 3:
        bytes += std::string(next() % 260, 'n') + "/" + std::string(next() % 10, 'x') + kEnds[next() % 9];
        break;
      default:
        // Name bytes with no stop byte for thousands of bytes: every match
        // in it is too long, wherever a piece of the file begins.
        for (unsigned i = 2000 + next() % 4000; i > 0; --i) bytes += "ab.wavQ.Nif"[i % 11];
    }
  }
  return bytes;
}

TEST(ScanPass, PiecesCutTheSameNamesAsTheWholeBlock) {
  ResetAppState();
  ScratchFolder scratch;
  const std::string bytes = Mixed(2 * 1024 * 1024);
  ASSERT_TRUE(WriteTestFile(scratch.At("mixed.esp"), bytes));
  int32_t size = static_cast<int32_t>(bytes.size() + 1);

  std::vector<std::string> whole;
  ScanJob inMemory;
  inMemory.bytes = reinterpret_cast<const unsigned char*>(bytes.data());
  inMemory.size = size;
  ScanPositions(&inMemory, "ntbdwm", CollectName, &whole);
  EXPECT_EQ(LoadPercent(inMemory.progress), ScanPercent(size - 5, size));

  size_t wanted = 0;
  for (size_t p = 0; p + 4 <= bytes.size(); ++p) {
    wanted += bytes[p] == '.' && strchr("ntbdwm", bytes[p + 1] | 0x20) != nullptr;
  }
  EXPECT_EQ(whole.size(), wanted);

  ScanJob job;
  ASSERT_TRUE(OpenScanFile(scratch.At("mixed.esp").c_str(), &job));
  EXPECT_EQ(job.size, size);
  std::vector<std::string> pieces;
  ScanPositions(&job, "ntbdwm", CollectName, &pieces);
  CloseScanFile(&job);
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(LoadPercent(job.progress), ScanPercent(size - 5, size));
  ResetAppState();
}

TEST(ScanPass, ReadErrorMidwayFailsThePass) {
  ResetAppState();
  ScratchFolder scratch;
  const std::string bytes = Mixed(1024 * 1024);
  ASSERT_TRUE(WriteTestFile(scratch.At("mixed.esp"), bytes));
  ScanJob job;
  std::vector<std::string> whole, part;
  ASSERT_TRUE(OpenScanFile(scratch.At("mixed.esp").c_str(), &job));
  EXPECT_TRUE(ScanPositions(&job, "ntbdwm", CollectName, &whole));
  CloseScanFile(&job);
  SetPercent(job.progress, 0);
  ASSERT_TRUE(OpenScanFile(scratch.At("mixed.esp").c_str(), &job));
  {
    FailingScanReads failing(300 * 1024);
    EXPECT_FALSE(ScanPositions(&job, "ntbdwm", CollectName, &part));
  }
  CloseScanFile(&job);
  ASSERT_LT(part.size(), whole.size());
  EXPECT_EQ(part, std::vector<std::string>(whole.begin(), whole.begin() + static_cast<long>(part.size())));
  EXPECT_LT(LoadPercent(job.progress), 50);
  ResetAppState();
}

}  // namespace
