// The window's program list, made from the target programs (targetprograms.h): each entry
// holds its program's id as its data.
#pragma once

#include <QString>
#include <cstdint>

class QComboBox;

// Every target program in its order, in the user's language, and none chosen.
void FillProgramList(QComboBox* list);
// Drops the programs the editor does not offer, as start-up does.
void KeepOfferedPrograms(QComboBox* list);
// The entry of the program with this id; -1 when the list has none.
int ProgramListIndex(const QComboBox* list, std::int32_t programId);
// Shows the program with this id: its entry chosen, or, for a program the list has no entry
// for, none chosen and the program named in the list's placeholder (its name, or
// "Program 7" for an id no program has), so that nothing is added to the list.
void ShowListProgram(QComboBox* list, std::int32_t programId);
// The placeholder's words for a program the list has no entry for.
QString UnlistedProgramText(std::int32_t programId);
// The program of the chosen entry; 0 when none is chosen.
std::int32_t ChosenProgramId(const QComboBox* list);
