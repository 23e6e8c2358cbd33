// Installing from archives built byte by byte: what is placed and recorded,
// and that hostile or damaged entries never write anything outside the Data
// Files folder or anything that was not read in full.
#include "archive/install_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/remove.h"
#include "archive/rar_builder.h"
#include "archive/zip_builder.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "support/data_files_fixture.h"
#include "support/job_watch.h"

namespace {

using Names = std::vector<std::string>;

// The percent the last Install left.
int lastPercent = -1;

// Runs the worker on this thread, as RunBackgroundJob does when no thread
// can be started.
InstallReport Install(DataFilesFixture& game, const std::string& zipBytes, const char* modName = "Mod") {
  // The job holds only a pointer to the path, so this string has to live until the worker returns.
  std::string zip = game.WriteOutside("mod.zip", zipBytes);
  // The worker records into the registry's current entry, so the mod has to be added before it
  // runs. InstallArchive is called without this step in other tests, which is why those can check
  // that no mod was added.
  EXPECT_TRUE(app.settings.registry.AddMod(modName));
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = zip.c_str();
  InstallArchiveWorker(&job);
  EXPECT_TRUE(IsDone(job.progress));
  lastPercent = LoadPercent(job.progress);
  return job.report;
}

// Keeps the report's order and drops the reasons, so callers that compare the result check the
// order of the skips too.
Names SkippedNames(const InstallReport& report) {
  Names names;
  for (const InstallSkip& skip : report.skipped) names.push_back(skip.name);
  return names;
}

TEST(InstallZip, PlacesAndRecordsAssetEntries) {
  DataFilesFixture game;
  // Mixes both separators, a Data Files prefix, a folder entry and an empty file. The empty file
  // must be recorded like the others, while the folder and the readme leave no record and no file.
  Install(game, BuildZip({
                    {"Data Files/Meshes/x/a.nif", "mesh"},
                    {"Textures\\t.dds", "texture", 0},
                    {"readme.txt", "not an asset"},
                    {"Meshes/", ""},
                    {"Sound/empty.wav", "", 0},
                    {"plugin.esp", std::string(70000, 'p'), 8, false, true},
                }));
  // The record keeps the archive's order and uses backslashes, whereas the listing of the disk
  // below is sorted and uses forward slashes. The two lists therefore differ in order even though
  // they name the same four files.
  EXPECT_EQ(RecordedFiles(), (Names{"Meshes\\x\\a.nif", "Textures\\t.dds", "Sound\\empty.wav", "plugin.esp"}));
  EXPECT_EQ(FilesBelow(game.Data("")),
            (Names{"Meshes/x/a.nif", "Sound/empty.wav", "Textures/t.dds", "plugin.esp"}));
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.Data("Meshes/x/a.nif"), &bytes));
  EXPECT_EQ(bytes, "mesh");
  ASSERT_TRUE(ReadTestFile(game.Data("plugin.esp"), &bytes));
  EXPECT_EQ(bytes, std::string(70000, 'p'));
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 4u + 7u + 0u + 70000u);
  // The readme's bytes are not part of the total, or the percent would stop short of 100.
  EXPECT_EQ(lastPercent, 100);
}

