// The translation files stay complete and sound: every text in the sources has a finished
// translation in every language (lupdate runs over copies of the .ts files, so a text added
// and never translated shows up as it would for the translator), and no translation drops
// or adds a placeholder, a file pattern or a mnemonic, or clashes with another mnemonic
// of its menu or window.
#include "tsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The paths come from one semicolon-separated macro; skipping empty parts means an empty macro
// gives no paths rather than one empty path. everyTextHasAFinishedTranslation then fails, since
// UpdatedCopies returns no copies.
QStringList TsFiles()
{
    return QString::fromUtf8(PELTWRIGHT_TS_FILES).split(u';', Qt::SkipEmptyParts);
}

// The plural forms each language has, as Qt's rules count them.
int PluralForms(const QString& language)
{
    // Only the part before the first underscore counts, so "de_AT" is looked up as "de". A
    // language not listed here gives 0, which fails everyTextHasAFinishedTranslation: a new .ts
    // file needs its entry in this table.
    static const QHash<QString, int> forms = {{QStringLiteral("de"), 2}, {QStringLiteral("ru"), 3}};
    return forms.value(language.section(u'_', 0, 0), 0);
}

QString LanguageOf(const QString& tsPath)
{
    // peltwright_de.ts
    return QFileInfo(tsPath).completeBaseName().section(u'_', 1);
}

// %1 to %99 and %n (also %L1, %Ln), each as often as it appears, sorted.
QStringList Placeholders(const QString& text)
{
    // The L stays outside the capture, so a translation may use %L1 where the source has %1. The
    // optional second digit is taken when there is one: %12 is placeholder 12, not 1 followed by a
    // 2.
    static const QRegularExpression placeholder(QStringLiteral("%L?([1-9][0-9]?|n)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found << match.captured(1);
    // Sorting lets a translation change the word order: "%2 of %1" and "%1: %2" both give 1, 2.
    // Repeats stay in the list, so using %1 twice where the source has it once is still a
    // difference.
    found.sort();
    return found;
}

// The patterns of a file dialog's filter: "(*.tws)".
QStringList FilePatterns(const QString& text)
{
    // One match is a whole parenthesis, so "(*.png *.jpg)" is a single entry. "(*)" has no dot
    // after the star and is not matched.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.[^)]*\\)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found << match.captured(0);
    // Unlike the placeholders these are not sorted: a translated filter has to keep its patterns
    // in the order of the source.
    return found;
}

// The blanks and line breaks a text starts with. A text of nothing but blanks is returned whole,
// here and by Trailing.
QString Leading(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end].isSpace())
        ++end;
    return text.left(end);
}

QString Trailing(const QString& text)
{
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isSpace())
        --start;
    return text.mid(start);
}

// The mnemonics of a text: the characters after a single '&' ("&&" is a plain ampersand).
QList<QChar> Mnemonics(const QString& text)
{
    QList<QChar> found;
    // Stopping one short of the end keeps text[i + 1] in range; a '&' as the last character marks
    // nothing and is passed over.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            // Steps over the second '&' as well, or it would be read as the start of a mnemonic.
            // "A && &B" gives only B, and "&&&Open" gives only O.
            ++i;
            continue;
        }
        found << text[i + 1];
    }
    return found;
}

// Runs lupdate, as the update target does, over copies of the .ts files in `folder`.
QStringList UpdatedCopies(const QTemporaryDir& folder, QString& output)
{
    // The returned paths lie in `folder`, so they are good only as long as the caller keeps its
    // QTemporaryDir.
    QStringList copies;
    for (const QString& ts : TsFiles()) {
        const QString copy = folder.filePath(QFileInfo(ts).fileName());
        QFile::copy(ts, copy);
        // QFile::copy takes over the permissions of the original. From a read-only source tree the
        // copies would be read-only too, and lupdate could not write its result into them.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        copies << copy;
    }
    QProcess lupdate;
    // Warnings go to the error channel or the normal one; merged, both reach `output`, which the
    // caller searches for the word "warning".
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = QString::fromUtf8(PELTWRIGHT_LUPDATE_OPTIONS).split(u';', Qt::SkipEmptyParts);
    // With "@" lupdate reads the sources and include paths from the list file, the same one
    // SourceFiles reads. The .ts files follow -ts.
    arguments << QStringLiteral("@" PELTWRIGHT_LUPDATE_LIST) << QStringLiteral("-ts") << copies;
    lupdate.start(QStringLiteral(PELTWRIGHT_LUPDATE), arguments);
    lupdate.waitForFinished(120000);
    // Filled before the exit status is looked at, so that the caller can show what lupdate said
    // when the list comes back empty.
    output = QString::fromLocal8Bit(lupdate.readAll());
    if (lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0)
        return {};
    return copies;
}

