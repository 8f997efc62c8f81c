// The language the programs speak: chosen from the environment as gettext chooses it,
// loaded with Qt's own translations, and the skin library's words looked up by code.
#include "languages.h"
#include "scopedenvironment.h"
#include "skintexts.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>
#include <climits>


namespace {

// Builds the variables as a value to pass along, leaving the process's own environment alone. The
// object starts empty, so a variable the row leaves out is truly unset for the code under test.
QProcessEnvironment Environment(const TEnvironment& variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    return environment;
}


// Finds the translators as children of the application object, so one without that parent would
// stay. Deleting a QTranslator also uninstalls it, after which lookups give the source texts
// again. findChildren returns a separate list, so deleting during the loop does not disturb it.
void RemoveTranslations()
{
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        delete translator;
}

}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name and the suffix _data,
// and runs cleanup() after each row. Choosing a language is tested on plain values, while
// installing one changes the process's environment and the application's translators, which must
// be undone before the next case.
class LanguagesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void chooseLanguage_data();
    void chooseLanguage();
    void bothTranslationsAreBuiltIn();
    void installTranslations_data();
    void installTranslations();
    void skinLibraryWordsByCode();
    void pluralCount_data();
    void pluralCount();
};

// A case that failed with translations installed leaves none to the next.
void LanguagesTest::cleanup()
{
    RemoveTranslations();
}

