/*
 * Tries two ways to show where a file is, the better one first: a D-Bus call that asks the file
 * manager to select it, then opening its folder by URL. ShowFileInFolder tells which one worked,
 * and UnshownFolderMessage builds the box for when neither did. Both steps can be replaced by the
 * caller's functions.
 */
#include "widgets/showinfolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#endif

bool FileManagerShowsItem(const QUrl& file)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup ID, which is left empty here.
    call << QStringList{file.toString()} << QString();
    // A file manager that is not running is started by the bus; two seconds is enough.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    // A timeout or a missing service comes back as an error message, not a reply, and so counts as
    // false.
    return reply.type() == QDBusMessage::ReplyMessage;
#else
    Q_UNUSED(file);
    return false;
#endif
}

TFolderShown ShowFileInFolder(const QString& file, const TShowFileItem& showItem, const TOpenFolder& openFolder)
{
    const QFileInfo info(file);
    // An empty showItem skips straight to the folder. The path is made absolute because a file URL
    // needs a full one.
    if (showItem && showItem(QUrl::fromLocalFile(info.absoluteFilePath())))
        return TFolderShown::FileSelected;
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    // Without an openFolder of the caller's, the desktop's handler for the URL is used.
    const bool opened = openFolder ? openFolder(folder) : QDesktopServices::openUrl(folder);
    return opened ? TFolderShown::FolderOpened : TFolderShown::Nothing;
}

TMessageRequest UnshownFolderMessage(const QString& file)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = QCoreApplication::translate("TStandardUserDialogs",
                                               "The folder could not be shown: no file manager answered, and "
                                               "the desktop has no program that opens folders (xdg-open, of "
                                               "the package xdg-utils).");
    // The same folder that ShowFileInFolder tried to open, spelled with the platform's separators.
    request.InformativeText = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    request.CopyableInformativeText = true;
    return request;
}
