// The language the editor and peltwright-skin speak: the one the system asks for, as
// programs using gettext choose it, among the translations built into the program; the
// program's own English texts when none of them is asked for. Qt's own texts (dialogs,
// buttons, command-line help) come in the same language from Qt's translations.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

class QCoreApplication;

// The language chosen for `environment` among `available` ("de", "ru", or a name with a
// territory such as "pt_BR"): an empty string for English.
//
// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. When
// it is "C" or "POSIX", or none is set, the texts are English and LANGUAGE is ignored (a
// program in that locale answers as POSIX has it). Otherwise LANGUAGE, when set, is a list
// separated by colons and its first entry with a translation wins; with LANGUAGE unset or
// empty the locale alone is looked up. An entry "de_AT.UTF-8@euro" matches "de_AT", then
// "de"; "en" matches the English the program is written in.
QString ChooseLanguage(const QProcessEnvironment& environment, const QStringList& available);

// The languages whose translations are built into the program, sorted.
QStringList AvailableLanguages();

// Loads Peltwright's translation and Qt's own for the language the system asks for into
// the running application. Returns the language, or an empty string for English (nothing
// is loaded then).
QString InstallTranslations();

// The count to give tr() for choosing the plural form of a number of any size: the number
// itself where an int holds it, otherwise one above a million with the same last six
// digits, which the plural rules of every language treat alike.
int PluralCount(qint64 count);

// For what a program says before its application object exists (--help): a core
// application of its own, with the translations loaded, for as long as this lives. Its
// only argument is `programName`, which Qt's command-line help shows as the program.
class TTerminalLanguage
{
public:
    explicit TTerminalLanguage(const char* programName);
    ~TTerminalLanguage();
    TTerminalLanguage(const TTerminalLanguage&) = delete;
    TTerminalLanguage& operator=(const TTerminalLanguage&) = delete;

private:
    QByteArray programName_;
    int argc_ = 1;
    char* argv_[2] = {};
    std::unique_ptr<QCoreApplication> application_;
};
