/*
 * Keeps a list of file paths in the editor's settings and shows it as a menu. The object holds no
 * copy of the list: Add and Clear write the settings alone, Files reads them afresh, and Fill
 * rebuilds the menu from them just before it opens. Choosing an entry only emits Open with its
 * path, so loading the file is up to whoever is connected.
 */
#include "settings/recentskins.h"

#include "settings/editorsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// A file name shown as a menu text: an ampersand in it is not a mnemonic.
QString MenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

TRecentSkins::TRecentSkins(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu)
{
    connect(menu, &QMenu::aboutToShow, this, &TRecentSkins::Fill);
    Fill();
}

QStringList TRecentSkins::Files() const
{
    QStringList files = TEditorSettings().Value(SettingKeys::RecentSkins);
    // Empty entries go before the cut to MaxFiles, so they cannot take the place of a real file.
    files.removeAll(QString());
    return files.mid(0, MaxFiles);
}

void TRecentSkins::Add(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = Files();
    // Taking the path out first moves a file opened again to the top instead of listing it twice.
    // The match is by exact text, which is why the path is made absolute above.
    files.removeAll(file);
    files.prepend(file);
    TEditorSettings().SetValue(SettingKeys::RecentSkins, files.mid(0, MaxFiles));
}

void TRecentSkins::Clear()
{
    TEditorSettings().Remove(SettingKeys::RecentSkins);
}

void TRecentSkins::Fill()
{
    menu_->clear();
    const QStringList files = Files();
    QStringList names;
    for (const QString& path : files)
        names << QFileInfo(path).fileName();
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo file(files[i]);
        // &1 … &9, then 1&0.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString text = number + QLatin1Char(' ') + MenuText(file.fileName());
        // Two skins of one name are told apart by their folders.
        if (names.count(file.fileName()) > 1)
            text += QStringLiteral(" \u2013 ") + MenuText(QDir::toNativeSeparators(file.path()));
        const bool there = file.isFile();
        if (!there)
            text += QLatin1Char(' ') + tr("(not found)");
        QAction* action = menu_->addAction(text);
        action->setEnabled(there);
        action->setToolTip(QDir::toNativeSeparators(file.filePath()));
        action->setStatusTip(action->toolTip());
        // The path is captured by value because `file` lives only for this turn of the loop.
        connect(action, &QAction::triggered, this, [this, path = file.filePath()] { emit Open(path); });
    }
    if (!files.isEmpty())
        menu_->addSeparator();
    QAction* clear = menu_->addAction(tr("&Clear List"), this, &TRecentSkins::Clear);
    clear->setEnabled(!files.isEmpty());
    menu_->setToolTipsVisible(true);
}
