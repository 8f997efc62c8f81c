// A reader of Qt Linguist's .ts files, for the translation tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct TTsMessage
{
    QString Context;
    QString Source;
    QString Comment;
    bool Numerus = false;
    QStringList Translations;  // one, or one for each plural form
    QString Type;              // empty when finished; "unfinished", "vanished", "obsolete"

    bool Finished() const { return Type.isEmpty(); }
    // "TForm1: Open..." for messages.
    QString Where() const { return Context + QStringLiteral(": \"") + Source + u'"'; }
};

struct TTsFile
{
    QString Language;  // as the file names it: "de_DE"
    QList<TTsMessage> Messages;
};

// The file at `path`; `error` says why when it cannot be read.
TTsFile ReadTsFile(const QString& path, QString* error = nullptr);
