// Skin ▸ Open Recent: the last ten skins opened or saved, newest first, numbered &1 … &9,
// 1&0 for the keyboard, and Clear. A file that is no longer there stays in the list greyed,
// with a word why, until the list is cleared or it falls off the end. The list lives in
// the editor's settings, so every window and every start shares it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

class TRecentSkins : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxFiles = 10;

    // Fills `menu` each time it opens.
    explicit TRecentSkins(QMenu* menu, QObject* parent = nullptr);

    // `path` was opened or saved: it goes to the top.
    void Add(const QString& path);
    void Clear();
    QStringList Files() const;

signals:
    // The user chose a file of the list.
    void Open(const QString& path);

private:
    void Fill();

    QMenu* menu_;
};
