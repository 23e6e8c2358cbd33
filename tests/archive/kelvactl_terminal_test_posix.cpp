// kelvactl install asking Keep or Replace on a real terminal (a pseudo
// terminal the test types into), with the answers that stand for the rest
// of the install.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/zip_builder.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_run.h"
#include "support/run_program.h"

namespace {

// Runs kelvactl with a terminal as stdin, stdout and stderr, the lines of
// `typed` already waiting in its input. Returns what it wrote to the
// terminal (with the echo of the typing); -1 as the exit code when it could
// not be run or was killed after 30 s.
int RunOnTerminal(const std::vector<std::string>& arguments, const std::string& typed, std::string* shown) {
  std::string program = ProgramPath(KELVACTL_PATH);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int terminal;
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return -1;
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) kill(child, SIGKILL);
  shown->clear();
  for (int waited = 0;;) {
    pollfd ready = {terminal, POLLIN, 0};
    int polled = poll(&ready, 1, 100);
    if (polled == 0 && (waited += 100) >= 30000) {
      kill(child, SIGKILL);
      break;
    }
    if (polled <= 0) continue;
    char buffer[4096];
    ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the child has closed its side
    shown->append(buffer, static_cast<size_t>(got));
  }
  close(terminal);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const char kQuestion[] = "Keep the existing file, or replace it with the new one?";
const char kChoices[] = "[k]eep, [r]eplace, [ka] keep all, [ra] replace all: ";

TEST(KelvactlTerminal, AllAnswersStandForTheRestOfTheInstall) {
  DataFilesFixture game;
  std::string settings = game.scratch.At("settings");
  WriteTestFile(game.scratch.At("settings/placeholder"), "");
  ProgramRun set = RunKelvactlOn(settings, {"settings", "--game-folder", game.scratch.At("game")});
  ASSERT_EQ(set.exitCode, 0) << set.err;

  const std::vector<std::string> names = {"Textures/a.dds", "Textures/b.dds", "Textures/c.dds"};
  std::vector<ZipEntryPlan> entries;
  for (const std::string& name : names) entries.push_back({name, "new"});
  std::string zip = game.WriteOutside("Pack.zip", BuildZip(entries));
  auto contents = [&] {
    std::string all;
    for (const std::string& name : names) {
      std::string bytes;
      EXPECT_TRUE(ReadTestFile(game.Data(name), &bytes));
      all += bytes + ";";
    }
    return all;
  };
  auto writeOld = [&] {
    for (const std::string& name : names) WriteTestFile(game.Data(name), "old");
  };

  const struct {
    const char* typed;
    int questions;  // files asked about
    int choices;    // times the choices were offered
    const char* contents;
    const char* said;  // once, after an "all" answer; null for none
  } cases[] = {
      // A word it does not know asks again; "ka" keeps this and the rest.
      {"x\nka\n", 1, 2, "old;old;old;", "Every other differing file of this install is kept."},
      // Replace one, then replace the rest, in capitals.
      {"r\nREPLACE ALL\n", 2, 2, "new;new;new;", "Every other differing file of this install is replaced."},
      {"keep\nr\nk\n", 3, 3, "old;new;old;", nullptr},
  };
  int run = 0;
  for (const auto& c : cases) {
    writeOld();
    std::string shown;
    std::string name = "Pack " + std::to_string(++run);
    EXPECT_EQ(RunOnTerminal({"--settings-dir", settings, "install", zip, "--name", name}, c.typed, &shown), 0)
        << shown;
    EXPECT_EQ(Count(shown, "already exists, but the mod being installed"), c.questions) << shown;
    EXPECT_EQ(Count(shown, kQuestion), c.choices) << shown;
    EXPECT_EQ(Count(shown, kChoices), c.choices) << shown;
    EXPECT_EQ(Count(shown, c.said ? c.said : "Every other"), c.said ? 1 : 0) << shown;
    EXPECT_EQ(contents(), c.contents) << c.typed;
  }
}

}  // namespace