TEST(InstallZip, HostileNamesNeverReachOutsideDataFiles) {
  DataFilesFixture game;
  // "Meshes/" is 7 bytes and ".nif" is 4, so 245 letters give 256 and 244 give 255, one on each
  // side of the limit for names.
  std::string longName = "Meshes/" + std::string(245, 'n') + ".nif";  // 256 bytes
  ASSERT_EQ(longName.size(), 256u);
  std::string longest = "Meshes/" + std::string(244, 'n') + ".nif";  // 255 bytes: fits the buffer
  // This is the file that "../outside.esp" would reach from game/Data Files. An entry that got out
  // would overwrite it, which the check of its content near the end would show.
  game.WriteOutside("game/outside.esp", "keep me");
  InstallReport report = Install(game, BuildZip({
                    {"../outside.esp", "evil"},
                    {"Meshes/../../outside.esp", "evil"},
                    {"Data Files/../outside.esp", "evil"},
                    {"Data Files\\..\\outside.esp", "evil"},
                    {"/tmp/abs.esp", "evil"},
                    {"\\abs.esp", "evil"},
                    {"C:abs.esp", "evil"},
                    {"C:/abs.esp", "evil"},
                    {"Meshes/AUX.nif", "device"},
                    {"Meshes./x.nif", "cut short"},
                    {longName, "long"},
                    {longest, "longest"},
                    {"Meshes\\dup.nif", "first"},
                    {"Meshes\\dup.nif", "second"},
                    {"MESHES/DUP.NIF", "third"},
                    {"Meshes/ok.nif", "fine"},
                }));
  // A second entry for a file the archive named already, in any case or
  // with either separator, is left out: the file placed first stays.
  EXPECT_EQ(RecordedFiles(), (Names{"Meshes\\dup.nif", "Meshes\\ok.nif"}));
  // Every other entry is said as skipped, with its reason: those leading
  // out by '..' or a root, those Windows would put elsewhere (on every
  // system alike), the name of 256 bytes (shown by its two ends), and the
  // 255-byte name, which is accepted but whose path does not fit 255
  // bytes. Those found by the first look at the archive come first.
  const char* outside = "its name leads outside the Data Files folder";
  // Windows treats AUX as a device even with an extension, drops the dot at the end of a folder
  // name such as "Meshes.", and reads "C:abs.esp" as relative to a drive's current folder.
  const char* elsewhere = "its name is one Windows keeps for a device or does not take as written";
  // The long name is shown as its first 120 bytes, three dots and its last 120, which start at
  // byte 136 of 256: 243 characters in all.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"../outside.esp", outside},
      {"Meshes/../../outside.esp", outside},
      {"Data Files/../outside.esp", outside},
      {"Data Files\\..\\outside.esp", outside},
      {"/tmp/abs.esp", outside},
      {"\\abs.esp", outside},
      {"C:abs.esp", elsewhere},
      {"C:/abs.esp", elsewhere},
      {"Meshes/AUX.nif", elsewhere},
      {"Meshes./x.nif", elsewhere},
      {longName.substr(0, 120) + "..." + longName.substr(256 - 120), "its name is longer than 255 bytes"},
      {longest, "its path under Data Files is longer than 255 bytes"},
      {"Meshes\\dup.nif", "an earlier entry of the archive names the same file"},
      {"MESHES/DUP.NIF", "an earlier entry of the archive names the same file"},
  };
  // Pairs each name with its reason, so one comparison covers names, reasons, order and count.
  std::vector<std::pair<std::string, std::string>> said;
  for (const InstallSkip& skip : report.skipped) said.emplace_back(skip.name, skip.reason);
  EXPECT_EQ(said, expected);
  // Lists the whole scratch folder rather than Data Files alone, so a file written beside the game
  // folder or next to it would show up too.
  EXPECT_EQ(FilesBelow(game.scratch.Path()),
            (Names{"game/Data Files/Meshes/dup.nif", "game/Data Files/Meshes/ok.nif", "game/outside.esp", "mod.zip"}));
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.scratch.At("game/outside.esp"), &bytes));
  EXPECT_EQ(bytes, "keep me");
  ASSERT_TRUE(ReadTestFile(game.Data("Meshes/dup.nif"), &bytes));
  EXPECT_EQ(bytes, "first");
  // "first" is 5 bytes and "fine" is 4; the bytes of entries left out are not added to the mod's
  // size.
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 5u + 4u);
}

