#include "fields/programlist.h"

#include "targetprograms.h"

#include <QComboBox>

void FillProgramList(QComboBox* list)
{
    for (const TTargetProgram& program : TargetPrograms)
        list->addItem(WindowListText(program), program.Id);
    list->setCurrentIndex(-1);
}

void KeepOfferedPrograms(QComboBox* list)
{
    for (int index = list->count() - 1; index >= 0; --index)
        if (!IsOfferedProgram(list->itemData(index).toInt()))
            list->removeItem(index);
}

int ProgramListIndex(const QComboBox* list, std::int32_t programId)
{
    return list->findData(programId);
}

std::int32_t ChosenProgramId(const QComboBox* list)
{
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}
