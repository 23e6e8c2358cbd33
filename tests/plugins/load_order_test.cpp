// The load order the game would take, and the moves that change it by the
// files' times: as few files as can be, never the base game's masters.
#include "plugins/load_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_game.h"
#include "plugins/plugin_move.h"

namespace {

using Names = std::vector<std::string>;

const char kActive[] = "[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Tribunal.esm\r\nGameFile2=Bloodmoon.esm\r\n"
                       "GameFile3=Data.esm\r\nGameFile4=Land.esm\r\nGameFile5=A.esp\r\nGameFile6=B.esp\r\n";

TEST(LoadOrder, MastersFirstThenByTimeThenByName) {
  PluginGame game(kActive);
  game.Put("B.esp", 100);
  game.Put("Morrowind.esm", 500);
  game.Put("a.esp", 300);
  game.Put("C.ESP", 300);
  game.Put("Tribunal.esm", 600);
  game.Put("Land.esm", 50);
  EXPECT_EQ(game.Order(), (Names{"*Land.esm", "*Morrowind.esm", "*Tribunal.esm", "*B.esp", "*a.esp", "C.ESP"}))
      << "equal times go by name whatever the case";
}

TEST(LoadOrder, AnActiveMasterLoadsBeforeTheMasterThatNamesIt) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 100);
  game.Put("Land.esm", 200, {{"Data.esm", 0}});
  game.Put("Other.esm", 300);
  game.Put("Data.esm", 400, {{"Morrowind.esm", 0}});  // updated since Land.esm was saved
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Data.esm", "*Land.esm", "Other.esm"}));

  // An inactive master is not loaded, so it keeps its date's place; so
  // does the master of an inactive file.
  game.WriteIni("[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Land.esm\r\n");
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Land.esm", "Other.esm", "Data.esm"}));

  // Masters that name each other cannot both come first: their dates decide.
  game.WriteIni(kActive);
  game.Put("Data.esm", 400, {{"Land.esm", 0}});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Land.esm", "Other.esm", "*Data.esm"}));
}

// Moves NAME before or after OTHER, carries the plan out and returns the
// names of the files whose times changed.
Names Move(PluginGame& game, const char* name, const char* other, bool after) {
  GamePlugins plugins = game.Read();
  MovePlan plan = PlanMove(plugins, name, other, after);
  EXPECT_EQ(plan.verdict, kMovePlanned);
  std::string failed;
  EXPECT_TRUE(ApplyOrderPlan(plugins.dataFolder, plugins.files, plan.order, &failed));
  Names touched;
  for (const TimeChange& change : plan.order.changes) touched.push_back(plugins.files[change.file].name);
  return touched;
}

TEST(LoadOrder, AMoveChangesTheTimeOfTheMovedFileWhenThereIsRoom) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 1000);
  game.Put("A.esp", 2000);
  game.Put("B.esp", 3000);
  game.Put("C.esp", 4000);
  EXPECT_EQ(Move(game, "C.esp", "A.esp", false), Names{"C.esp"});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "C.esp", "*A.esp", "*B.esp"}));
  EXPECT_LT(game.Seconds("C.esp"), 2000);
  EXPECT_EQ(Move(game, "C.esp", "A.esp", true), Names{"C.esp"});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*A.esp", "C.esp", "*B.esp"}));
  EXPECT_GT(game.Seconds("C.esp"), 2000);
  EXPECT_LT(game.Seconds("C.esp"), 3000);
  EXPECT_EQ(Move(game, "A.esp", "B.esp", true), Names{"A.esp"});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "C.esp", "*B.esp", "*A.esp"}));
  EXPECT_EQ(Move(game, "A.esp", "B.esp", true), Names{}) << "already there";
  EXPECT_EQ(game.Seconds("Morrowind.esm"), 1000);
}

TEST(LoadOrder, WithoutRoomTheFewestFilesMove) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 1000);
  // Files with one time, as an archive tool may leave them: their names
  // order them, and no time lies between two of them.
  for (const char* name : {"A.esp", "B.esp", "C.esp", "D.esp"}) game.Put(name, 7000);
  EXPECT_EQ(Move(game, "D.esp", "B.esp", false), (Names{"A.esp", "D.esp"}))
      << "two files must move; of the ways to move two, the moved file is one";
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*A.esp", "D.esp", "*B.esp", "C.esp"}));
  EXPECT_EQ(game.Seconds("B.esp"), 7000);
  EXPECT_EQ(game.Seconds("C.esp"), 7000);
}