// One file named twice by the archive, in another case or with the other
// separator: the second entry is left out and said, whatever the answer to
// a question it would have raised, and the mod's own first copy stays.
TEST(InstallZip, AFileTheArchiveNamesTwiceIsInstalledOnce) {
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"Textures/t.dds", "textures\\T.DDS"},
      {"textures\\T.DDS", "Textures/t.dds"},
      {"Data Files/Textures/t.dds", "TEXTURES/T.dds"},
  };
  for (const auto& c : cases) {
    DataFilesFixture game;
    // Answers "replace" if asked, so a question raised for the second entry would put its content
    // in place of the first and fail the checks below.
    KeepOrReplaceAnswer prompt(1);
    InstallReport report = Install(game, BuildZip({{c.first, "first"}, {c.second, "second"}}));
    EXPECT_EQ(prompt.asked, 0) << c.second;
    EXPECT_EQ(RecordedFiles().size(), 1u) << c.second;
    ASSERT_EQ(SkippedNames(report), Names{c.second});
    EXPECT_EQ(report.skipped[0].reason, "an earlier entry of the archive names the same file");
    // The name is taken from the disk because its spelling differs from case to case. The size is
    // asserted first, since the next read uses element 0.
    Names placed = FilesBelow(game.Data(""));
    ASSERT_EQ(placed.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(ReadTestFile(game.Data(placed[0]), &bytes));
    EXPECT_EQ(bytes, "first");
    EXPECT_EQ(app.settings.registry.Current()->totalSize, 5u);
  }
}

// A name flagged UTF-8 (bit 11) is kept in the ANSI code page, which is
// 1252 for these tests; on Linux it is UTF-8 again on the disk. A name
// without the flag keeps its bytes.
TEST(InstallZip, Utf8NamesAreKeptInTheCodePageAndOthersAsTheirBytes) {
  // The expected bytes hold for code page 1252 only; under another one the same names would
  // convert differently or not at all.
  if (NameCodePage() != 1252) GTEST_SKIP() << "names are in code page " << NameCodePage();
  DataFilesFixture game;
  std::string accents;
  // Each é takes two bytes in UTF-8 and one in code page 1252. The longer name is 7 + 180 + 1 +
  // 180 + 4 = 372 bytes as stored and 7 + 90 + 1 + 90 + 4 = 192 once converted, so it is accepted
  // only if the limit of 255 is applied after the conversion.
  for (int i = 0; i < 90; ++i) accents += "\xc3\xa9";
  // The literal is split before "e.dds" because a hex escape takes in every hex digit that
  // follows, and the e would become part of it.
  ZipEntryPlan creme{"Textures/cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e.dds", "creme"};
  ZipEntryPlan cyrillic{"Textures/\xd0\x9a\xd0\xbe\xd1\x82.dds", "cat"};
  ZipEntryPlan longer{"Meshes/" + accents + "/" + accents + ".nif", "372 bytes of UTF-8, 192 in the code page"};
  ZipEntryPlan raw{"Textures/caf\xe9.dds", "bytes as they are"};
  // Goes through pointers so that the flag is set on the plans themselves and not on copies. The
  // raw name stays unflagged, and its single byte \xe9 has to arrive unchanged.
  for (ZipEntryPlan* flagged : {&creme, &cyrillic, &longer}) flagged->utf8Name = true;
  InstallReport report = Install(game, BuildZip({creme, cyrillic, longer, raw}));
  const std::string accentsKept(90, '\xe9');
  const Names kept = {"Textures\\cr\xe8me br\xfbl\xe9" "e.dds", "Meshes\\" + accentsKept + "\\" + accentsKept + ".nif",
                      "Textures\\caf\xe9.dds"};
  EXPECT_EQ(RecordedFiles(), kept);
  // FileExists is given the name as recorded, in the code page and with backslashes, while
  // TestPathExists below is given the UTF-8 name found on a Linux disk.
  for (const std::string& name : kept) EXPECT_TRUE(FileExists((game.dataFolder + name).c_str())) << name;
#ifndef _WIN32
  EXPECT_TRUE(TestPathExists(game.Data("Textures/cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e.dds")));
  EXPECT_TRUE(TestPathExists(game.Data("Textures/caf\xc3\xa9.dds")));
#endif
  // Each letter that cannot be held becomes one question mark: three letters give three marks,
  // though they take six bytes in UTF-8.
  ASSERT_EQ(SkippedNames(report), Names{"Textures/???.dds"});
  EXPECT_EQ(report.skipped[0].reason, "its name has a character that the ANSI code page (1252) cannot hold");
}

