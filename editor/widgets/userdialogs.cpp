#include "widgets/userdialogs.h"

#include "widgets/showinfolder.h"

#include "settings/editorsettings.h"
#include "widgets/windowplace.h"
#include "widgets/picturefiledialog.h"
#include "skinimage.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

// Gives the keyboard back to the window a dialog was shown over. As a modal dialog closes,
// the window manager picks the window to focus; under some (openbox among them) that is
// now and then none, and typing goes nowhere until the user clicks. So the window is
// activated as the dialog returns and once more when the close has gone through the event
// loop, unless another dialog or a menu has come up meanwhile.
void GiveKeyboardBack(QWidget* parent)
{
    if (!parent)
        return;
    const QPointer<QWidget> window = parent->window();
    const auto activate = [window] {
        if (!window || !window->isVisible() || window->isMinimized())
            return;
        QWidget* const modal = QApplication::activeModalWidget();
        if ((modal && modal != window) || QApplication::activePopupWidget())
            return;
        window->activateWindow();
    };
    activate();
    QTimer::singleShot(100, window, activate);
}

// A file dialog shown for the first time: Qt's own opens small for a list with a size and a
// date column, and cuts them ("108...KiB") as it cuts the side bar's places in longer
// languages. So it opens large enough for them, within the screen, each column as wide as
// its texts.
void GiveRoom(QFileDialog& dialog)
{
    const QFontMetrics metrics = dialog.fontMetrics();
    const int em = metrics.horizontalAdvance(QLatin1Char('M'));
    QSize size = dialog.sizeHint().expandedTo(QSize(80 * em, 28 * metrics.height()));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Name, size, type and date: the three on the right as wide as their longest usual
        // texts.
        const QString samples[] = {QString(), QLocale().formattedDataSize(1023 * 1024 + 1000),
                                   QStringLiteral("Tamber Works Skin"),
                                   QLocale().toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
                                                      QLocale::ShortFormat)};
        QHeaderView* header = list->header();
        for (int column = 1; column < 4 && column < header->count(); ++column)
            header->resizeSection(column, qMax(header->sectionSize(column),
                                               metrics.horizontalAdvance(samples[column]) + 2 * em));
    }
    if (auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
        if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
            int widest = 0;
            for (int row = 0; places->model() && row < places->model()->rowCount(); ++row)
                widest = qMax(widest, places->sizeHintForIndex(places->model()->index(row, 0)).width());
            const QList<int> sizes = splitter->sizes();
            if (sizes.size() == 2 && widest + 2 * em > sizes[0])
                splitter->setSizes({widest + 2 * em, qMax(0, sizes[0] + sizes[1] - widest - 2 * em)});
        }
}

// Shows `dialog` modally; the keyboard goes back to the window it was shown over.
int ExecOver(QWidget* parent, QDialog& dialog)
{
    const int result = dialog.exec();
    GiveKeyboardBack(parent);
    return result;
}

}  // namespace