void LanguagesTest::chooseLanguage_data()
{
    QTest::addColumn<TEnvironment>("environment");
    QTest::addColumn<QString>("language");
    using E = TEnvironment;
    // Expected wherever the programs should keep their source texts, whether English was asked for
    // or nothing suitable was found.
    const QString english;
    const auto de = QStringLiteral("de");
    const auto ru = QStringLiteral("ru");
    QTest::newRow("nothing set") << E{} << english;
    QTest::newRow("LANG") << E{{"LANG", "de_DE.UTF-8"}} << de;
    QTest::newRow("LANG of another territory") << E{{"LANG", "ru_UA.UTF-8"}} << ru;
    // The list in chooseLanguage() has no de_AT, so codeset, modifier and territory must all give
    // way before de matches.
    QTest::newRow("LANG with codeset and modifier") << E{{"LANG", "de_AT.ISO-8859-15@euro"}} << de;
    QTest::newRow("LANG without territory") << E{{"LANG", "ru"}} << ru;
    QTest::newRow("LANG without a translation") << E{{"LANG", "fr_FR.UTF-8"}} << english;
    QTest::newRow("LANG English") << E{{"LANG", "en_GB.UTF-8"}} << english;
    QTest::newRow("LC_MESSAGES over LANG") << E{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE.UTF-8"}} << ru;
    QTest::newRow("LC_ALL over LC_MESSAGES")
        << E{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "ru_RU.UTF-8"}} << de;
    QTest::newRow("empty LC_ALL is not set") << E{{"LC_ALL", ""}, {"LC_MESSAGES", "ru_RU.UTF-8"}} << ru;
    QTest::newRow("LANGUAGE first entry") << E{{"LANGUAGE", "ru:de"}, {"LANG", "de_DE.UTF-8"}} << ru;
    // Neither fr nor it is available, so the search goes on to the third entry.
    QTest::newRow("LANGUAGE first entry with a translation")
        << E{{"LANGUAGE", "fr:it:de"}, {"LANG", "en_US.UTF-8"}} << de;
    // The first entry is tried without its territory before the second is looked at: de_CH gives
    // de, and ru_RU is not reached.
    QTest::newRow("LANGUAGE with territories") << E{{"LANGUAGE", "de_CH:ru_RU"}, {"LANG", "en_US.UTF-8"}} << de;
    // The list holds pt_BR but no plain pt, so cutting the territory off first would find nothing.
    QTest::newRow("LANGUAGE territory matched before the language")
        << E{{"LANGUAGE", "pt_BR"}, {"LANG", "en_US.UTF-8"}} << QStringLiteral("pt_BR");
    QTest::newRow("LANGUAGE with empty entries") << E{{"LANGUAGE", "::ru:"}, {"LANG", "de_DE.UTF-8"}} << ru;
    // English needs no translation, so en ends the search although it is not in the list; passing
    // over it would wrongly give de.
    QTest::newRow("LANGUAGE English first") << E{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}} << english;
    // gettext does not fall back from LANGUAGE to the locale.
    QTest::newRow("LANGUAGE without a translation") << E{{"LANGUAGE", "fr"}, {"LANG", "de_DE.UTF-8"}} << english;
    QTest::newRow("empty LANGUAGE is not set") << E{{"LANGUAGE", ""}, {"LANG", "ru_RU.UTF-8"}} << ru;
    QTest::newRow("LANGUAGE over LC_ALL") << E{{"LANGUAGE", "ru"}, {"LC_ALL", "de_DE.UTF-8"}} << ru;
    // C.UTF-8 does not count as the C locale here, so LANGUAGE still applies.
    QTest::newRow("LANGUAGE in C.UTF-8") << E{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}} << de;
    QTest::newRow("C.UTF-8 alone") << E{{"LANG", "C.UTF-8"}} << english;
    // In the C locale gettext leaves LANGUAGE alone.
    QTest::newRow("LANGUAGE in C") << E{{"LANGUAGE", "de"}, {"LANG", "C"}} << english;
    QTest::newRow("LANGUAGE in POSIX") << E{{"LANGUAGE", "ru"}, {"LANG", "POSIX"}} << english;
    QTest::newRow("LANGUAGE without a locale") << E{{"LANGUAGE", "de"}} << english;
    // LC_ALL decides the locale, and its C switches LANGUAGE off even though LANG names a real
    // language.
    QTest::newRow("LC_ALL C over LANG") << E{{"LANGUAGE", "de"}, {"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}} << english;
    QTest::newRow("LC_MESSAGES C over LANG") << E{{"LC_MESSAGES", "C"}, {"LANG", "ru_RU.UTF-8"}} << english;
}

void LanguagesTest::chooseLanguage()
{
    QFETCH(TEnvironment, environment);
    QFETCH(QString, language);
    // A fixed list keeps these rows independent of the translations built in, and pt_BR is there
    // for the territory row.
    const QStringList available = {QStringLiteral("de"), QStringLiteral("pt_BR"), QStringLiteral("ru")};
    QCOMPARE(ChooseLanguage(Environment(environment), available), language);
}

void LanguagesTest::bothTranslationsAreBuiltIn()
{
    // The comparison covers the order too: de must come before ru.
    QCOMPARE(AvailableLanguages(), QStringList({QStringLiteral("de"), QStringLiteral("ru")}));
}

void LanguagesTest::installTranslations_data()
{
    QTest::addColumn<TEnvironment>("environment");
    QTest::addColumn<QString>("language");
    // This column checks the programs' own translation and the next one Qt's, so a run that loaded
    // just one of the two fails.
    QTest::addColumn<QString>("reason");  // TFileResult "permission denied"
    QTest::addColumn<QString>("cancel");  // Qt's own Cancel button
    using E = TEnvironment;
    QTest::newRow("German") << E{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}} << "de" << "Zugriff verweigert"
                            << "Abbrechen";
    QTest::newRow("Russian") << E{{"LANG", "ru_RU.UTF-8"}} << "ru" << "отказано в доступе" << "Отмена";
    // Without a French translation of the programs, Qt's texts must stay English too, so that one
    // window does not mix languages.
    QTest::newRow("French") << E{{"LANGUAGE", "fr"}, {"LANG", "fr_FR.UTF-8"}} << "" << "permission denied"
                            << "Cancel";
    QTest::newRow("C") << E{{"LANGUAGE", "ru"}, {"LANG", "C"}} << "" << "permission denied" << "Cancel";
}