TEST(InstallZip, EntriesThatCannotBeReadInFullAreNeitherPlacedNorRecorded) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of a mesh\n";
  ZipEntryPlan wrongCrc{"Meshes/crc.nif", text, 0};
  // The two wrong checksums differ from the right one in the lowest and in the highest bit, one on
  // a stored entry and one on a deflated one, so a comparison of only part of the value would miss
  // one of them.
  wrongCrc.crcChange = 1;
  ZipEntryPlan wrongCrcDeflated{"Meshes/crc8.nif", text};
  wrongCrcDeflated.crcChange = 0x80000000u;
  ZipEntryPlan damaged{"Meshes/damaged.nif", text};
  damaged.damageData = true;
  ZipEntryPlan encrypted{"Meshes/secret.nif", text, 0};
  encrypted.encrypted = true;
  ZipEntryPlan unknownMethod{"Meshes/lzma.nif", text, 14};
  ZipEntryPlan tooLong{"Meshes/short.nif", text, 0};
  // Claims ten bytes more than the entry holds, so reading reaches the end of the data too early.
  tooLong.declaredSize = static_cast<int64_t>(text.size()) + 10;
  ZipEntryPlan hugeClaim{"Meshes/huge.nif", text};
  // Claims 4,294,967,280 bytes, 16 short of 4 GB, for a text far smaller than that. The claim must
  // not be believed before the data has been read.
  hugeClaim.declaredSize = 0xFFFFFFF0;
  ZipEntryPlan badEmpty{"Meshes/empty.nif", "", 0};
  // The checksum of no data is 0, so this entry is wrong although there is nothing to unpack. It
  // guards against treating an empty file as read without comparing its checksum.
  badEmpty.crcChange = 7;

  // Each bad entry stands between two good ones, which shows that it neither undoes the file
  // before it nor stops the one after it.
  for (const ZipEntryPlan& bad : {wrongCrc, wrongCrcDeflated, damaged, encrypted, unknownMethod, tooLong, hugeClaim,
                                  badEmpty}) {
    DataFilesFixture game;
    // A file of the same name from elsewhere stays as it was.
    WriteTestFile(game.Data(bad.name), "already here");
    InstallReport report =
        Install(game, BuildZip({{"Meshes/before.nif", "before"}, bad, {"Meshes/after.nif", "after", 0}}));
    EXPECT_EQ(RecordedFiles(), (Names{"Meshes\\before.nif", "Meshes\\after.nif"})) << bad.name;
    EXPECT_EQ(SkippedNames(report), Names{bad.name});
    // The reasons differ between the kinds of damage, so only their presence is checked here.
    EXPECT_FALSE(report.skipped[0].reason.empty());
    EXPECT_EQ(report.installed, 2) << bad.name;
    EXPECT_FALSE(InstallKeepsNoMod(report));
    // "before" is 6 bytes and "after" is 5; nothing of the bad entry is counted, whatever size it
    // declares.
    EXPECT_EQ(app.settings.registry.Current()->totalSize, 11u) << bad.name;
    std::string bytes;
    ASSERT_TRUE(ReadTestFile(game.Data(bad.name), &bytes));
    EXPECT_EQ(bytes, "already here") << bad.name;
    EXPECT_TRUE(TestPathExists(game.Data("Meshes/after.nif"))) << bad.name;
  }
}

TEST(InstallZip, ArchivesThatCannotBeReadAddNoMod) {
  std::string good = BuildZip({{"Meshes/a.nif", std::string(5000, 'a')}, {"Meshes/b.nif", "b"}});
  // A central directory whose first entry lacks its signature.
  std::string badList = good;
  // Searching from the end finds the last entry of the central directory, and the assertion proves
  // that there is one. The search from the start then moves to the first entry, whose signature is
  // spoiled in its third byte.
  size_t central = badList.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  central = badList.find(std::string("PK\x01\x02", 4));
  badList[central + 2] = 9;
  // Cutting 30 bytes goes past the record that closes a zip, 22 bytes when it has no comment, and
  // into the central directory. Half the archive lacks the directory's end as well, and the empty
  // string stands for a file of no bytes.
  for (const std::string& bytes : {std::string("this is not a zip file"), std::string(), good.substr(0, good.size() - 30),
                                   good.substr(0, good.size() / 2), badList}) {
    DataFilesFixture game;
    std::string zip = game.WriteOutside("Bad.zip", bytes);
    InstallReport report;
    EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Bad", &report), kInstallUnreadable);
    EXPECT_EQ(app.settings.registry.count, 0);
    EXPECT_EQ(FilesBelow(game.Data("")), Names{});
  }
  DataFilesFixture game;
  InstallReport report;
  // A path with no file behind it ends in the same outcome as a file that is not an archive, and
  // adds no mod either.
  EXPECT_EQ(InstallArchive(AppWorkspace(), game.scratch.At("no such.zip").c_str(), "Missing", &report), kInstallUnreadable);
  EXPECT_EQ(app.settings.registry.count, 0);
}

