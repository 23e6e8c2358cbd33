// A game folder with its Data Files and a settings folder that kelvactl has
// pointed at the game, for the tests that run kelvactl's commands on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/data_files_fixture.h"
#include "support/kelvactl_run.h"

struct KelvactlGame {
  DataFilesFixture game;
  std::string settings = game.scratch.At("settings");

  // `settingsArguments` are further options of the "settings" command that
  // sets the game folder.
  explicit KelvactlGame(const std::vector<std::string>& settingsArguments = {}) {
    WriteTestFile(game.scratch.At("settings/placeholder"), "");
    std::vector<std::string> arguments = {"settings", "--game-folder", game.scratch.At("game")};
    arguments.insert(arguments.end(), settingsArguments.begin(), settingsArguments.end());
    EXPECT_EQ(Run(arguments).exitCode, 0);
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunKelvactlOn(settings, arguments); }
};
