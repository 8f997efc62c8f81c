// The programs a skin can be for: each one's id, as a skin file's ProgramId holds it, and
// its name, in the order the editor's program list shows them. Every list of them is made
// from this one: the window's program list, the gallery's tiles and its program filter,
// what the editor saves and what peltwright-skin takes and prints.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

struct TTargetProgram
{
    std::int32_t Id;
    // The program's own name: the gallery and peltwright-skin show it as it is, the window's
    // program list in the user's language (WindowListText).
    const char* Name;
    // The editor offers it: the window's list keeps it once the program has started. A skin
    // for another program keeps its id all the same (the list names it without an entry),
    // and the gallery's program filter has a choice of every program here (ids of none fall
    // under "Other").
    bool Offered;
};

// The window's program list is TForm1's, so its texts are translated in that context.
inline constexpr TTargetProgram TargetPrograms[] = {
    {1, QT_TRANSLATE_NOOP("TForm1", "Jotter Desk"), true},
    {2, QT_TRANSLATE_NOOP("TForm1", "Rally Desk"), true},
    {3, QT_TRANSLATE_NOOP("TForm1", "Moss Desk"), false},
};

// The program of a new skin, and of a start-up skin for none of the programs.
inline constexpr std::int32_t NewSkinProgramId = TargetPrograms[0].Id;

// The program with this id; nullptr for an id no program has.
const TTargetProgram* FindTargetProgram(std::int32_t programId);
// "Jotter Desk", "Rally Desk" or "Moss Desk"; nullptr for an id no program has.
const char* ProgramName(std::int32_t programId);
// The editor offers the program with this id (TTargetProgram::Offered).
bool IsOfferedProgram(std::int32_t programId);

// The program's entry in the window's program list, in the user's language.
QString WindowListText(const TTargetProgram& program);

// peltwright-skin's words for its --program option, in the user's language: its help
// ("Target program: 1 Jotter Desk, ..."), and the error for a value that names no program.
QString ProgramOptionHelp();
// Every program with its id, as the tool's --help lists them: "1 Jotter Desk, 2 Rally Desk, ...".
QString ProgramChoices();
QString ProgramOptionError(const QString& value);