TEST(InstallZip, AModOfWhichNothingCouldBeInstalledIsNotKept) {
  ZipEntryPlan encrypted{"Meshes/secret.nif", "bytes", 0};
  encrypted.encrypted = true;
  DataFilesFixture game;
  // A folder stands where the file would go.
  std::filesystem::create_directories(game.Data("Meshes/blocked.nif"));
  // One file is protected, one cannot be written and the readme is not for the game. Since the
  // failures have different causes, the outcome is "nothing installed" and not "protected".
  std::string zip = game.WriteOutside("Locked.zip", BuildZip({encrypted, {"Meshes/blocked.nif", "x"}, {"readme.txt", "r"}}));
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Locked", &report), kInstallNothingInstalled);
  // The readme is missing from the skips because a file that is not for the game is passed over
  // without a word.
  EXPECT_EQ(SkippedNames(report), (Names{"Meshes/secret.nif", "Meshes/blocked.nif"}));
  EXPECT_EQ(report.skipped[1].reason, "it could not be written");
  EXPECT_EQ(app.settings.registry.count, 0);
}

// An archive whose files to install are all protected by a password, or
// whose list is, adds no mod and says so; a protected entry among others is
// left out with that reason.
TEST(InstallArchive, APasswordIsSaid) {
  ZipEntryPlan secret{"Meshes/secret.nif", "bytes", 0};
  secret.encrypted = true;
  ZipEntryPlan secretPlugin{"Secret.esp", "plugin", 0};
  secretPlugin.encrypted = true;
  RarEntryPlan secretRar{"Meshes\\secret.nif", "bytes"};
  secretRar.encrypted = true;
  // A plan left at its default version builds a RAR 4, so only the RAR 5 plans set one.
  RarPlan rar4List, rar5List, rar4Entries;
  rar4List.encryptedList = true;
  rar4List.entries = {{"Meshes\\a.nif", "a"}};
  // Copied after the entries and the protected list are set, so that the two archives differ in
  // their version alone.
  rar5List = rar4List;
  rar5List.version = kRar5;
  // The readable readme must not turn the outcome into another one, as only files for the game
  // count towards "all protected".
  rar4Entries.entries = {secretRar, {"readme.txt", "plain"}};
  const struct {
    const char* what;
    std::string bytes;
    const char* file;
  } whole[] = {
      {"a zip of protected files and a plain readme", BuildZip({secret, secretPlugin, {"readme.txt", "r"}}),
       "Secret.zip"},
      {"a RAR 4 whose list is protected", BuildRar(rar4List), "List4.rar"},
      {"a RAR 5 whose list is protected", BuildRar(rar5List), "List5.rar"},
      {"a RAR 4 of a protected file", BuildRar(rar4Entries), "Entries4.rar"},
  };
  for (const auto& c : whole) {
    DataFilesFixture game;
    std::string path = game.WriteOutside(c.file, c.bytes);
    InstallReport report;
    EXPECT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "Secret", &report), kInstallProtected) << c.what;
    EXPECT_TRUE(report.passwordProtected) << c.what;
    EXPECT_EQ(app.settings.registry.count, 0) << c.what;
    EXPECT_EQ(FilesBelow(game.Data("")), Names{}) << c.what;
  }
  DataFilesFixture game;
  // With one readable file the outcome is "done", and the password appears only as the reason of
  // the entry left out.
  std::string zip = game.WriteOutside("Part.zip", BuildZip({secret, {"Meshes/plain.nif", "plain"}}));
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Part", &report), kInstallDone);
  EXPECT_EQ(RecordedFiles(), Names{"Meshes\\plain.nif"});
  ASSERT_EQ(SkippedNames(report), Names{"Meshes/secret.nif"});
  EXPECT_EQ(report.skipped[0].reason, "it is protected by a password");
}

