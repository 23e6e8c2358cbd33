// How kelvactl answers the core's questions and shows a job's progress on a
// terminal: the prompt handlers it installs before running a command.
#pragma once

// Answers to give without asking; kAsk asks on the terminal when there is
// one, and otherwise takes the safe answer (Keep, No).
enum PresetAnswer { kAsk, kAnswerYes, kAnswerNo };

struct TerminalAnswers {
  PresetAnswer keepOrReplace = kAsk;  // kAnswerYes = Replace, kAnswerNo = Keep
  PresetAnswer yesNo = kAsk;
};

// Installs the handlers: Keep/Replace and Yes/No questions answered by the
// preset or on the terminal, and a one-line progress bar on stderr when
// stderr is a terminal.
void InstallTerminalPrompts(const TerminalAnswers& answers);

// True when both stdin and stderr are terminals, so a question can be asked.
bool CanAskOnTerminal();
// Asks a yes/no question on stderr and reads the answer from stdin.
bool AskOnTerminal(const char* question);