bool TStandardUserDialogs::GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path)
{
    std::unique_ptr<QFileDialog> owned = request.PicturePreview ? std::make_unique<TPictureFileDialog>(parent)
                                                                : std::make_unique<QFileDialog>(parent);
    QFileDialog& dialog = *owned;
    dialog.setAcceptMode(request.AcceptMode);
    dialog.setFileMode(request.FileMode);
    dialog.setOptions(dialog.options() | request.Options);
    dialog.setNameFilters(request.Filter.split(QStringLiteral(";;")));
    if (!request.SelectedFilter.isEmpty())
        dialog.selectNameFilter(request.SelectedFilter);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.DefaultSuffix.isEmpty()) {
        // A name typed without an extension takes the one of the filter chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QString suffix = FilterSuffix(filter);
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        });
    }
    // The size and layout it had when it last closed; the folder is the request's.
    TEditorSettings settings;
    const bool remembered =
        !request.RememberAs.isEmpty() &&
        dialog.restoreGeometry(settings.Value(SettingKeys::FileDialogGeometry(request.RememberAs)));
    if (remembered)
        dialog.restoreState(settings.Value(SettingKeys::FileDialogState(request.RememberAs)));
    else
        GiveRoom(dialog);
    // A size remembered on a larger screen, or a place beside a main window near the edge:
    // whole on the screen, frame included, once it shows.
    KeepOnScreen(dialog);
    const auto remember = qScopeGuard([&] {
        if (request.RememberAs.isEmpty())
            return;
        settings.SetValue(SettingKeys::FileDialogGeometry(request.RememberAs), dialog.saveGeometry());
        settings.SetValue(SettingKeys::FileDialogState(request.RememberAs), dialog.saveState());
    });
    if (!request.InitialFolder.isEmpty())
        dialog.setDirectory(request.InitialFolder);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    for (;;) {
        if (ExecOver(parent, dialog) != QDialog::Accepted)
            return false;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return false;
        path = files.first();
        // Qt's own dialog lets a save go to a folder that is not there.
        const QString folder = QFileInfo(path).absolutePath();
        if (request.AcceptMode != QFileDialog::AcceptSave || QFileInfo(folder).isDir())
            return true;
        TMessageRequest missing;
        missing.Icon = QMessageBox::Warning;
        missing.Text = QCoreApplication::translate("TUserDialogs", "The folder does not exist.");
        missing.InformativeText = QDir::toNativeSeparators(folder);
        ShowMessage(&dialog, missing);
    }
}

QString FilterSuffix(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool TStandardUserDialogs::ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen)
{
    const QColor color = QColorDialog::getColor(QColor(RgbFromColorRef(initial)), parent);
    GiveKeyboardBack(parent);
    if (!color.isValid())
        return false;
    chosen = ColorRefFromRgb(color.rgb());
    return true;
}

namespace {

// A message box whose informative text the user can select and copy, by mouse or by keys
// (Tab reaches it). The box gives its labels the style's interaction again whenever the
// style changes, so the text is made copyable again each time it shows.
class TMessageBox : public QMessageBox
{
public:
    TMessageBox(const TMessageRequest& request, QWidget* parent)
        : QMessageBox(request.Icon, request.Title, request.Text, request.Buttons, parent),
          copyable_(request.CopyableInformativeText)
    {
        setDefaultButton(request.DefaultButton);
        setEscapeButton(request.EscapeButton);
        setInformativeText(request.InformativeText);
        MakeCopyable();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        MakeCopyable();
    }

    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            MakeCopyable();
    }

private:
    void MakeCopyable()
    {
        if (!copyable_ || informativeText().isEmpty())
            return;
        for (QLabel* label : findChildren<QLabel*>()) {
            if (label->text() != informativeText())
                continue;
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            label->setFocusPolicy(Qt::StrongFocus);
        }
    }

    bool copyable_;
};

}  // namespace

QMessageBox::StandardButton TStandardUserDialogs::ShowMessage(QWidget* parent, const TMessageRequest& request)
{
    TMessageBox box(request, parent);
    ExecOver(parent, box);
    // A box closed by its title bar reports no button; that counts as the escape button.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : request.EscapeButton;
}

int TStandardUserDialogs::ShowModal(QDialog& dialog)
{
    return ExecOver(dialog.parentWidget(), dialog);
}

void TStandardUserDialogs::OpenUrl(QWidget* parent, const QUrl& url)
{
    if (!QDesktopServices::openUrl(url))
        ShowMessage(parent, UnopenedUrlMessage(url));
}

void TStandardUserDialogs::ShowInFolder(QWidget* parent, const QString& file)
{
    if (ShowFileInFolder(file) == TFolderShown::Nothing)
        ShowMessage(parent, UnshownFolderMessage(file));
}

TMessageRequest UnopenedUrlMessage(const QUrl& url)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = QCoreApplication::translate("TStandardUserDialogs", "The web page could not be opened.");
    request.InformativeText = url.toDisplayString();
    request.CopyableInformativeText = true;
    return request;
}

TMessageRequest ExceptionMessage(const std::exception& error)
{
    TMessageRequest request;
    request.Text = QString::fromUtf8(error.what());
    return request;
}

TMessageRequest UnknownExceptionMessage()
{
    return TMessageRequest();
}
