/*
 * Ties combo box entries to programs by the id each entry holds, so lookups still work after
 * removals shift the indexes.
 */
#include "fields/programlist.h"

#include "targetprograms.h"

#include <QComboBox>
#include <QCoreApplication>

void FillProgramList(QComboBox* list)
{
    for (const TTargetProgram& program : TargetPrograms)
        list->addItem(WindowListText(program), program.Id);
    // Adding the first entry to an empty combo box can select it.
    list->setCurrentIndex(-1);
}

void KeepOfferedPrograms(QComboBox* list)
{
    // Backwards, since a removal shifts only entries already checked.
    for (int index = list->count() - 1; index >= 0; --index)
        if (!IsOfferedProgram(list->itemData(index).toInt()))
            list->removeItem(index);
}

int ProgramListIndex(const QComboBox* list, std::int32_t programId)
{
    return list->findData(programId);
}

void ShowListProgram(QComboBox* list, std::int32_t programId)
{
    const int index = ProgramListIndex(list, programId);
    list->setPlaceholderText(index < 0 ? UnlistedProgramText(programId) : QString());
    list->setCurrentIndex(index);
}

QString UnlistedProgramText(std::int32_t programId)
{
    // A known program keeps its name here even after KeepOfferedPrograms dropped its entry.
    if (const TTargetProgram* program = FindTargetProgram(programId))
        return WindowListText(*program);
    return QCoreApplication::translate("TForm1", "Program %1").arg(programId);
}

std::int32_t ChosenProgramId(const QComboBox* list)
{
    // A program shown only in the placeholder also gives 0, not its id.
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}
