/*
 * Turns the signals of a file watch into one bar whose text and Reload button follow the latest
 * notice. Loading or saving the document goes through Saved, which hides the bar and gives the
 * watch a new state to compare with; later signals then change the text or hide the bar. Reload is
 * only passed on as a signal, and the loading is left to whoever connects to it. MayReplace asks
 * the same watch before a save.
 */
#include "watch/changedondiskbar.h"

#include "watch/filewatch.h"
#include "document/skindocument.h"
#include "widgets/userdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TChangedOnDiskBar::TChangedOnDiskBar(TSkinDocument* document, QWidget* parent)
    : TWindowBar(QStringLiteral("ChangedOnDiskBar"), parent), document_(document), watch_(new TSkinFileWatch(this)),
      reload_(new QPushButton(tr("&Reload"))), ignore_(new QPushButton(tr("&Ignore")))
{
    setAccessibleName(tr("The skin file was changed on disk"));
    AddButton(reload_);
    AddButton(ignore_);
    connect(reload_, &QPushButton::clicked, this, [this] {
        // Hidden before the signal goes out, so that a notice raised during the reload is not
        // hidden afterwards.
        hide();
        emit Reload();
    });
    connect(ignore_, &QPushButton::clicked, this, &QWidget::hide);
    connect(document_, &TSkinDocument::Loaded, this,
            [this] { Saved(document_->SkinFileName(), document_->FileFacts()); });
    connect(watch_, &TSkinFileWatch::ChangedOnDisk, this,
            [this] { ShowChanged(watch_->Path(), document_->SkinChanged()); });
    connect(watch_, &TSkinFileWatch::RemovedFromDisk, this, [this] { ShowRemoved(watch_->Path()); });
    connect(watch_, &TSkinFileWatch::BackAsNoted, this, &QWidget::hide);
    connect(watch_, &TSkinFileWatch::CannotFollow, this, [this] { ShowCannotFollow(watch_->Path()); });
    // By now the bar may tell of a change or a removal, which working watches do not settle, so
    // only the text about following is taken down.
    connect(watch_, &TSkinFileWatch::FollowingAgain, this, [this] {
        if (showsCannotFollow_)
            hide();
    });
    hide();
}

TChangedOnDiskBar* TChangedOnDiskBar::AddTo(QMainWindow* window, TSkinDocument* document)
{
    auto* bar = new TChangedOnDiskBar(document);
    Place(window, bar);
    return bar;
}

bool TChangedOnDiskBar::MayReplace(const QString& path, TUserDialogs& dialogs, QWidget* parent)
{
    // Only the watched file has a noted state to compare with, so another path gets no question
    // here. Both paths are made absolute, so that a relative and an absolute spelling of one file
    // match.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(watch_->Path()).absoluteFilePath() ||
        !watch_->ChangedSinceNoted())
        return true;
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = tr("%1 was changed by another program since it was opened. Replace it with this skin?")
                       .arg(QDir::toNativeSeparators(path));
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    request.EscapeButton = QMessageBox::No;
    return dialogs.ShowMessage(parent, request) == QMessageBox::Yes;
}

void TChangedOnDiskBar::Saved(const QString& path, const TFileFacts& facts)
{
    // Hidden first: a file that differs from the facts already shows the bar at once.
    hide();
    if (facts.Known())
        watch_->Note(path, facts);
    else
        watch_->Note(path);
}

TFileFacts TChangedOnDiskBar::Noted() const
{
    return watch_->Noted();
}

void TChangedOnDiskBar::ShowChanged(const QString& path, bool unsavedChanges)
{
    const QString file = QDir::toNativeSeparators(path);
    text_->setText(unsavedChanges ? tr("%1 was changed by another program. Reload drops your unsaved changes.")
                                        .arg(file)
                                  : tr("%1 was changed by another program.").arg(file));
    reload_->show();
    showsCannotFollow_ = false;
    show();
}

void TChangedOnDiskBar::ShowRemoved(const QString& path)
{
    text_->setText(tr("%1 was deleted or moved away. Save writes it anew.").arg(QDir::toNativeSeparators(path)));
    reload_->hide();
    showsCannotFollow_ = false;
    show();
}

void TChangedOnDiskBar::ShowCannotFollow(const QString& path)
{
    // isHidden looks at the bar's own state, so a notice set while the window is not on the screen
    // yet still counts as shown.
    if (!isHidden() && !showsCannotFollow_)
        return;
    text_->setText(tr("Changes to %1 by other programs cannot be followed: the system has no file watches left.")
                       .arg(QDir::toNativeSeparators(path)));
    reload_->hide();
    showsCannotFollow_ = true;
    show();
}
