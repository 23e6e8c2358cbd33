// The Plugins dialog's working order: moves that the game would not follow
// are not offered, a toggle keeps the order the game's, and OK's plans give
// what the player chose.
#include "plugins/order_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_game.h"

namespace {

using Names = std::vector<std::string>;

// The names in the working order, "*" before an active one. edit.order holds indexes into
// edit.files, so a move rearranges the indexes and a name is found through them.
Names Shown(const OrderEdit& edit) {
  Names names;
  for (size_t i : edit.order) names.push_back((edit.files[i].active ? "*" : "") + edit.files[i].name);
  return names;
}

TEST(OrderEdit, OnlyMovesTheGameFollowsAreOffered) {
  // The list names Land.esm before Data.esm, but the numbers do not decide the order shown:
  // Data.esm has the earlier time and comes first.
  PluginGame game("[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Land.esm\r\nGameFile2=Data.esm\r\n");
  game.Put("Morrowind.esm", 1000);
  game.Put("Data.esm", 2000);
  game.Put("Land.esm", 3000, {{"Data.esm", PluginBytes().size()}});
  game.Put("Other.esm", 4000);
  game.Put("A.esp", 5000, {{"Tamriel_Data.esm", 0}});
  game.Put("B.esp", 6000);
  OrderEdit edit = StartOrderEdit(game.Read());
  ASSERT_EQ(Shown(edit), (Names{"*Morrowind.esm", "*Data.esm", "*Land.esm", "Other.esm", "A.esp", "B.esp"}));
  EXPECT_FALSE(CanMoveUp(edit, 0)) << "the first";
  EXPECT_FALSE(CanMoveUp(edit, 2)) << "Land.esm before its active master";
  EXPECT_FALSE(CanMoveDown(edit, 1)) << "Data.esm after the active file naming it";
  EXPECT_FALSE(CanMoveUp(edit, 4)) << "an .esp before an .esm";
  EXPECT_FALSE(CanMoveDown(edit, 3));
  EXPECT_FALSE(CanMoveDown(edit, 5)) << "the last";
  EXPECT_FALSE(MoveUp(&edit, 2));
  // The numbers are places in the order shown, not indexes of files. This swaps A.esp with B.esp,
  // and the next line takes Other.esm from place 3 over Land.esm.
  EXPECT_TRUE(MoveDown(&edit, 4));
  EXPECT_TRUE(MoveUp(&edit, 3));
  EXPECT_EQ(Shown(edit), (Names{"*Morrowind.esm", "*Data.esm", "Other.esm", "*Land.esm", "B.esp", "A.esp"}));

  // Inactive, Data.esm is no master the game loads: Land.esm may pass it,
  // and becoming active again it is pulled back before it.
  SetActiveAt(&edit, 1, false);
  // Land.esm needs two steps, over Other.esm and then over the now inactive Data.esm, and ends at
  // place 1.
  EXPECT_TRUE(MoveUp(&edit, 3));
  EXPECT_TRUE(MoveUp(&edit, 2));
  EXPECT_EQ(Shown(edit), (Names{"*Morrowind.esm", "*Land.esm", "Data.esm", "Other.esm", "B.esp", "A.esp"}));
  EXPECT_EQ(NeedsAt(edit, 1), "Needs Data.esm, which is not active.");
  EXPECT_EQ(NeedsAt(edit, 5), "Needs Tamriel_Data.esm, which is not in Data Files.");
  EXPECT_EQ(NeedsAt(edit, 4), "");
  // The toggle itself moves Data.esm from place 2 to place 1. A place remembered from before a
  // toggle may therefore mean another file after it: place 2 is now Land.esm.
  SetActiveAt(&edit, 2, true);
  EXPECT_EQ(Shown(edit), (Names{"*Morrowind.esm", "*Data.esm", "*Land.esm", "Other.esm", "B.esp", "A.esp"}));
  EXPECT_EQ(NeedsAt(edit, 2), "");
}

TEST(OrderEdit, OkPlansTheTimesAndTheListOfWhatWasChosen) {
  PluginGame game("[Game Files]\r\nGameFile0=Morrowind.esm\r\n");
  game.Put("Morrowind.esm", 1000);
  game.Put("A.esp", 2000);
  game.Put("B.esp", 3000);
  game.Put("C.esp", 4000);
  // Kept for the whole test, because the plan is made against this reading and its changes name
  // files by their index in plugins.files.
  GamePlugins plugins = game.Read();
  OrderEdit edit = StartOrderEdit(plugins);
  // Two steps take C.esp from place 3 to place 1, so the toggles below activate C.esp and B.esp
  // and leave A.esp inactive between them.
  ASSERT_TRUE(MoveUp(&edit, 3));
  ASSERT_TRUE(MoveUp(&edit, 2));
  SetActiveAt(&edit, 1, true);
  SetActiveAt(&edit, 3, true);
  OrderEditPlans plans = PlanOrderEdit(plugins, edit);
  ASSERT_EQ(plans.order.verdict, kOrderPlanned);
  // Masters load first whatever their times, so C.esp only needs a time before the 2000 of A.esp,
  // and the other files can keep theirs.
  ASSERT_EQ(plans.order.changes.size(), 1u) << "only C.esp, which was moved";
  EXPECT_EQ(plugins.files[plans.order.changes[0].file].name, "C.esp");
  EXPECT_EQ(plans.activation.active, (Names{"Morrowind.esm", "C.esp", "B.esp"}));
  std::string failed;
  // The choice is carried out in two halves: the times give the order, and Morrowind.ini says what
  // is active. The last check reads both afresh.
  ASSERT_TRUE(ApplyOrderPlan(plugins.dataFolder, plugins.files, plans.order, &failed));
  game.WriteIni(plans.activation.bytes);
  EXPECT_EQ(game.Order(), (Names{"*Morrowind.esm", "*C.esp", "A.esp", "*B.esp"}));
}

}  // namespace