void LanguagesTest::installTranslations()
{
    QFETCH(TEnvironment, environment);
    QFETCH(QString, language);
    QFETCH(QString, reason);
    QFETCH(QString, cancel);
    {
        // The variables are needed only while the language is chosen. The block puts them back
        // before the lookups, and also when QCOMPARE fails and returns early.
        const TScopedEnvironment scoped(environment);
        QCOMPARE(InstallTranslations(), language);
    }
    // translate() gives the source text back when no translator knows it, which is why the
    // untranslated rows expect the English words.
    const QString translated = QCoreApplication::translate("TFileResult", "permission denied");
    const QString qt = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // Both texts are already copied, so the translators can go before the comparisons, either of
    // which may leave the function.
    RemoveTranslations();
    QCOMPARE(translated, reason);
    QCOMPARE(qt, cancel);
}

// Each code's words are the library's own without a translation, and translated with one:
// a code missing from the table would say "unknown result" instead.
void LanguagesTest::skinLibraryWordsByCode()
{
    // Bare numbers, including both ends of the int range, stand beside the named codes, so codes
    // without a name here are looked up as well.
    const std::int32_t results[] = {SkinOk, SkinException, SkinBadLength, SkinCorrupt, SkinShortTransfer,
                                    -5, 1, INT_MIN, INT_MAX};
    const twLoadProblem problems[] = {
        twLoadProblem::None,        twLoadProblem::NoLength,         twLoadProblem::LengthOutOfRange,
        twLoadProblem::ShortContent, twLoadProblem::DoesNotFit,      twLoadProblem::ChecksumMismatch,
        twLoadProblem::Exception,   twLoadProblem::NotASkin,         static_cast<twLoadProblem>(99)};
    // This first pass needs no translator installed: the looked-up words must equal the library's
    // own, which ties each code to the right source text.
    for (std::int32_t result : results)
        QCOMPARE(SkinResultReason(result), QString::fromUtf8(SkinResultText(result)));
    for (twLoadProblem problem : problems)
        QCOMPARE(LoadProblemReason(problem), QString::fromUtf8(LoadProblemText(problem)));

    {
        const TScopedEnvironment german({{"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}});
        QCOMPARE(InstallTranslations(), QStringLiteral("de"));
    }
    // Gathers every text that stayed the same in German, so one failure lists them all instead of
    // stopping at the first. SkinOk and None are exempt, so their words may stay unchanged.
    QStringList untranslated;
    for (std::int32_t result : results)
        if (SkinResultReason(result) == QString::fromUtf8(SkinResultText(result)) && result != SkinOk)
            untranslated << QString::fromUtf8(SkinResultText(result));
    for (twLoadProblem problem : problems)
        if (LoadProblemReason(problem) == QString::fromUtf8(LoadProblemText(problem)) &&
            problem != twLoadProblem::None)
            untranslated << QString::fromUtf8(LoadProblemText(problem));
    // Comes before the check because QVERIFY2 returns from the function on failure.
    RemoveTranslations();
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
}

void LanguagesTest::pluralCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("0") << qint64(0) << 0;
    QTest::newRow("1") << qint64(1) << 1;
    QTest::newRow("21") << qint64(21) << 21;
    QTest::newRow("largest int") << qint64(INT_MAX) << INT_MAX;
    // Counts that fit an int stay as they are; larger ones are expected as 1000000 plus their last
    // six digits. Here 2147483649 ends in 483649, giving 1483649, which keeps the final digits
    // that plural rules look at.
    QTest::newRow("past int, ends in 01") << qint64(INT_MAX) + 2 << 1483649;   // 2147483649
    // The last six digits are 000001, so the result is 1000001 and not a bare 1, which would
    // select the form for a single item.
    QTest::newRow("ends in 000001") << qint64(5000000001) << 1000001;
    QTest::newRow("ends in 000000") << qint64(3000000000) << 1000000;
    // The sign is dropped, so -3 takes the same plural form as 3.
    QTest::newRow("negative") << qint64(-3) << 3;
    // The smallest qint64 has no positive counterpart in its own type, so plain negation would
    // overflow; its last six digits, 775808, give 1775808.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << 1775808;  // ...854775808
}

void LanguagesTest::pluralCount()
{
    QFETCH(qint64, count);
    QFETCH(int, expected);
    QCOMPARE(PluralCount(count), expected);
}

// Creates a QCoreApplication, which the translators need, without requiring a display.
QTEST_GUILESS_MAIN(LanguagesTest)
#include "tst_languages.moc"