// The list also holds include paths for lupdate, the lines with "-I", which are no sources. A list
// that cannot be opened gives no files; mnemonicsDoNotClash then fails for want of a form.
QStringList SourceFiles()
{
    QFile list(QStringLiteral(PELTWRIGHT_LUPDATE_LIST));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith("-I"))
            files << QString::fromUtf8(line);
    return files;
}

// Texts that share one keyboard: the items of one menu; and the menu titles of a window's
// menu bar together with its other controls. From each Designer form among the sources.
struct TMnemonicGroups
{
    // context -> groups of source texts
    QHash<QString, QList<QStringList>> Groups;
    // Context and source text of each text or title found in a form. mnemonicsDoNotClash uses it
    // to tell these from texts made in code, which it groups by context instead.
    QSet<QPair<QString, QString>> InAForm;
};

// Expects the reader on the start tag of the property. The first <string> child is the value;
// children of another type are skipped whole, and a property without a string gives an empty text.
QString TextProperty(QXmlStreamReader& xml)
{
    // Inside <property name="text|title"><string>...</string></property>
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("string"))
            return xml.readElementText();
        xml.skipCurrentElement();
    }
    return {};
}

// Reads the form in one pass, noting which names each menu adds and which text belongs to which
// name. Names are turned into texts only after the loop, because an <addaction> may stand before
// the <action> it refers to. A form that cannot be opened adds nothing.
void ReadForm(const QString& path, TMnemonicGroups& groups)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    QString context;
    QHash<QString, QString> actionText;     // action or menu name -> its text or title
    QHash<QString, QStringList> menuItems;  // menu name -> the names it adds
    QStringList barMenus;
    QStringList windowTexts;
    QStringList widgetStack;  // class of each open <widget>
    QStringList nameStack;
    QString currentAction;
    int depth = 0;
    int actionDepth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("widget")) {
                // Both stacks grow and shrink together, one entry for each open <widget>, so their
                // last entries are the class and name of the same innermost widget.
                widgetStack.removeLast();
                nameStack.removeLast();
            }
            if (xml.name() == QLatin1String("action") && depth == actionDepth) {
                currentAction.clear();
                actionDepth = -1;
            }
            --depth;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        const auto name = xml.name();
        const auto attributes = xml.attributes();
        // Only the first <class> names the form, and with it the translation context. Later ones,
        // such as those of custom widgets, must not replace it.
        if (name == QLatin1String("class") && context.isEmpty()) {
            context = xml.readElementText();
            // readElementText has already read the end tag, so the loop will not meet it and the
            // count is taken back here.
            --depth;
        } else if (name == QLatin1String("widget")) {
            widgetStack << attributes.value(QLatin1String("class")).toString();
            nameStack << attributes.value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("action")) {
            currentAction = attributes.value(QLatin1String("name")).toString();
            actionDepth = depth;
        } else if (name == QLatin1String("addaction")) {
            // The name may be that of an action, of a submenu or "separator". What is added to
            // neither a menu bar nor a menu, such as a tool bar, is not collected.
            const QString added = attributes.value(QLatin1String("name")).toString();
            if (widgetStack.last() == QLatin1String("QMenuBar"))
                barMenus << added;
            else if (widgetStack.last() == QLatin1String("QMenu"))
                menuItems[nameStack.last()] << added;
        } else if (name == QLatin1String("property")) {
            const QString property = attributes.value(QLatin1String("name")).toString();
            // Other properties, such as tool tips and window titles, are left out of the groups.
            if (property != QLatin1String("text") && property != QLatin1String("title"))
                continue;
            const QString text = TextProperty(xml);
            --depth;
            if (text.isEmpty())
                continue;
            groups.InAForm.insert({context, text});
            if (!currentAction.isEmpty())
                actionText[currentAction] = text;
            else if (!widgetStack.isEmpty() && widgetStack.last() == QLatin1String("QMenu"))
                actionText[nameStack.last()] = text;
            else
                windowTexts << text;
        }
    }
    // Bar titles and the window's other texts form one group and are compared with each other;
    // each menu's items form a group of their own, so two menus may use the same letter.
    QStringList bar = windowTexts;
    for (const QString& menu : barMenus)
        bar << actionText.value(menu);
    groups.Groups[context] << bar;
    // A name without a text, such as a separator, becomes an empty string. It has no mnemonic, so
    // the comparison passes over it.
    for (const QStringList& items : std::as_const(menuItems)) {
        QStringList texts;
        for (const QString& item : items)
            texts << actionText.value(item);
        groups.Groups[context] << texts;
    }
}

}  // namespace

