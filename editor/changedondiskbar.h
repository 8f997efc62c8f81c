// The bar inside the main window that says the current skin file was changed or removed by
// another program, with Reload and Ignore: no modal box stops the user's work.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

class TChangedOnDiskBar : public QFrame
{
    Q_OBJECT

public:
    explicit TChangedOnDiskBar(QWidget* parent = nullptr);

    // "<file> was changed by another program.", and that Reload drops `unsavedChanges`.
    void ShowChanged(const QString& path, bool unsavedChanges);
    // "<file> was deleted or moved away.": there is nothing to reload.
    void ShowRemoved(const QString& path);

    QLabel* Text() const { return text_; }
    QPushButton* ReloadButton() const { return reload_; }
    QPushButton* IgnoreButton() const { return ignore_; }

signals:
    void Reload();

private:
    QLabel* text_;
    QPushButton* reload_;
    QPushButton* ignore_;
};
