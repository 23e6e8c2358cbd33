// Tests of the master scan: the sounds it records, when it is offered, and its refusals.
#include "scan/master_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "scan/game_files.h"
#include "settings/settings_file.h"

namespace {

// Runs ScanMaster and OfferMasterScan on real files in a scratch folder and checks the registry
// entries, the scanned flags and the settings file they leave. The prompts are replaced by Answer
// and Progress, which log into a Questions object handed to them as context, so a test can tell
// whether the user was asked and which scans ran. The state under test is the global `app`: it is
// reset first, then a GameFolder sets its paths, then the settings folder and the handlers are
// set.
struct Questions {
  bool answer = true;
  std::vector<std::string> asked;  // caption, then text
  std::vector<std::string> titles;
};

// One question adds two strings, so a size of 2 in the tests below means that the user was asked
// exactly once.
bool Answer(void* context, const char* text, const char* caption) {
  Questions* questions = static_cast<Questions*>(context);
  questions->asked.push_back(caption);
  questions->asked.push_back(text);
  return questions->answer;
}

// Titles are kept from the closing call alone, so a scan leaves one title however many steps it
// reports.
void Progress(void* context, const char* title, int, bool done) {
  if (done) static_cast<Questions*>(context)->titles.push_back(title);
}

class MasterScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    // Made on the heap so that it comes after the reset, which would otherwise undo the paths its
    // constructor writes into `app`.
    game = new GameFolder;
    // The settings file then lands in the scratch folder, where SettingsWritten looks for it and
    // where it goes away with the folder.
    strcpy(app.settings.settingsFolder, game->gameFolder.c_str());
    PromptHandlers handlers = {nullptr, Answer, nullptr, Progress, &questions};
    InstallPromptHandlers(&handlers);
  }
  void TearDown() override {
    delete game;
    ResetAppState();
  }
  bool SettingsWritten() { return TestPathExists(game->gameFolder + "Kelva.cfg"); }
  // The settings file as the next start would load it.
  void LoadWrittenSettings() {
    // The registry and header are emptied first, so that what a test finds afterwards came from
    // the file and was not left over in memory.
    app.settings.registry.Clear();
    app.settings.header = DefaultSettingsHeader();
    LoadAppSettings(nullptr);
  }
  GameFolder* game = nullptr;
  Questions questions;
};

TEST_F(MasterScan, RecordsTheSoundGroupsItNames) {
  // "Sound\" and a name of 249 bytes fill the 255 bytes; one more is skipped.
  const std::string fits = "Fx" + std::string(243, 'n') + ".wav";
  // At 250 bytes this name could still be cut from the master; it is the added folder that takes
  // it to 256 and drops it.
  const std::string tooLong = "Fx" + std::string(244, 'n') + ".wav";
  const std::string master = GamePlugin({
      "Fx\\magic\\bell.wav",
      "cr\\Rat\\roar.WAV",
      "FX\\x.mp3",
      "vO\\d\\m\\hello.wav",
      "Vox.wav",              // the prefix is two letters, whatever follows
      "Ab\\other.wav",
      "fx\\MAGIC\\BELL.wav",  // already listed
      "Fx\\model.nif",        // not a sound
      "meshes/Cr\\slash.wav", // the name starts after the '/'
      fits,
      tooLong,
  });
  game->Put("Morrowind.ESM", master);
  // The file is found although the case of its ending differs. The entry's first file is the mod
  // name given here plus ".esm", not the name on disk.
  ASSERT_TRUE(ScanMaster(AppWorkspace(), (game->dataFolder + "morrowind.esm").c_str(), "Morrowind"));
  EXPECT_EQ(FilesOf("Morrowind"), (std::vector<std::string>{
                                      "Morrowind.esm",
                                      "Sound\\Fx\\magic\\bell.wav",
                                      "Sound\\cr\\Rat\\roar.WAV",
                                      "Sound\\FX\\x.mp3",
                                      "Sound\\vO\\d\\m\\hello.wav",
                                      "Sound\\Vox.wav",
                                      "Sound\\Cr\\slash.wav",
                                      "Sound\\" + fits,
                                  }));
  // None of those sounds exists; only the master's own size counts.
  EXPECT_EQ(TotalSizeOf("Morrowind"), master.size() + 1);
  EXPECT_EQ(questions.titles, std::vector<std::string>{"Scanning Morrowind.esm"});
}

