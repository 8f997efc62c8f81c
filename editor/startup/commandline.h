// The program's command line as the system gives it.
#pragma once

#include <QStringList>

// The arguments before the application object exists (for --help and --version): on
// Windows from the wide command line, as argv holds only what the ANSI code page can.
QStringList CommandLineArguments(int argc, char* argv[]);