// Each slot is a test of its own. The first works on copies refreshed by lupdate, the other five
// on the listed .ts files as they are. Findings are gathered in a list and checked once at the
// end, so that one run names them all.
class TranslationFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasAFinishedTranslation();
    void translationsKeepPlaceholdersAndPatterns();
    void translationsKeepMnemonics();
    void mnemonicsDoNotClash();
    void quotesAreTheLanguages();
    void distinctTextsStayDistinct();

private:
    QList<QPair<QString, TTsFile>> Files();
};

// Reads the files afresh for each test. A read error only prints a warning here, and the entry is
// still added; everyTextHasAFinishedTranslation is the test that fails on such an error.
QList<QPair<QString, TTsFile>> TranslationFilesTest::Files()
{
    QList<QPair<QString, TTsFile>> files;
    for (const QString& path : TsFiles()) {
        QString error;
        files << qMakePair(LanguageOf(path), ReadTsFile(path, &error));
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
    }
    return files;
}

// lupdate over copies of the files: a text in the sources without a translation comes
// out unfinished, and so does one whose English changed since it was translated.
void TranslationFilesTest::everyTextHasAFinishedTranslation()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString output;
    const QStringList copies = UpdatedCopies(folder, output);
    QVERIFY2(!copies.isEmpty(), qPrintable(QStringLiteral("lupdate failed:\n") + output));
    // lupdate can warn and still exit with 0, so its words are checked besides its exit code.
    QVERIFY2(!output.contains(QLatin1String("warning"), Qt::CaseInsensitive), qPrintable(output));
    QStringList untranslated;
    for (const QString& copy : copies) {
        QString error;
        const TTsFile ts = ReadTsFile(copy, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A file with hardly any messages would have nothing untranslated and pass; this floor
        // makes sure there was something to check.
        QVERIFY2(ts.Messages.size() > 100, qPrintable(copy));
        const int forms = PluralForms(ts.Language);
        QVERIFY2(forms > 0, qPrintable(ts.Language));
        for (const TTsMessage& message : ts.Messages) {
            // One empty plural form is enough to count. For a message with no translations at all
            // any_of is false, hence the separate isEmpty check below.
            const bool empty = std::any_of(message.Translations.begin(), message.Translations.end(),
                                           [](const QString& text) { return text.isEmpty(); });
            if (!message.Finished() || empty || message.Translations.isEmpty())
                untranslated << QFileInfo(copy).fileName() + QStringLiteral(": ") + message.Where();
            else if (message.Numerus && message.Translations.size() != forms)
                untranslated << QFileInfo(copy).fileName() + QStringLiteral(": ") + message.Where() +
                                    QStringLiteral(" has %1 plural forms, not %2")
                                        .arg(message.Translations.size())
                                        .arg(forms);
        }
    }
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("Without a finished translation (build the target update_translations, "
                                       "then translate these in translations/):\n") +
                        untranslated.join(u'\n')));
}

