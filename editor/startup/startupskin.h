// What the window shows when the program starts: the start-up skin beside the program, or
// a blank skin, and whether a skin file named at start still has to be opened.
#pragma once

#include "fileresult.h"
#include "twskin.h"

#include <QString>
#include <memory>

class TSkinDocument;

class TStartupSkin
{
public:
    // The start-up skin's name, looked for in the program's folder.
    static const char FileName[];

    // The program's folder, ending in a separator: `programFolder`, or the executable's
    // folder when that is empty.
    static QString BaseFolder(const QString& programFolder);

    // The skin the window opens with, its file (empty for none) and that file's facts.
    struct TOpening
    {
        std::unique_ptr<twJDSkin> Skin;
        QString File;
        TFileFacts Facts;
    };
    // The start-up skin in `baseFolder` when there is one and no file was named at start
    // (`fileNamed`), else a blank skin. The start-up skin is read without a box: whatever
    // it gave before a failure is kept, and why it failed goes to standard error. A size no
    // readable skin can have and a program the list does not hold are set right.
    static TOpening Read(const QString& baseFolder, bool fileNamed);

    // Once recovery was offered: whether the file `named` at start is still to be opened,
    // which it is not when the unsaved work just recovered into `document` is that file's.
    static bool OpensNamedFile(const QString& named, const TSkinDocument& document);
};