TEST_F(MasterScan, RepeatsAreListedOnceInFirstSeenOrder) {
  std::vector<std::string> names, expected = {"Morrowind.esm"};
  // Repeats come both right after a name, in another case, and ten rounds later: "Vo\line_0.mp3"
  // is followed by "vo\LINE_0.MP3" and named again when i is 10. Comparing with just the previous
  // entry would not pass. The 6990 names must shrink to 3000 sounds.
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Vo\\line_" + std::to_string(i) + ".mp3";
    names.push_back(name);
    expected.push_back("Sound\\" + name);
    if (i % 3 == 0) names.push_back("vo\\LINE_" + std::to_string(i) + ".MP3");
    if (i >= 10) names.push_back("Vo\\line_" + std::to_string(i - 10) + ".mp3");
  }
  game->Put("Morrowind.esm", GamePlugin(names));
  ASSERT_TRUE(ScanMaster(AppWorkspace(), (game->dataFolder + "Morrowind.esm").c_str(), "Morrowind"));
  EXPECT_EQ(FilesOf("Morrowind"), expected);
}

TEST_F(MasterScan, ShortMastersAndRefusals) {
  // Three bytes are too few to hold an ending such as ".wav", yet the master itself is still
  // recorded, with its length plus one as its size.
  game->Put("tribunal.esm", "Fx.");
  ASSERT_TRUE(ScanMaster(AppWorkspace(), (game->dataFolder + "tribunal.esm").c_str(), "Tribunal"));
  EXPECT_EQ(FilesOf("Tribunal"), std::vector<std::string>{"Tribunal.esm"});
  EXPECT_EQ(TotalSizeOf("Tribunal"), 4u);
  // Entry names are compared without case, so this one is taken; the next call fails because its
  // file does not exist. Both stop before any progress is shown, which is why one title remains at
  // the end.
  EXPECT_FALSE(ScanMaster(AppWorkspace(), (game->dataFolder + "tribunal.esm").c_str(), "TRIBUNAL"));
  EXPECT_FALSE(ScanMaster(AppWorkspace(), (game->dataFolder + "bloodmoon.esm").c_str(), "Bloodmoon"));
  EXPECT_EQ(app.settings.registry.count, 1);
  EXPECT_EQ(questions.titles.size(), 1u);
}

struct OfferCase {
  const char* what;
  // The flags as the settings hold them before the offer. A master is due when its flag is 0 and
  // its file is there.
  uint8_t baseScanned, tribunalScanned, bloodmoonScanned;
  bool baseThere, tribunalThere, bloodmoonThere;
  bool answer;
  bool asked;
  std::vector<std::string> scanned;  // entries made, in order
};