TEST(LoadOrder, TheBaseMastersAreNeverReDated) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 1000);
  game.Put("Tribunal.esm", 1001);
  game.Put("Bloodmoon.esm", 3000);
  game.Put("Data.esm", 5000);
  // Between two base masters a second apart there is no room.
  GamePlugins plugins = game.Read();
  MovePlan plan = PlanMove(plugins, "Data.esm", "Tribunal.esm", false);
  EXPECT_EQ(plan.verdict, kMoveRefused);
  EXPECT_EQ(plan.order.verdict, kOrderNoRoom);
  EXPECT_TRUE(plan.order.changes.empty());
  // A base master moves by the others' times.
  EXPECT_EQ(Move(game, "Bloodmoon.esm", "Data.esm", true), Names{"Data.esm"});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Tribunal.esm", "*Data.esm", "*Bloodmoon.esm"}));
  // Before the first there is room: Data.esm goes a minute earlier.
  EXPECT_EQ(Move(game, "Data.esm", "Morrowind.esm", false), Names{"Data.esm"});
  EXPECT_EQ(game.Seconds("Data.esm"), 940);
  EXPECT_EQ(game.Seconds("Morrowind.esm"), 1000);
  EXPECT_EQ(game.Seconds("Tribunal.esm"), 1001);
  EXPECT_EQ(game.Seconds("Bloodmoon.esm"), 3000);
}

TEST(LoadOrder, MovesThatTheGameWouldNotFollowAreRefused) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 1000);
  game.Put("Data.esm", 2000, {{"Morrowind.esm", 1}});
  game.Put("Land.esm", 3000, {{"Data.esm", 1}});
  game.Put("A.esp", 4000);
  GamePlugins plugins = game.Read();
  struct Case {
    const char* name;
    const char* other;
    bool after;
    MoveVerdict verdict;
    OrderVerdict order;
  } cases[] = {
      {"A.esp", "Land.esm", false, kMoveRefused, kOrderMixed},
      {"Data.esm", "A.esp", true, kMoveRefused, kOrderMixed},
      {"Land.esm", "Data.esm", false, kMoveRefused, kOrderMasterLate},
      {"Data.esm", "Land.esm", true, kMoveRefused, kOrderMasterLate},
      {"A.esp", "a.ESP", true, kMoveSelf, kOrderPlanned},
      {"Gone.esp", "A.esp", true, kMoveNoSuchPlugin, kOrderPlanned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.after ? " after " : " before ") + c.other);
    MovePlan plan = PlanMove(plugins, c.name, c.other, c.after);
    EXPECT_EQ(plan.verdict, c.verdict);
    EXPECT_EQ(plan.order.verdict, c.order);
    EXPECT_TRUE(plan.order.changes.empty());
  }
  // An inactive master is no master the game loads: its place is free.
  game.WriteIni("[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Land.esm\r\n");
  Move(game, "Land.esm", "Data.esm", false);
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Land.esm", "Data.esm", "A.esp"}));
}

TEST(LoadOrder, AMasterDatedAfterItsDependentMovesByOneFile) {
  PluginGame game(kActive);
  game.Put("Morrowind.esm", 1000);
  game.Put("Land.esm", 2000, {{"Data.esm", 1}});
  game.Put("Other.esm", 3000);
  game.Put("Data.esm", 9000);  // loads before Land.esm by the master rule
  ASSERT_EQ(game.Order(), (Names{"*Morrowind.esm", "*Data.esm", "*Land.esm", "Other.esm"}));
  EXPECT_EQ(Move(game, "Other.esm", "Data.esm", false), Names{"Other.esm"});
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "Other.esm", "*Data.esm", "*Land.esm"}));
  EXPECT_EQ(game.Seconds("Data.esm"), 9000) << "the master itself need not be re-dated";
}

}  // namespace
