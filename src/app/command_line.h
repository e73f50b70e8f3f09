#pragma once

#include <QString>
#include <QStringList>

#include "summary/summary_command.h"

namespace vexar {

// What the program was asked for on its command line.
struct CommandLine {
    enum class Action { train, help, version, summary, deliver, mistake };
    Action action = Action::train;
    SummaryRequest summary;  // for Action::summary
    QString spoolFolder;     // for Action::deliver
    QString mistake;         // for Action::mistake: what was wrong, in a sentence
};

// Reads the arguments (the first one is the program). The trainer takes "--log FILE" (or
// "--log=FILE"); "--summary [LOG | FOLDER…] [--from DAY] [--to DAY] [--pupil NAME…] [--csv FILE |
// --pdf FILE | --html FILE]", "--deliver [SPOOL]", "--help" and "--version" answer on the terminal. A
// summary without a log named reads the "--log" file, else the class's results folder of the settings,
// else the user's own log. Anything else, a "--log" without its file or a day that is no date included,
// is a mistake: a full-screen window is never opened on a command line that was not understood. "--"
// ends the options.
CommandLine readCommandLine(const QStringList& arguments);
// The same from main()'s arguments, in the system's encoding; names the application "vexar" first, as
// the user's own log is found by that name.
CommandLine readCommandLine(int argc, char* argv[]);

// Answers every action but the trainer's on the terminal, without a window; gives the exit code: 0, 1
// when the summary could not be made or a spooled record not delivered, 2 for a mistake on the
// command line.
int answerOnTerminal(const CommandLine& command);

}  // namespace vexar