TEST_F(MasterScan, OfferAsksOnlyWhenAScanIsDue) {
  const OfferCase cases[] = {
      {"first start, base game only", 0, 0, 0, true, false, false, true, true, {"Morrowind"}},
      {"first start, all three", 0, 0, 0, true, true, true, true, true, {"Morrowind", "Tribunal", "Bloodmoon"}},
      {"declined", 0, 0, 0, true, true, true, false, true, {}},
      {"Tribunal newly installed", 1, 0, 0, true, true, false, true, true, {"Tribunal"}},
      {"Bloodmoon newly installed", 1, 1, 0, true, true, true, true, true, {"Bloodmoon"}},
      {"flag 0 but no Tribunal", 1, 0, 0, true, false, false, true, false, {}},
      {"all scanned", 1, 1, 1, true, true, true, true, false, {}},
      // Like an expansion's, the base master is due only once it is there.
      {"no master at all", 0, 0, 0, false, false, false, true, false, {}},
      {"no Morrowind.esm, Tribunal there", 0, 0, 0, false, true, false, true, true, {"Tribunal"}},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh state and its own folder, which hides the fixture's and is removed at
    // the end of the round, so no master file is carried into the next case.
    ResetAppState();
    GameFolder folder;
    strcpy(app.settings.settingsFolder, folder.gameFolder.c_str());
    PromptHandlers handlers = {nullptr, Answer, nullptr, Progress, &questions};
    InstallPromptHandlers(&handlers);
    // Assigned in place: the handlers hold the address of `questions`, so the object must stay the
    // same one.
    questions = Questions();
    questions.answer = c.answer;
    if (c.baseThere) folder.Put("Morrowind.esm", GamePlugin({"Fx\\base.wav"}));
    if (c.tribunalThere) folder.Put("Tribunal.esm", GamePlugin({"Fx\\tribunal.wav"}));
    if (c.bloodmoonThere) folder.Put("Bloodmoon.esm", GamePlugin({"Fx\\bloodmoon.wav"}));
    app.settings.header.baseScanned = c.baseScanned;
    app.settings.header.tribunalScanned = c.tribunalScanned;
    app.settings.header.bloodmoonScanned = c.bloodmoonScanned;

    OfferMasterScan(&app.settings, app.dataFolder);

    if (c.asked) {
      EXPECT_EQ(questions.asked,
                (std::vector<std::string>{"Scan master files",
                                          "One or more master files must be scanned for sound effect dependencies.\n"
                                          "Would you like to scan them now?"}));
    } else {
      EXPECT_TRUE(questions.asked.empty());
    }
    std::vector<std::string> made;
    for (int32_t i = 0; i < app.settings.registry.count; ++i) made.push_back(app.settings.registry.items[i].name);
    EXPECT_EQ(made, c.scanned);
    // A refusal by the user writes no settings file and leaves the flags at 0, so there is nothing
    // more to check for that case.
    bool scanned = c.asked && c.answer;
    EXPECT_EQ(TestPathExists(folder.gameFolder + "Kelva.cfg"), scanned);
    if (!scanned) continue;
    // A flag ends as 1 if the master was there now or had been scanned before. With Tribunal newly
    // installed the three end as 1, 1, 0; the last 0 lets Bloodmoon become due once it is
    // installed.
    EXPECT_EQ(app.settings.header.baseScanned, (c.baseThere || c.baseScanned) ? 1 : 0);
    EXPECT_EQ(app.settings.header.tribunalScanned, (c.tribunalThere || c.tribunalScanned) ? 1 : 0);
    EXPECT_EQ(app.settings.header.bloodmoonScanned, (c.bloodmoonThere || c.bloodmoonScanned) ? 1 : 0);
    // Copied because loading replaces the header in `app` that the loaded values are compared
    // with.
    SettingsHeader before = app.settings.header;
    LoadWrittenSettings();
    EXPECT_EQ(app.settings.header.baseScanned, before.baseScanned);
    EXPECT_EQ(app.settings.header.tribunalScanned, before.tribunalScanned);
    EXPECT_EQ(app.settings.header.bloodmoonScanned, before.bloodmoonScanned);
    EXPECT_EQ(app.settings.registry.count, static_cast<int32_t>(c.scanned.size()));
    // At the next start nothing is due.
    questions.asked.clear();
    OfferMasterScan(&app.settings, app.dataFolder);
    EXPECT_TRUE(questions.asked.empty());
  }
}

TEST_F(MasterScan, EachSoundStandsInTheFirstMasterThatNamesIt) {
  game->Put("Morrowind.esm", GamePlugin({"Fx\\shared.wav", "Vo\\base.mp3"}));
  game->Put("Tribunal.esm", GamePlugin({"FX\\SHARED.wav", "Vo\\tribunal.mp3"}));
  game->Put("Bloodmoon.esm", GamePlugin({"fx\\shared.WAV", "Vo\\tribunal.mp3", "Cr\\wolf.wav"}));
  // The masters are scanned in the order Morrowind, Tribunal, Bloodmoon, and a sound already
  // listed by an earlier entry is left out, whatever its case. So "Vo\tribunal.mp3" stays with
  // Tribunal although Bloodmoon names it too.
  OfferMasterScan(&app.settings, app.dataFolder);
  EXPECT_EQ(FilesOf("Morrowind"),
            (std::vector<std::string>{"Morrowind.esm", "Sound\\Fx\\shared.wav", "Sound\\Vo\\base.mp3"}));
  EXPECT_EQ(FilesOf("Tribunal"), (std::vector<std::string>{"Tribunal.esm", "Sound\\Vo\\tribunal.mp3"}));
  EXPECT_EQ(FilesOf("Bloodmoon"), (std::vector<std::string>{"Bloodmoon.esm", "Sound\\Cr\\wolf.wav"}));
  EXPECT_EQ(questions.titles,
            (std::vector<std::string>{"Scanning Morrowind.esm", "Scanning Tribunal.esm", "Scanning Bloodmoon.esm"}));
}

