#include "languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <climits>

namespace {

const QString TranslationFolder = QStringLiteral(":/i18n");
const QString TranslationPrefix = QStringLiteral("peltwright_");
const QString TranslationSuffix = QStringLiteral(".qm");

// What an entry of LANGUAGE or a locale name may match, the closest first:
// "de_AT.UTF-8@euro" gives "de_AT" and "de".
QStringList Candidates(QString entry)
{
    const qsizetype modifier = entry.indexOf(u'@');
    if (modifier >= 0)
        entry.truncate(modifier);
    const qsizetype codeset = entry.indexOf(u'.');
    if (codeset >= 0)
        entry.truncate(codeset);
    QStringList candidates;
    if (entry.isEmpty())
        return candidates;
    candidates << entry;
    const qsizetype territory = entry.indexOf(u'_');
    // Greater than zero, so that "_AT" does not add an empty candidate.
    if (territory > 0)
        candidates << entry.left(territory);
    return candidates;
}

}  // namespace

QString ChooseLanguage(const QProcessEnvironment& environment, const QStringList& available)
{
    QString locale;
    // The first variable with a value wins, and an empty one counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1String(variable));
        if (!locale.isEmpty())
            break;
    }
    // Tested before LANGUAGE is read, so a C or POSIX locale keeps English whatever LANGUAGE
    // lists.
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX"))
        return QString();
    const QString wanted = environment.value(QStringLiteral("LANGUAGE"));
    const QStringList entries = wanted.isEmpty() ? QStringList{locale} : wanted.split(u':', Qt::SkipEmptyParts);
    // The user's order counts: with only "de" available, "fr:de" gives "de", but "en_GB:de" stops
    // at "en" and gives no translation.
    for (const QString& entry : entries) {
        for (const QString& candidate : Candidates(entry)) {
            // The language the program is written in needs no translation.
            if (candidate == QLatin1String("en"))
                return QString();
            if (available.contains(candidate))
                return candidate;
        }
    }
    return QString();
}

QStringList AvailableLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(TranslationFolder).entryList({TranslationPrefix + u'*' + TranslationSuffix}, QDir::Files, QDir::Name);
    // Cuts off 11 characters in front and 3 behind: "peltwright_de.qm" leaves "de".
    for (const QString& file : files)
        languages << file.mid(TranslationPrefix.size(), file.size() - TranslationPrefix.size() - TranslationSuffix.size());
    return languages;
}

QString InstallTranslations()
{
    const QString language = ChooseLanguage(QProcessEnvironment::systemEnvironment(), AvailableLanguages());
    QCoreApplication* application = QCoreApplication::instance();
    if (language.isEmpty() || !application)
        return QString();
    auto* own = new QTranslator(application);
    if (!own->load(TranslationFolder + u'/' + TranslationPrefix + language + TranslationSuffix)) {
        delete own;
        return QString();
    }
    // Qt's own dialogs and buttons. Without Qt's translations installed they stay English,
    // and Peltwright's own texts are translated all the same. installTranslator refuses only
    // a translator that holds nothing, and each one installed here has just been loaded.
    auto* qt = new QTranslator(application);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Installed last, so that it is asked first.
    QCoreApplication::installTranslator(own);
    return language;
}

int PluralCount(qint64 count)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart in its own type.
    const quint64 magnitude = count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
    if (magnitude <= static_cast<quint64>(INT_MAX))
        return static_cast<int>(magnitude);
    // Keeps the last six digits, on which plural forms depend, and adds a million so that the
    // number does not pass for a small one: 3000000001 becomes 1000001, not 1.
    return static_cast<int>(magnitude % 1000000 + 1000000);
}

TTerminalLanguage::TTerminalLanguage(const char* programName) : programName_(programName)
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication refers to argc and argv for as long as it lives, so both are members, and
    // programName_ must not change while the application exists.
    argv_[0] = programName_.data();
    application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    InstallTranslations();
}

TTerminalLanguage::~TTerminalLanguage() = default;
