/*
 * Looks programs up in the TargetPrograms table by id and makes the texts that name them. The name
 * and offer lookups both go through FindTargetProgram, so an id outside the table gives nullptr or
 * false instead of an error.
 */
#include "targetprograms.h"

#include <QCoreApplication>
#include <QStringList>

const TTargetProgram* FindTargetProgram(std::int32_t programId)
{
    for (const TTargetProgram& program : TargetPrograms)
        if (program.Id == programId)
            return &program;
    return nullptr;
}

const char* ProgramName(std::int32_t programId)
{
    const TTargetProgram* program = FindTargetProgram(programId);
    return program ? program->Name : nullptr;
}

bool IsOfferedProgram(std::int32_t programId)
{
    const TTargetProgram* program = FindTargetProgram(programId);
    // False both for 3, which is in the table but not offered, and for 7, which is not in it.
    return program && program->Offered;
}

QString WindowListText(const TTargetProgram& program)
{
    // The context must be the one QT_TRANSLATE_NOOP gives in the table, or no translation is
    // found.
    return QCoreApplication::translate("TForm1", program.Name);
}

// peltwright-skin's texts have always been in its own context. Each names every program
// above, in their order; the tests check them against the list.
QString ProgramOptionHelp()
{
    return QCoreApplication::translate("SkinTool",
                                       "Target program: 1 Jotter Desk, 2 Rally Desk, 3 Moss Desk.");
}

QString ProgramChoices()
{
    QStringList choices;
    for (const TTargetProgram& program : TargetPrograms)
        choices << QString::number(program.Id) + u' ' + QLatin1String(program.Name);
    // Gives "1 Jotter Desk, 2 Rally Desk, 3 Moss Desk", names untranslated.
    return choices.join(QStringLiteral(", "));
}

QString ProgramOptionError(const QString& value)
{
    return QCoreApplication::translate("SkinTool", "--program takes 1, 2 or 3, not \"%1\"").arg(value);
}