// A master not read whole leaves its sounds unprotected: its flag stays 0
// and it is due again, at every start until it reads whole. One that is
// missing asks nothing until it appears.
TEST_F(MasterScan, OnlyAMasterReadWholeIsMarkedScanned) {
  // The 300 KiB of filler put the second name beyond the point where the reads fail, so the broken
  // scan meets the first sound but not the second.
  const std::string master = GamePlugin({"Fx\\a.wav"}) + std::string(300 * 1024, 'z') + GamePlugin({"Vo\\b.wav"});
  game->Put("Morrowind.esm", master);
  {
    // The inner block ends the failing reads before the next offer, which has to read the whole
    // file.
    FailingScanReads failing(150 * 1024);
    // The result says that the settings were saved, not that the scan succeeded; the flag and the
    // registry show that it failed.
    EXPECT_EQ(OfferMasterScan(&app.settings, app.dataFolder), kMastersSaved);
  }
  EXPECT_EQ(questions.titles, std::vector<std::string>{"Scanning Morrowind.esm"});
  // The partly filled entry is taken back. Left in place, it would hold the name and make the next
  // scan refuse.
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_EQ(app.settings.header.baseScanned, 0);
  ASSERT_TRUE(SettingsWritten());
  LoadWrittenSettings();
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_EQ(app.settings.header.baseScanned, 0);

  // The next start asks again, and a whole read marks it.
  questions.asked.clear();
  EXPECT_EQ(OfferMasterScan(&app.settings, app.dataFolder), kMastersSaved);
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(FilesOf("Morrowind"), (std::vector<std::string>{"Morrowind.esm", "Sound\\Fx\\a.wav", "Sound\\Vo\\b.wav"}));
  EXPECT_EQ(app.settings.header.baseScanned, 1);

  // Missing at the first start: nothing is asked or written, however
  // often; once it is there it is due.
  ResetAppState();
  // The fixture's folder still exists with its master, but `app` now points at this empty one.
  GameFolder bare;
  strcpy(app.settings.settingsFolder, bare.gameFolder.c_str());
  PromptHandlers handlers = {nullptr, Answer, nullptr, Progress, &questions};
  InstallPromptHandlers(&handlers);
  questions = Questions();
  for (int start = 0; start < 2; ++start) EXPECT_EQ(OfferMasterScan(&app.settings, app.dataFolder), kMastersNotDue);
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_FALSE(TestPathExists(bare.gameFolder + "Kelva.cfg"));
  bare.Put("Morrowind.esm", GamePlugin({"Cr\\c.wav"}));
  EXPECT_EQ(OfferMasterScan(&app.settings, app.dataFolder), kMastersSaved);
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(app.settings.header.baseScanned, 1);
  EXPECT_EQ(FilesOf("Morrowind"), (std::vector<std::string>{"Morrowind.esm", "Sound\\Cr\\c.wav"}));
}

TEST_F(MasterScan, FlagsAreSetEvenWhenTheScanMakesNoEntry) {
  // An entry named "Morrowind" already there.
  game->Put("Morrowind.esm", GamePlugin({"Fx\\a.wav"}));
  // The name is taken, so the scan refuses before it reads anything. Unlike a failed read this
  // still sets the flag; otherwise the user would be asked at every start with no entry ever made.
  ASSERT_TRUE(app.settings.registry.AddMod("morrowind"));
  OfferMasterScan(&app.settings, app.dataFolder);
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(app.settings.registry.count, 1);
  EXPECT_TRUE(questions.titles.empty());
  EXPECT_EQ(app.settings.header.baseScanned, 1);
  ASSERT_TRUE(SettingsWritten());
  LoadWrittenSettings();
  EXPECT_EQ(app.settings.header.baseScanned, 1);
  EXPECT_EQ(app.settings.header.tribunalScanned, 0);
}

}  // namespace