void TranslationFilesTest::translationsKeepPlaceholdersAndPatterns()
{
    QStringList broken;
    for (const auto& [language, ts] : Files()) {
        for (const TTsMessage& message : ts.Messages) {
            // Unfinished translations are left to everyTextHasAFinishedTranslation, which reports
            // them.
            if (!message.Finished())
                continue;
            for (const QString& translation : message.Translations) {
                // Each plural form is compared by itself: with "%n files" as the source, a
                // singular written "one file" is reported for its missing %n.
                if (Placeholders(translation) != Placeholders(message.Source))
                    broken << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                  translation + QStringLiteral("\": placeholders differ");
                if (FilePatterns(translation) != FilePatterns(message.Source))
                    broken << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                  translation + QStringLiteral("\": file patterns differ");
                // A caption's trailing blank, the lines of a block of help.
                if (Leading(translation) != Leading(message.Source) ||
                    Trailing(translation) != Trailing(message.Source) ||
                    translation.count(u'\n') != message.Source.count(u'\n'))
                    broken << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                  translation + QStringLiteral("\": blanks at the end or lines differ");
            }
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
}

// One mnemonic where the English has one, none where it has none.
void TranslationFilesTest::translationsKeepMnemonics()
{
    QStringList broken;
    for (const auto& [language, ts] : Files()) {
        for (const TTsMessage& message : ts.Messages) {
            // Unfinished messages are not skipped here: an empty translation of "&Open" is
            // reported with 0 mnemonics, not 1.
            const qsizetype wanted = Mnemonics(message.Source).size();
            for (const QString& translation : message.Translations) {
                const QList<QChar> mnemonics = Mnemonics(translation);
                if (mnemonics.size() != wanted)
                    broken << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                  translation + QStringLiteral("\": %1 mnemonics, not %2").arg(mnemonics.size()).arg(wanted);
                // In "Save & close" the blank after '&' counts as a mnemonic, so such a text can
                // have the right number of them; this check catches it.
                for (QChar mnemonic : mnemonics)
                    if (!mnemonic.isLetterOrNumber())
                        broken << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                      translation + QStringLiteral("\": the mnemonic is not a letter or digit");
            }
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
}

// Within a menu, and within a window (its menu titles, buttons and labels), two texts with
// different mnemonics in English keep different ones in each language.
void TranslationFilesTest::mnemonicsDoNotClash()
{
    TMnemonicGroups groups;
    for (const QString& source : SourceFiles())
        if (source.endsWith(QLatin1String(".ui")))
            ReadForm(source, groups);
    // Without any group from a form the menus would go unchecked and the test could still pass.
    QVERIFY2(!groups.Groups.isEmpty(), "no Designer form among the sources");
    QStringList clashes;
    for (const auto& [language, ts] : Files()) {
        QHash<QPair<QString, QString>, QString> translations;
        QHash<QString, QStringList> codeGroups;  // a window made in code: all its texts
        for (const TTsMessage& message : ts.Messages) {
            // A plural message is represented by its first form, and one without translations by
            // an empty text, which is skipped further down.
            translations.insert({message.Context, message.Source}, message.Translations.value(0));
            // Form texts stay out of these groups. Otherwise items of different menus, which may
            // share a letter, would be compared as if they were in one.
            if (!Mnemonics(message.Source).isEmpty() && !groups.InAForm.contains({message.Context, message.Source}))
                codeGroups[message.Context] << message.Source;
        }
        QList<QPair<QString, QStringList>> all;
        for (auto it = groups.Groups.cbegin(); it != groups.Groups.cend(); ++it)
            for (const QStringList& group : it.value())
                all << qMakePair(it.key(), group);
        for (auto it = codeGroups.cbegin(); it != codeGroups.cend(); ++it)
            all << qMakePair(it.key(), it.value());
        for (const auto& [context, group] : all) {
            for (qsizetype i = 0; i < group.size(); ++i) {
                // Starting at i + 1 compares each pair once and no text with itself.
                for (qsizetype j = i + 1; j < group.size(); ++j) {
                    const QList<QChar> english[] = {Mnemonics(group[i]), Mnemonics(group[j])};
                    const QString translated[] = {translations.value({context, group[i]}),
                                                  translations.value({context, group[j]})};
                    const QList<QChar> mnemonics[] = {Mnemonics(translated[0]), Mnemonics(translated[1])};
                    // A pair counts only if both texts have a mnemonic in both languages and the
                    // English ones differ. "&Open" and "&Save" translated as "Ö&ffnen" and
                    // "&Fertig" clash: o and s differ, but both translations give f. Letter case
                    // is ignored, as F and f are the same key.
                    if (english[0].isEmpty() || english[1].isEmpty() || mnemonics[0].isEmpty() ||
                        mnemonics[1].isEmpty() || english[0][0].toLower() == english[1][0].toLower())
                        continue;
                    if (mnemonics[0][0].toLower() == mnemonics[1][0].toLower())
                        clashes << QStringLiteral("%1: %2: \"%3\" and \"%4\" share their mnemonic")
                                       .arg(language, context, translated[0], translated[1]);
                }
            }
        }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
}

// German quotes „so“, Russian «so»; no straight double quotes in either.
void TranslationFilesTest::quotesAreTheLanguages()
{
    QStringList wrong;
    for (const auto& [language, ts] : Files()) {
        // Every language other than German is held to the Russian quotes, so a third language with
        // other quotes needs its own case here.
        const bool german = language.startsWith(QLatin1String("de"));
        const QChar open = german ? QChar(0x201E) : QChar(0x00AB);
        const QChar close = german ? QChar(0x201C) : QChar(0x00BB);
        // U+201C closes a German quote, so it is foreign only in the other case; U+201D is foreign
        // in both.
        const QString others = german ? QStringLiteral("\u00AB\u00BB\u201D") : QStringLiteral("\u201E\u201C\u201D");
        for (const TTsMessage& message : ts.Messages) {
            for (const QString& translation : message.Translations) {
                const bool straight = translation.contains(u'"');
                const bool foreign = std::any_of(others.begin(), others.end(),
                                                 [&](QChar c) { return translation.contains(c); });
                // Opening and closing quotes must be equal in number; a text without quotes passes
                // with 0 of each.
                if (straight || foreign || translation.count(open) != translation.count(close))
                    wrong << language + QStringLiteral(": ") + message.Where() + QStringLiteral(" has \"") +
                                 translation + u'"';
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// Two texts of one window that differ in English (not only in a mnemonic or in letter
// case) differ in every language too: a zoom's "Fit" is not the placement's "Scale to fit".
void TranslationFilesTest::distinctTextsStayDistinct()
{
    // Takes its text by value because remove changes it in place. "&Open" and "open" both become
    // "open" and so count as the same text.
    const auto plain = [](QString text) { return text.remove(u'&').toCaseFolded(); };
    QStringList same;
    for (const auto& [language, ts] : Files()) {
        // The pointers lead into ts.Messages, which the list returned by Files() keeps alive for
        // the whole loop. A new hash for each language keeps the languages apart.
        QHash<QString, const TTsMessage*> byTranslation;
        for (const TTsMessage& message : ts.Messages) {
            if (!message.Finished() || message.Numerus || message.Translations.size() != 1)
                continue;
            // The context is part of the key, so equal translations in different windows are no
            // conflict.
            const QString key = message.Context + u'\n' + plain(message.Translations.first());
            const TTsMessage* other = byTranslation.value(key);
            // If "Fit" and "Scale to fit" were both translated "Einpassen", the second would find
            // the first here and be reported. The first message stays in the hash, and later ones
            // are compared with it.
            if (other && plain(other->Source) != plain(message.Source))
                same << language + QStringLiteral(": ") + other->Where() + QStringLiteral(" and \"") +
                            message.Source + QStringLiteral("\" are both \"") + message.Translations.first() + u'"';
            else if (!other)
                byTranslation.insert(key, &message);
        }
    }
    QVERIFY2(same.isEmpty(), qPrintable(same.join(u'\n')));
}

// No GUI application is created, so the test needs no display; the forms are only read as XML. The
// moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TranslationFilesTest)
#include "tst_translationfiles.moc"
