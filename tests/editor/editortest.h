// What the main window's tests share: scripted answers in place of the user, skin files
// written and read back, and a window started in a folder of its own.
#pragma once

#include "watch/filewatch.h"
#include "mainunit.h"
#include "document/skindocument.h"
#include "twskin.h"
#include "widgets/userdialogs.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// Answers the window's questions from queues and keeps every question asked.
class TScriptedDialogs : public TUserDialogs
{
public:
    // File dialogs: each queued path answers one dialog; an empty one, or an empty
    // queue, cancels it.
    QStringList fileAnswers;
    QList<TFileDialogRequest> fileRequests;

    // The colour dialog: the answer, or nothing for Cancel.
    std::optional<COLORREF> colorAnswer;
    QList<COLORREF> colorRequests;

    // Message boxes: each queued button answers one box; an empty queue answers with the
    // box's escape button.
    QList<QMessageBox::StandardButton> messageAnswers;
    QList<TMessageRequest> messages;

    QList<QDialog*> modalDialogs;
    // Answers a modal dialog in place of the user; without it every one is accepted.
    std::function<int(QDialog&)> modalAnswer;
    QList<QUrl> openedUrls;
    QList<QWidget*> urlParents;  // the window each address was opened over
    QStringList shownInFolder;

    bool GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path) override;
    bool ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen) override;
    QMessageBox::StandardButton ShowMessage(QWidget* parent, const TMessageRequest& request) override;
    int ShowModal(QDialog& dialog) override;
    void OpenUrl(QWidget* parent, const QUrl& url) override;
    void ShowInFolder(QWidget* parent, const QString& file) override;

    // The texts of the message boxes shown so far.
    QStringList MessageTexts() const;
};

// A skin with every field set, its picture `width` × `height` of TestPixel values.
std::unique_ptr<twJDSkin> MakeSkin(int width = 308, int height = 90);
COLORREF TestPixel(int x, int y);

QByteArray SkinFileBytes(twJDSkin& skin);
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
void WriteSkinFile(const QString& path, twJDSkin& skin);
// The skin in the file, or null when it does not read back cleanly.
std::unique_ptr<twJDSkin> ReadSkinFile(const QString& path);

// What the window shows and what its skin holds, one line each, for comparing before and
// after a command.
QStringList WindowState(const TForm1& form);

// A picture of TestPixel values.
QImage TestImage(int width, int height);

// A window with scripted dialogs, its program folder a fresh temporary folder.
class TFormFixture
{
public:
    TFormFixture();
    QString Path(const QString& name) const { return folder.filePath(name); }
    // Puts `skin` beside the program as its start-up skin.
    void PutStartupSkin(twJDSkin& skin);
    // Constructs the window and runs its creation event.
    TForm1& Start();

    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// A system that has no watches left for the paths in `refused` (or for any), while it
// lives: what the skin file's watch and the gallery's ask of it is refused.
class TRefusedWatches
{
public:
    TRefusedWatches()
    {
        SetAddWatchesHook([this](QFileSystemWatcher& watcher, const QStringList& paths) {
            QStringList refused;
            QStringList rest;
            for (const QString& path : paths)
                (refuseAll || this->refused.contains(path) ? refused : rest) << path;
            ++tries;
            return rest.isEmpty() ? refused : refused + watcher.addPaths(rest);
        });
    }
    ~TRefusedWatches() { SetAddWatchesHook({}); }
    TRefusedWatches(const TRefusedWatches&) = delete;
    TRefusedWatches& operator=(const TRefusedWatches&) = delete;

    QStringList refused;
    bool refuseAll = false;
    int tries = 0;  // calls of addPaths
};

// Makes the file at `path` immutable, or not: not even its owner may remove, rename or
// change it then. Only the superuser may, on file systems that keep the flag.
bool SetImmutable(const QString& path, bool immutable);
