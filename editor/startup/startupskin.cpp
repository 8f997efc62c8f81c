#include "startup/startupskin.h"

#include "document/skindocument.h"
#include "savedskin.h"
#include "skinfile.h"
#include "targetprograms.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <new>

const char TStartupSkin::FileName[] = "default_jd.tws";

QString TStartupSkin::BaseFolder(const QString& programFolder)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

TStartupSkin::TOpening TStartupSkin::Read(const QString& baseFolder, bool fileNamed)
{
    const QString startupSkin = baseFolder + QLatin1String(FileName);
    TOpening opening;
    opening.Skin = TSkinDocument::BlankSkin();
    twJDSkin& skin = *opening.Skin;
    if (!fileNamed && QFileInfo(startupSkin).isFile()) {
        opening.File = startupSkin;
        TFileResult read;
        try {
            read = LoadSkinFile(startupSkin, skin);
        } catch (const std::bad_alloc&) {
            // The reader keeps its failures, running out of memory too, in its result;
            // opening the file may still run out.
            read.Path = startupSkin;
            read.File = {twFileProblem::OutOfMemory};
        }
        if (!read.ok())
            qWarning().noquote() << QDir::toNativeSeparators(read.Path) + QStringLiteral(": ") + ReasonText(read);
        opening.Facts = read.Facts;
    }
    // A read that failed part-way leaves the file's width and height; a size no readable
    // skin can have would make a picture of gigabytes out of nothing.
    if (static_cast<std::int64_t>(skin.Width) * skin.Height > MaxContentSize / 4) {
        skin.Width = SavedPictureWidth;
        skin.Height = SavedPictureHeight;
    }
    if (!FindTargetProgram(skin.ProgramId))
        skin.ProgramId = NewSkinProgramId;
    return opening;
}

bool TStartupSkin::OpensNamedFile(const QString& named, const TSkinDocument& document)
{
    if (named.isEmpty())
        return false;
    const bool recovered = document.SkinChanged() && QFileInfo(document.SkinFileName()) == QFileInfo(named);
    return !recovered;
}