// An archive with no file for the game, in any format, adds no mod: empty,
// or holding only documents and folders, or only files the base game has.
TEST(InstallArchive, AnArchiveWithNoFileToInstallAddsNoMod) {
  // 7-Zip's signature header announcing no further header.
  const std::string empty7z = std::string("7z\xbc\xaf\x27\x1c\x00\x04\x8d\x9b\xd5\x0f", 12) + std::string(20, '\0');
  RarPlan emptyRar4, emptyRar5, readmeRar;
  emptyRar5.version = kRar5;
  readmeRar.version = kRar5;
  // The first entry is a folder, so this archive has entries but no file for the game.
  readmeRar.entries = {{"Docs", "", true}, {"Docs\\readme.txt", "read me"}};
  const struct {
    const char* what;
    std::string bytes;
    const char* file;
  } cases[] = {
      {"an empty zip", BuildZip({}), "Empty.zip"},
      {"a zip of a readme and a folder", BuildZip({{"readme.txt", "r"}, {"Meshes/", ""}}), "Text.zip"},
      {"a zip of a base game sound", BuildZip({{"Sound/Fx/a.wav", "s"}}), "Sound.zip"},
      {"an empty 7z", empty7z, "Empty.7z"},
      {"an empty RAR 4", BuildRar(emptyRar4), "Empty.rar"},
      {"an empty RAR 5", BuildRar(emptyRar5), "Empty5.rar"},
      {"a RAR of a readme", BuildRar(readmeRar), "Readme.rar"},
  };
  for (const auto& c : cases) {
    DataFilesFixture game;
    // Every case starts with the base game's entry, so the count must stay at 1 and not 0. The
    // sound is only recorded and never written, which is why the Data Files folder is expected to
    // be empty. Without that record the archive with the sound would have a file to install.
    ASSERT_TRUE(app.settings.registry.AddMod("Morrowind"));
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Sound\\Fx\\a.wav"));
    std::string path = game.WriteOutside(c.file, c.bytes);
    InstallReport report;
    EXPECT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "New", &report), kInstallNoFiles) << c.what;
    // Files that the base game has are left out silently, like documents, and are not reported as
    // skips.
    EXPECT_TRUE(report.skipped.empty()) << c.what;
    EXPECT_EQ(app.settings.registry.count, 1) << c.what;
    EXPECT_EQ(FilesBelow(game.Data("")), Names{}) << c.what;
  }
}

