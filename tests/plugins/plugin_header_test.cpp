// The TES3 header reader: the masters of a sound header, and a clear
// "unreadable" for every kind of damage, never a read past the bytes.
#include "plugins/plugin_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_game.h"
#include "scan/game_files.h"

namespace {

bool Parse(const std::string& bytes, PluginHeader* header) {
  // A copy of exactly the bytes, so that ASan sees any read beyond them.
  std::vector<unsigned char> exact(bytes.begin(), bytes.end());
  // An empty vector may give a null pointer here, together with a size of 0.
  return ParsePluginHeader(exact.data(), exact.size(), header);
}

std::string Tes3(const std::string& subrecords) { return Record("TES3", subrecords); }

TEST(PluginHeader, MastersComeInTheHeadersOrderWithTheirSizes) {
  std::string longName(251, 'n');
  longName += ".esm";  // 255 bytes, the longest name a path can hold
  PluginHeader header;
  // The three sizes test the width of DATA: 0x123456789 does not fit in 32 bits and would come
  // back as 0x23456789 if only the low half were read.
  ASSERT_TRUE(Parse(PluginBytes({{"Morrowind.esm", 79837557}, {"Tamriel_Data.esm", 0x123456789ULL}, {longName, 7}}),
                    &header));
  ASSERT_EQ(header.masters.size(), 3u);
  EXPECT_EQ(header.masters[0].name, "Morrowind.esm");
  EXPECT_EQ(header.masters[0].size, 79837557u);
  EXPECT_EQ(header.masters[1].size, 0x123456789ULL) << "DATA holds 64 bits";
  EXPECT_EQ(header.masters[2].name, longName);
  EXPECT_TRUE(header.masters[2].sized);

  // The same header is used again, so the three masters of the first parse must be gone after the
  // second.
  ASSERT_TRUE(Parse(PluginBytes(), &header));
  EXPECT_TRUE(header.masters.empty());
}

TEST(PluginHeader, OddButWholeHeadersAreRead) {
  std::string hedr = Subrecord("HEDR", HedrData());
  // The sized field tells whether a master got a size from its DATA. It is false both when DATA is
  // missing and when it is too short, as with the three bytes of "abc", and the master is kept
  // either way. The name ends at the first NUL: "A.esm", a NUL and "junk" make 10 bytes, of which
  // five are the name.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> masters;
    std::vector<bool> sized;
  } cases[] = {
      {"a MAST without DATA", Tes3(hedr + Subrecord("MAST", std::string("A.esm") + '\0')), {"A.esm"}, {false}},
      {"a name without its NUL", Tes3(hedr + Subrecord("MAST", "A.esm") + Subrecord("DATA", Le64Bytes(1))),
       {"A.esm"}, {true}},
      {"bytes after the NUL", Tes3(hedr + Subrecord("MAST", std::string("A.esm\0junk", 10))), {"A.esm"}, {false}},
      {"other sub-records between", Tes3(hedr + Subrecord("CNAM", "x") + Subrecord("MAST", "A.esm") +
                                         Subrecord("SNAM", "y") + Subrecord("DATA", Le64Bytes(3))),
       {"A.esm"}, {true}},
      {"a short DATA", Tes3(hedr + Subrecord("MAST", "A.esm") + Subrecord("DATA", "abc")), {"A.esm"}, {false}},
      {"the header alone, no record after it", Tes3(hedr), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginHeader header;
    ASSERT_TRUE(Parse(c.bytes, &header));
    // The counts must agree before the loop below uses one index for both lists, so this check has
    // to stop the test.
    ASSERT_EQ(header.masters.size(), c.masters.size());
    for (size_t i = 0; i < c.masters.size(); ++i) {
      EXPECT_EQ(header.masters[i].name, c.masters[i]);
      EXPECT_EQ(header.masters[i].sized, c.sized[i]);
    }
  }
}

TEST(PluginHeader, DamagedHeadersAreUnreadable) {
  std::string hedr = Subrecord("HEDR", HedrData());
  // The cuts below are counted from its layout: 16 bytes of record header, then 308 of HEDR with
  // its own 8-byte header. A cut at 10 falls in the first, one at 100 in the second, and one at 16
  // + 308 + 12 leaves four bytes of the master's name.
  std::string whole = PluginBytes({{"Morrowind.esm", 1}});
  std::string claimsMore = whole;
  // Byte 4 is the lowest of the length. The length of 346 (0x15a) becomes 511 (0x1ff), and with
  // the 16 bytes of header that passes the end of the 396-byte file.
  claimsMore[4] = static_cast<char>(0xff);  // the record's length, far beyond the file
  std::string subrecordRunsOver = Tes3(hedr + "MAST" + Le32Bytes(40) + "A.esm");
  // Read as a signed number this length is -16, and added to a 32-bit position it wraps round to a
  // smaller one. A check that only compares position plus length with the end could take it for a
  // fit.
  std::string negative = Tes3(hedr + "MAST" + Le32Bytes(0xfffffff0u) + "A.esm");
  const std::pair<const char*, std::string> cases[] = {
      {"nothing", ""},
      {"not a plugin", "PK\x03\x04 and more bytes of a zip archive"},
      {"cut inside the record header", whole.substr(0, 10)},
      {"cut inside HEDR", whole.substr(0, 100)},
      {"cut inside a MAST", whole.substr(0, 16 + 308 + 12)},
      {"a length beyond the file", claimsMore},
      {"a sub-record running past its record", subrecordRunsOver},
      {"a sub-record length with the top bit set", negative},
      {"no HEDR first", Tes3(Subrecord("MAST", "A.esm") + hedr)},
      {"a short HEDR", Tes3(Subrecord("HEDR", "short"))},
      {"an empty record", Tes3("")},
      {"half a sub-record header at the end", Tes3(hedr + "MAS")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    PluginHeader header;
    // An entry from before shows that a failed parse empties the list instead of leaving old
    // masters in it.
    header.masters.push_back(PluginMaster{"left over", 1, true});
    EXPECT_FALSE(Parse(c.second, &header));
    EXPECT_TRUE(header.masters.empty());
  }
}

TEST(PluginHeader, AFileIsReadNoFurtherThanItsHeader) {
  PluginGame game;
  // The 3 MiB after the plugin are no records at all, and the header must still be read as if they
  // were not there.
  std::string big = PluginBytes({{"Morrowind.esm", 5}}) + std::string(3 << 20, 'r');
  game.PutBytes("Big.esp", 1000, big);
  PluginHeader header;
  ASSERT_TRUE(ReadPluginHeader(game.Data("Big.esp").c_str(), &header));
  ASSERT_EQ(header.masters.size(), 1u);
  EXPECT_EQ(header.masters[0].size, 5u);

  // A header that claims more than the largest there can be is not read,
  // even when the file is that long.
  std::string huge = Record("TES3", Subrecord("HEDR", HedrData()) + std::string(kMaxHeaderRecord, 'h'));
  game.PutBytes("Huge.esp", 1000, huge);
  EXPECT_FALSE(ReadPluginHeader(game.Data("Huge.esp").c_str(), &header));
  // The first 200 bytes end inside HEDR, which runs up to byte 324, so the record is longer than
  // what the file holds.
  game.PutBytes("Cut.esp", 1000, big.substr(0, 200));
  EXPECT_FALSE(ReadPluginHeader(game.Data("Cut.esp").c_str(), &header));
  EXPECT_FALSE(ReadPluginHeader(game.Data("Absent.esp").c_str(), &header));
}

}  // namespace
