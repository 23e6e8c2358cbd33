// Morrowind.ini: what [Game Files] lists, and its rewrite, which changes
// the GameFile lines and not one other byte.
#include "plugins/morrowind_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/game_files_rewrite.h"

namespace {

using Names = std::vector<std::string>;

// Parses TEXT as the bytes of a whole Morrowind.ini. The length is passed along, so the text needs
// no NUL at its end and may be empty.
MorrowindIni Read(const std::string& text) {
  MorrowindIni ini;
  ReadMorrowindIni(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &ini);
  return ini;
}

// The entries as "N=name" with what they count as: "" active, "twice",
// "taken", "empty".
Names Listed(const std::string& text, bool* gaps = nullptr) {
  MorrowindIni ini = Read(text);
  Names out;
  for (const ListedPlugin& entry : ListPlugins(ini, gaps)) {
    // Indexed by the value of entry.as, so these strings must stay in the order of that
    // enumeration. An active entry adds nothing to its name.
    static const char* const kAs[] = {"", " twice", " taken", " empty"};
    out.push_back(std::to_string(entry.entry->number) + "=" + entry.entry->name + kAs[entry.as]);
  }
  return out;
}

// Parses TEXT and returns the whole new file with ACTIVE as its list, so a test can compare every
// byte.
std::string Rewrite(const std::string& text, const Names& active) { return RewriteGameFiles(Read(text), active); }

const char kGameIni[] =
    "[General]\r\n"
    "; Kept as the launcher wrote it\r\n"
    "SubtitlesOn=0\r\n"
    "\r\n"
    "[Game Files]\r\n"
    "GameFile0=Morrowind.esm\r\n"
    "GameFile1=Tribunal.esm\r\n"
    "\r\n"
    "[Archives]\r\n"
    "Archive 0=Tribunal.bsa\r\n";

TEST(MorrowindIni, TheListIsReadByNumberWhateverTheSpelling) {
  // Starts as the opposite of the expected answer, so the check below fails unless ListPlugins
  // sets it.
  bool gaps = true;
  EXPECT_EQ(Listed(kGameIni, &gaps), (Names{"0=Morrowind.esm", "1=Tribunal.esm"}));
  EXPECT_FALSE(gaps);
  // GameFile1 stands before GameFile0 here, and the result is still in the order of the numbers.
  // Of the lines that are no entries, one has no number, one has a letter for it and one has no
  // '='.
  EXPECT_EQ(Listed("[game files]\n  gamefile1 = B.esp  \ngamefile0\t=\tA.esm\r\n;GameFile2=C.esp\n"
                   "GameFile=D.esp\nGameFileX=E.esp\nGameFile3 F.esp\n[Other]\nGameFile2=G.esp\n"),
            (Names{"0=A.esm", "1=B.esp"}))
      << "case, blanks and line ends as the game takes them; comments, other keys and sections are no entries";
  EXPECT_EQ(Listed(" [ Game Files ] \r\nGameFile0=A.esm\r\n[Game Files]\r\nGameFile1=B.esp\r\n"),
            (Names{"0=A.esm"}))
      << "only the first section of the name counts, as Windows reads it";
  EXPECT_EQ(Listed("\xEF\xBB\xBF[Game Files]\nGameFile0=A.esm\n"), (Names{"0=A.esm"})) << "a byte-order mark";
  EXPECT_EQ(Listed("[General]\nGameFile0=A.esm\n"), Names{}) << "no section";
  EXPECT_EQ(Listed(""), Names{});
}

TEST(MorrowindIni, OddListsSayWhatEachEntryCountsAs) {
  bool gaps = false;
  // The entries are sorted but keep their own numbers. The unused 1, 3 and 4 are what makes the
  // gaps.
  EXPECT_EQ(Listed("[Game Files]\nGameFile2=C.esp\nGameFile0=A.esm\nGameFile5=D.esp\n", &gaps),
            (Names{"0=A.esm", "2=C.esp", "5=D.esp"}));
  EXPECT_TRUE(gaps);
  // The second GameFile1 is taken because its number is already in use. It does not count as a
  // first B.esp, so GameFile3 with the same name is active and not twice. Entries with one number
  // stay in the order of the file. A number too large for 32 bits is held as the largest,
  // 4294967295.
  EXPECT_EQ(Listed("[Game Files]\nGameFile0=A.esm\nGameFile1=a.ESM\nGameFile2=\nGameFile1=B.esp\n"
                   "GameFile3=B.esp\nGameFile99999999999=Z.esp\n",
                   &gaps),
            (Names{"0=A.esm", "1=a.ESM twice", "1=B.esp taken", "2= empty", "3=B.esp", "4294967295=Z.esp"}));
  EXPECT_TRUE(gaps);
}

TEST(MorrowindIni, TheRewriteChangesOnlyTheGameFileLines) {
  // The added entry goes straight after the last old one, before the blank line that closes the
  // section.
  EXPECT_EQ(Rewrite(kGameIni, {"Morrowind.esm", "Tribunal.esm", "Kel Lamps.esp"}),
            "[General]\r\n; Kept as the launcher wrote it\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\n"
            "GameFile0=Morrowind.esm\r\nGameFile1=Tribunal.esm\r\nGameFile2=Kel Lamps.esp\r\n\r\n"
            "[Archives]\r\nArchive 0=Tribunal.bsa\r\n");
  // The launcher's list already has numbers from 0 in this order, so writing it again must give
  // back the very same text.
  EXPECT_EQ(Rewrite(kGameIni, {"Morrowind.esm", "Tribunal.esm"}), kGameIni) << "the same list, the same bytes";

  // Each case holds the complete text before and after, so a changed byte outside the GameFile
  // lines fails it as surely as a wrong entry. The cases cover where the new lines go and which
  // line end they take when the section is full, bare, missing or at the very end of the file.
  struct Case {
    const char* what;
    std::string before;
    Names active;
    std::string after;
  } cases[] = {
      {"LF line ends stay LF", "[A]\nx=1\n[Game Files]\nGameFile0=A.esm\n", {"A.esm", "B.esp"},
       "[A]\nx=1\n[Game Files]\nGameFile0=A.esm\nGameFile1=B.esp\n"},
      {"the list takes the first GameFile line's place; other lines stay where they were",
       "[Game Files]\r\n; mine\r\nGameFile3=C.esp\r\nOther=1\r\nGameFile0=A.esm\r\n\r\n[Z]\r\n", {"A.esm"},
       "[Game Files]\r\n; mine\r\nGameFile0=A.esm\r\nOther=1\r\n\r\n[Z]\r\n"},
      {"a section with no entries gets them after its last line, before the blank ones",
       "[Game Files]\r\n; none yet\r\n\r\n[Z]\r\n", {"A.esm"},
       "[Game Files]\r\n; none yet\r\nGameFile0=A.esm\r\n\r\n[Z]\r\n"},
      {"no section: it is added at the end", "[General]\r\nx=1", {"A.esm"},
       "[General]\r\nx=1\r\n[Game Files]\r\nGameFile0=A.esm\r\n"},
      {"an empty file", "", {"A.esm"}, "[Game Files]\r\nGameFile0=A.esm\r\n"},
      {"a last line without a line end keeps having none", "[Game Files]\r\nGameFile0=A.esm", {"A.esm", "B.esp"},
       "[Game Files]\r\nGameFile0=A.esm\r\nGameFile1=B.esp"},
      {"a header at the very end", "[x]\n[Game Files]", {"A.esm"}, "[x]\n[Game Files]\nGameFile0=A.esm"},
      {"an empty list leaves the section", "[Game Files]\r\nGameFile0=A.esm\r\n[Z]\r\n", {},
       "[Game Files]\r\n[Z]\r\n"},
      {"a later section of the name is left alone",
       "[Game Files]\r\nGameFile0=A.esm\r\n[Game Files]\r\nGameFile0=X.esp\r\n", {"B.esm"},
       "[Game Files]\r\nGameFile0=B.esm\r\n[Game Files]\r\nGameFile0=X.esp\r\n"},
      {"mixed line ends: the new lines take those of the lines they replace",
       "[A]\nx=1\r\n[Game Files]\nGameFile0=A.esm\n", {"A.esm", "B.esp"},
       "[A]\nx=1\r\n[Game Files]\nGameFile0=A.esm\nGameFile1=B.esp\n"},
  };
  // Each rewritten text is checked twice, byte for byte and then by parsing it again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string after = Rewrite(c.before, c.active);
    EXPECT_EQ(after, c.after);
    Names listed;
    // Numbers follow the place in the list, whatever numbers the old entries had: A.esm and B.esp
    // read back as "0=A.esm" and "1=B.esp". Listed would add a word to an entry that is not
    // active, so a repeated or empty one in the new text fails here too.
    for (size_t i = 0; i < c.active.size(); ++i) listed.push_back(std::to_string(i) + "=" + c.active[i]);
    EXPECT_EQ(Listed(after), listed) << "the list reads back as written";
  }
}

}  // namespace
