// The scan's pre-filter: one table of cases run through each of its paths
// (memchr, SSE2, AVX2) that this build and processor can run.
#include "scan/dot_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::string bytes;
  const char* letters;
  size_t from, to;
  std::vector<size_t> dots;
};

// `size` bytes of 'x' with a wanted '.' ("." then 'n') at each of `dots`,
// and two that are not: ".q" at 5 and ".." at 20.
std::string WithDots(size_t size, const std::vector<size_t>& dots) {
  std::string bytes(size, 'x');
  for (size_t p : dots) bytes.replace(p, 2, ".n");
  bytes.replace(5, 2, ".q");
  bytes.replace(20, 2, "..");
  return bytes;
}

std::string Times(const std::string& bytes, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += bytes;
  return all;
}

const std::string kMixed("Meshes\\a.nif.NIF.tga..n.q.\xce.\xeeN.Tx.t");
const std::string kEight("..a.b.c.d.e.f.g.h.i.j.A.H.I.\x80.\xe1");
// Wanted dots on either side of each 16- and 32-byte block edge, the
// first position and the last (whose letter is the last byte).
const std::vector<size_t> kEdgeDots = {0, 15, 31, 33, 47, 63, 96, 126, 128};

// Every case ends its range one byte before its end, or earlier: nothing
// may be read at or beyond to + 1.
const Case kCases[] = {
    {"both cases of a letter, never a byte that folds onto it", kMixed, "nt", 0, kMixed.size() - 1,
     {8, 12, 16, 21, 30, 33}},
    {"the same over several blocks", Times(kMixed, 3), "nt", 0, 3 * kMixed.size() - 1,
     {8, 12, 16, 21, 30, 33, 43, 47, 51, 56, 65, 68, 78, 82, 86, 91, 100, 103}},
    {"block edges", WithDots(130, kEdgeDots), "n", 0, 129, kEdgeDots},
    {"a range that starts and ends inside blocks", WithDots(130, kEdgeDots), "n", 16, 96, {31, 33, 47, 63}},
    {"eight letters", Times(kEight, 2), "abcdefgh", 0, 2 * kEight.size() - 1,
     {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 32, 34, 36, 38, 40, 42, 44, 46, 52, 54}},
    {"no letters", Times(kMixed, 2), "", 0, 2 * kMixed.size() - 1, {}},
    {"an empty range", kMixed, "nt", 8, 8, {}},
    {"nothing but dots, in a range one byte short of two blocks", std::string(63, '.') + "n", "n", 0, 63, {62}},
};

void Collect(const unsigned char* bytes, size_t length, size_t dot, void* context) {
  static_cast<std::vector<size_t>*>(context)->push_back(dot);
}

const char* PathName(DotFinderPath path) {
  switch (path) {
    case kDotPathMemchr:
      return "Memchr";
    case kDotPathSse2:
      return "Sse2";
    case kDotPathAvx2:
      return "Avx2";
  }
  return "Unknown";
}

class EachDotFinderPath : public ::testing::TestWithParam<DotFinderPath> {};

TEST_P(EachDotFinderPath, VisitsTheWantedDotsInOrder) {
  if (!DotFinderPathRuns(GetParam())) GTEST_SKIP() << PathName(GetParam()) << " does not run here";
  for (const Case& c : kCases) {
    DotFinder finder;
    PrepareDotFinder(&finder, c.letters);
    ASSERT_TRUE(UseDotFinderPath(&finder, GetParam()));
    // A block of exactly the case's size, so that a read past it shows
    // under AddressSanitizer.
    std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
    std::vector<size_t> found;
    VisitWantedDots(finder, bytes.data(), bytes.size(), c.from, c.to, Collect, &found);
    EXPECT_EQ(found, c.dots) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(DotFinder, EachDotFinderPath, ::testing::Values(kDotPathMemchr, kDotPathSse2, kDotPathAvx2),
                         [](const ::testing::TestParamInfo<DotFinderPath>& tested) { return PathName(tested.param); });

TEST(DotFinder, TakesTheWidestPathThatRuns) {
  DotFinder finder;
  PrepareDotFinder(&finder, "n");
  DotFinderPath widest = kDotPathMemchr;
  for (DotFinderPath path : {kDotPathSse2, kDotPathAvx2}) {
    if (DotFinderPathRuns(path)) widest = path;
  }
  EXPECT_EQ(finder.path, widest);
#if defined(__x86_64__)
  // Every x86-64 processor has SSE2.
  EXPECT_TRUE(DotFinderPathRuns(kDotPathSse2));
#endif
  for (DotFinderPath path : {kDotPathMemchr, kDotPathSse2, kDotPathAvx2}) {
    DotFinder other = finder;
    EXPECT_EQ(UseDotFinderPath(&other, path), DotFinderPathRuns(path)) << PathName(path);
    EXPECT_EQ(other.path, DotFinderPathRuns(path) ? path : finder.path) << PathName(path);
  }
}

}  // namespace