TEST(InstallZip, ProgressCountsAcceptedBytesAgainstAllAssetBytes) {
  DataFilesFixture game;
  ASSERT_TRUE(app.settings.registry.AddMod("Morrowind"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Sound\\Fx\\a.wav"));
  // The total is 300 + 100 = 400 bytes for the game, and the 5000 bytes of notes are not in it.
  // The base game's sound is in the total but not accepted, so the job ends at 100 of 400, or 25
  // percent.
  Install(game, BuildZip({{"Sound\\Fx\\a.wav", std::string(300, 's')},
                          {"Meshes/m.nif", std::string(100, 'm')},
                          {"notes.txt", std::string(5000, 't')}}));
  EXPECT_EQ(RecordedFiles(), Names{"Meshes\\m.nif"});
  EXPECT_EQ(lastPercent, 25);
  EXPECT_FALSE(TestPathExists(game.Data("Sound/Fx/a.wav")));

  DataFilesFixture empty;
  Install(empty, BuildZip({{"Meshes/zero.nif", ""}, {"readme.txt", "text"}}));
  EXPECT_EQ(RecordedFiles(), Names{"Meshes\\zero.nif"});
  // The total is 0 bytes here, so the percent stays at 0 instead of being divided out, although
  // the file is installed and recorded.
  EXPECT_EQ(lastPercent, 0);
}

TEST(InstallZip, DifferingFilesAskKeepOrReplace) {
  for (int answer : {0, 1}) {
    DataFilesFixture game;
    KeepOrReplaceAnswer prompt(answer);
    WriteTestFile(game.Data("Meshes/same.nif"), "same");
    WriteTestFile(game.Data("Meshes/other.nif"), "old content");
    InstallReport report = Install(game, BuildZip({{"Meshes/same.nif", "same"}, {"Meshes/other.nif", "new"}}));
    // Only the file whose content differs raises a question; the identical one is settled without
    // asking.
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(prompt.lastPath, game.dataFolder + "Meshes\\other.nif");
    std::string bytes;
    ASSERT_TRUE(ReadTestFile(game.Data("Meshes/other.nif"), &bytes));
    EXPECT_EQ(bytes, answer ? "new" : "old content");
    // What was there and stays is not this mod's to remove.
    EXPECT_EQ(RecordedFiles(), answer ? Names{"Meshes\\other.nif"} : Names{});
    // Only the replaced file adds its size, the 3 bytes of "new". A file that was there before and
    // stays adds nothing.
    EXPECT_EQ(app.settings.registry.Current()->totalSize, answer ? 3u : 0u);
    // Both entries count as installed whatever the answer, so this number can be larger than the
    // number of files recorded.
    EXPECT_EQ(report.installed, 2);
    EXPECT_TRUE(report.skipped.empty());
  }
}

TEST(InstallZip, AKeptFileOutlivesTheRemovalOfTheMod) {
  DataFilesFixture game;
  // Answers "keep" to both questions, so neither of the two existing files changes its content.
  KeepOrReplaceAnswer prompt(0);
  WriteTestFile(game.Data("BookArt/loose.tga"), "art of a loose plugin");
  WriteTestFile(game.Data("BookArt/shared.tga"), "art of another mod");
  ASSERT_TRUE(app.settings.registry.AddMod("Other"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("BookArt\\shared.tga"));
  Install(game, BuildZip({{"BookArt/loose.tga", "the mod's art"},
                          {"BookArt/shared.tga", "the mod's art"},
                          {"BookArt/new.tga", "new"}}));
  // The file another entry lists stays recorded for both.
  EXPECT_EQ(RecordedFiles(), (Names{"BookArt\\shared.tga", "BookArt\\new.tga"}));
  // The shared file counts with the 13 bytes of the archive's entry, not the 18 of the file kept
  // on disk, and "new" adds 3. The loose file is not recorded and adds nothing.
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 13u + 3u);
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  // Only new.tga is gone. The loose file was never recorded for the mod, and the shared one is
  // still listed by "Other".
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"BookArt/loose.tga", "BookArt/shared.tga"}));
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.Data("BookArt/loose.tga"), &bytes));
  EXPECT_EQ(bytes, "art of a loose plugin");
}

TEST(InstallZip, ATakenNameRunsNoJob) {
  DataFilesFixture game;
  ASSERT_TRUE(app.settings.registry.AddMod("Tree Pack"));
  std::string zip = game.WriteOutside("tree pack.zip", BuildZip({{"Meshes/t.nif", "tree"}}));
  InstallReport report;
  // "tree pack" collides with "Tree Pack", so mod names are compared without regard to case. The
  // refusal comes before any job is started.
  EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "tree pack", &report), kInstallNameTaken);
  EXPECT_EQ(WatchedJobs().jobs, 0);
  EXPECT_EQ(app.settings.registry.count, 1);
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});

  // Through the real job: a thread, the wait, and the title it shows.
  std::string title;
  // A lambda without captures is needed for a plain function pointer, so the title is reached
  // through the context. The handlers have to be installed before the call that reports progress.
  PromptHandlers handlers = {};
  handlers.progress = [](void* context, const char* shown, int, bool) { *static_cast<std::string*>(context) = shown; };
  handlers.context = &title;
  InstallPromptHandlers(&handlers);
  EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Tree Pack 2", &report), kInstallDone);
  // The title is made of the mod's name and the format, not of the file's name, which is "tree
  // pack.zip".
  EXPECT_EQ(title, "Installing Tree Pack 2.zip");
  EXPECT_EQ(RecordedFiles(), Names{"Meshes\\t.nif"});
  EXPECT_TRUE(TestPathExists(game.Data("Meshes/t.nif")));
}

}  // namespace
