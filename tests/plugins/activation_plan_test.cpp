// Enabling and disabling plugins: the new [Game Files] in load order, the
// refusals with their reasons, and the entries the new list leaves out.
#include "plugins/activation_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_game.h"
#include "plugins/plugin_report.h"
#include "registry/mod_registry.h"

namespace {

using Names = std::vector<std::string>;

// The starting list is untidy on purpose: number 1 is unused, Gone.esp has no file, entry 3
// repeats entry 0 in another case and entry 4 is empty. The times put Roads.esp (3000) before
// Lamps.esp (4000), so a test can tell load order from the order in which names are asked for. The
// sections around [Game Files] show whether a rewrite leaves them alone.
struct Game : PluginGame {
  Game() : PluginGame("[General]\r\nx=1\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile2=Gone.esp\r\n"
                      "GameFile3=morrowind.ESM\r\nGameFile4=\r\n\r\n[Archives]\r\n") {
    Put("Morrowind.esm", 1000);
    Put("Tamriel_Data.esm", 2000, {{"Morrowind.esm", 0}});
    Put("Lamps.esp", 4000, {{"Morrowind.esm", 0}});
    Put("Roads.esp", 3000, {{"Tamriel_Data.esm", 0}});
  }
};

TEST(ActivationPlan, TheNewListIsInLoadOrderAndSaysWhatItLeftOut) {
  Game game;
  // The names are given out of load order and one in another case, so the plan has to match them
  // to the files and sort them itself.
  ActivationPlan plan = PlanActivation(game.Read(), {"lamps.esp", "Roads.esp", "Tamriel_Data.esm"}, true);
  ASSERT_TRUE(plan.refused.empty());
  EXPECT_EQ(plan.active, (Names{"Morrowind.esm", "Tamriel_Data.esm", "Roads.esp", "Lamps.esp"}));
  EXPECT_EQ(plan.enabled, (Names{"Tamriel_Data.esm", "Roads.esp", "Lamps.esp"})) << "as Data Files spells them";
  // The dropped entries come in the order of their numbers: 2 has no file, 3 repeats
  // Morrowind.esm, 4 has no name.
  ASSERT_EQ(plan.dropped.size(), 3u);
  EXPECT_EQ(plan.dropped[0].name, "Gone.esp");
  EXPECT_EQ(plan.dropped[0].why, kDroppedNotInDataFiles);
  EXPECT_EQ(plan.dropped[1].why, kDroppedTwice);
  EXPECT_EQ(plan.dropped[2].why, kDroppedEmpty);
  // The new entries are numbered from 0 without holes, so Roads.esp takes number 2, which Gone.esp
  // had.
  EXPECT_EQ(plan.bytes,
            "[General]\r\nx=1\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Tamriel_Data.esm\r\n"
            "GameFile2=Roads.esp\r\nGameFile3=Lamps.esp\r\n\r\n[Archives]\r\n");
  EXPECT_TRUE(plan.changes);

  // A plan only holds the new bytes. They have to be written before the next Read can see the list
  // they describe.
  game.WriteIni(plan.bytes);
  // Roads.esp names Tamriel_Data.esm as a master, yet disabling that master is not refused and
  // Roads.esp stays active.
  plan = PlanActivation(game.Read(), {"Tamriel_Data.esm", "Lamps.esp"}, false);
  ASSERT_TRUE(plan.refused.empty());
  EXPECT_EQ(plan.active, (Names{"Morrowind.esm", "Roads.esp"}));
  EXPECT_EQ(plan.disabled, (Names{"Tamriel_Data.esm", "Lamps.esp"}));
  EXPECT_TRUE(plan.dropped.empty());

  // The disabling plan above was not written, so the file still holds the first plan's list with
  // Roads.esp in it. That list has nothing to drop or renumber, so the plan changes nothing.
  plan = PlanActivation(game.Read(), {"Roads.esp"}, true);
  EXPECT_FALSE(plan.changes) << "nothing to do";
}

TEST(ActivationPlan, NamesThatCannotBeActiveAreRefusedEachWithItsReason) {
  Game game;
  // Lamps.esp could be enabled, but one refused name is enough to leave the whole plan without
  // bytes. The refusals keep the order of the names asked for.
  ActivationPlan plan = PlanActivation(game.Read(), {"Lamps.esp", "Absent.esp", "Readme.txt", "Gone.esp"}, true);
  ASSERT_EQ(plan.refused.size(), 3u);
  EXPECT_EQ(plan.refused[0].name, "Absent.esp");
  EXPECT_EQ(plan.refused[0].why, kRefusedNotInDataFiles);
  EXPECT_EQ(plan.refused[1].why, kRefusedNotAPlugin);
  EXPECT_EQ(plan.refused[2].name, "Gone.esp") << "listed, but not there to enable";
  EXPECT_TRUE(plan.bytes.empty());
  EXPECT_FALSE(plan.changes);

  // Disabling an entry whose file is gone takes it out; a name neither
  // there nor listed is refused.
  plan = PlanActivation(game.Read(), {"GONE.esp"}, false);
  EXPECT_TRUE(plan.refused.empty());
  // The repeated and the empty entry go too, so only Morrowind.esm is left of the four entries.
  EXPECT_EQ(plan.active, Names{"Morrowind.esm"});
  plan = PlanActivation(game.Read(), {"Absent.esp"}, false);
  ASSERT_EQ(plan.refused.size(), 1u);
  EXPECT_EQ(plan.refused[0].why, kRefusedNotInDataFiles);
}

TEST(ActivationPlan, The256thActivePluginIsRefused) {
  Game game;
  std::string ini = "[Game Files]\r\n";
  // The names run from P1000.esp to P1254.esp, each a second later than the one before. The new
  // list replaces the fixture's, so Morrowind.esm is not active here and the 255 places are all
  // taken by these files.
  for (int i = 0; i < 255; ++i) {
    std::string name = "P" + std::to_string(1000 + i) + ".esp";
    game.Put(name, 10000 + i);
    ini += "GameFile" + std::to_string(i) + "=" + name + "\r\n";
  }
  game.WriteIni(ini);
  ActivationPlan plan = PlanActivation(game.Read(), {"Lamps.esp", "Roads.esp"}, true);
  ASSERT_EQ(plan.refused.size(), 2u);
  EXPECT_EQ(plan.refused[0].why, kRefusedTooMany);
  EXPECT_EQ(plan.refused[1].name, "Roads.esp");
  // One out, one in: still 255.
  game.WriteIni(PlanActivation(game.Read(), {"P1000.esp"}, false).bytes);
  plan = PlanActivation(game.Read(), {"Lamps.esp"}, true);
  EXPECT_TRUE(plan.refused.empty());
  EXPECT_EQ(plan.active.size(), 255u);
}

TEST(PluginReport, EachPluginSaysWhatItNeedsAndWhoInstalledIt) {
  Game game;
  game.WriteIni("[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Lamps.esp\r\nGameFile2=Roads.esp\r\n");
  // Put writes Morrowind.esm without masters, so PluginBytes().size() is its true size and the
  // recorded one matches. The sizes of 0 given for the masters of Roads.esp match no file, which
  // is why those that exist count as changed.
  game.Put("Lamps.esp", 4000, {{"Morrowind.esm", PluginBytes().size()}, {"Lights.esp", 0}});
  game.Put("Roads.esp", 3000, {{"Tamriel_Data.esm", 0}, {"Lamps.esp", 0}, {"Missing.esm", 0}});
  // Eight bytes are too few for a record header, so the plugin is listed but cannot be read.
  game.PutBytes("Broken.esp", 5000, "TES3 cut");
  ModRegistry registry;
  ASSERT_TRUE(registry.AddMod("Morrowind"));
  ASSERT_TRUE(registry.AddFileToCurrent("Morrowind.esm"));
  ASSERT_TRUE(registry.AddMod("Kel Lamps"));
  // Files go to the mod added last, so this one and the next belong to Kel Lamps.
  ASSERT_TRUE(registry.AddFileToCurrent("Meshes\\Roads.esp"));
  ASSERT_TRUE(registry.AddFileToCurrent("lamps.ESP"));
  std::vector<PluginReport> reports = ReportPlugins(game.Read(), registry);
  // The reports come in load order, inactive files included: Morrowind.esm, Tamriel_Data.esm,
  // Roads.esp, Lamps.esp, Broken.esp. The indexes below rely on it.
  ASSERT_EQ(reports.size(), 5u);
  const PluginReport& morrowind = reports[0];
  EXPECT_EQ(morrowind.name, "Morrowind.esm");
  EXPECT_FALSE(morrowind.hasMod) << "the base game's entry is no mod";
  const PluginReport& roads = reports[2];
  EXPECT_EQ(roads.name, "Roads.esp");
  EXPECT_TRUE(roads.active);
  EXPECT_EQ(roads.masters, (Names{"Tamriel_Data.esm", "Lamps.esp", "Missing.esm"}));
  EXPECT_EQ(roads.missing, Names{"Missing.esm"});
  // Tamriel_Data.esm has the earlier time, 2000 against 3000, but counts as late because it is not
  // active. Lamps.esp is active but loads at 4000.
  EXPECT_EQ(roads.late, (Names{"Tamriel_Data.esm", "Lamps.esp"})) << "inactive, and loading after it";
  EXPECT_EQ(roads.changed, (Names{"Tamriel_Data.esm", "Lamps.esp"}));
  EXPECT_FALSE(roads.hasMod) << "a name in a folder is another file";
  // Missing masters come before the other troubles: the late ones are not mentioned while one is
  // absent.
  EXPECT_EQ(NeedsSentence(roads), "Needs Missing.esm, which is not in Data Files.");
  const PluginReport& lamps = reports[3];
  EXPECT_EQ(lamps.mod, "Kel Lamps");
  EXPECT_EQ(lamps.missing, Names{"Lights.esp"});
  EXPECT_TRUE(lamps.changed.empty()) << "Morrowind.esm has the size it recorded";
  const PluginReport& broken = reports[4];
  EXPECT_FALSE(broken.readable);
  EXPECT_TRUE(broken.masters.empty());
  EXPECT_FALSE(broken.active);

  PluginReport report;
  report.readable = true;
  EXPECT_EQ(NeedsSentence(report), "");
  // With the same names in both lists, the sentence speaks of the inactive ones. Only when that
  // list is cleared does it speak of load order.
  report.inactive = report.late = {"A.esm", "B.esm", "C.esm"};
  EXPECT_EQ(NeedsSentence(report), "Needs A.esm, B.esm and C.esm, which are not active.");
  report.inactive.clear();
  EXPECT_EQ(NeedsSentence(report), "Needs A.esm, B.esm and C.esm, which load after it.");
}

}  // namespace
