/*
 * Builds the help page as HTML from facts about the running program and shows it in a dialog of
 * the main window. A main window leaves a callback through SetFactsOf, kept in a child object of
 * that window. ShowFor finds or makes the dialog; either way FactsFor runs the callback and adds
 * the picture formats and file places, and PageHtml turns the facts into text. The dialog
 * remembers its page, so that a later call can tell whether anything changed.
 */
#include "help/helpwindow.h"

#include "picturefile.h"
#include "recovery/recoverycopies.h"
#include "savedskin.h"
#include "settings/editorsettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

// What a main window gave SetFactsOf, kept as its child.
class TFactsOfWindow : public QObject
{
public:
    // The window is the parent, so Qt deletes this object, and the callback in it, together with
    // the window.
    TFactsOfWindow(QObject* window, THelpWindow::TFillFacts fill) : QObject(window), fill_(std::move(fill))
    {
        setObjectName(QStringLiteral("HelpFactsOfWindow"));
    }
    void Fill(THelpWindow::TFacts& facts) const
    {
        if (fill_)
            fill_(facts);
    }

private:
    THelpWindow::TFillFacts fill_;
};

const TFactsOfWindow* FactsOfWindow(const QWidget* mainWindow)
{
    if (!mainWindow)
        return nullptr;
    // The class has no Q_OBJECT, so Qt's own casts and searches by type cannot tell it from a
    // plain QObject; dynamic_cast can. The first match wins, which is why SetFactsOf keeps no more
    // than one.
    for (const QObject* child : mainWindow->children())
        if (const auto* facts = dynamic_cast<const TFactsOfWindow*>(child))
            return facts;
    return nullptr;
}

QString Either(const QString& one, const QString& other)
{
    return THelpWindow::tr("%1 or %2").arg(one, other);
}

// A command's keys: "Ctrl+N", "Ctrl+F4 or Ctrl+Q".
QString Keys(const QList<QKeySequence>& keys)
{
    QStringList named;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            named.append(key.toString(QKeySequence::NativeText));
    // No key gives an empty text, as value(0) of an empty list is a null string; one key stands
    // alone; A, B and C become “A, B or C”.
    if (named.size() < 2)
        return named.value(0);
    const QString last = named.takeLast();
    return Either(named.join(QStringLiteral(", ")), last);
}

// The picture formats by the names people know them by, the four common ones first.
QStringList FormatNames(const QStringList& suffixes)
{
    const std::pair<const char*, const char*> aliases[] = {{"jpg", "JPEG"},  {"jpeg", "JPEG"},
                                                           {"jfif", "JPEG"}, {"tif", "TIFF"},
                                                           {"tiff", "TIFF"}, {"svgz", "SVG"}};
    QStringList names;
    for (const QString& suffix : suffixes) {
        QString name = suffix.toUpper();
        for (const auto& [alias, known] : aliases)
            if (suffix == QLatin1String(alias))
                name = QLatin1String(known);
        // jpg, jpeg and jfif all become JPEG, which must be listed once.
        if (!names.contains(name))
            names.append(name);
    }
    QStringList ordered;
    // removeAll both tells whether the format was there and takes it out, so none is named twice:
    // GIF, WEBP, JPEG, BMP gives BMP, JPEG, GIF, WEBP. The rest keep the order they came in.
    for (const char* common : {"BMP", "PNG", "JPEG", "GIF"})
        if (names.removeAll(QLatin1String(common)) > 0)
            ordered.append(QLatin1String(common));
    return ordered + names;
}

// Takes plain text only: escaping keeps a “<” or “&” in a path or a translation from being read as
// markup, so tags put into the text would show as letters.
QString Paragraph(const QString& text)
{
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>\n");
}

QString Heading(const QString& text)
{
    return QStringLiteral("<h3>") + text.toHtmlEscaped() + QStringLiteral("</h3>\n");
}

}  // namespace

QString THelpWindow::Key(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// SetFactsOf must have been called before this, or the page shows the default keys and no typing
// limits until ShowFor makes it again.
THelpWindow::THelpWindow(QWidget* mainWindow) : QDialog(mainWindow), browser_(new QTextBrowser)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Peltwright Help"));
    setModal(false);
    browser_->setObjectName(QStringLiteral("HelpPage"));
    browser_->setAccessibleName(tr("Peltwright Help"));
    browser_->setOpenLinks(false);
    page_ = PageHtml(FactsFor(mainWindow));
    browser_->setHtml(page_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // An auto-default button could be pressed by Enter, closing the help while it is being read.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    // Close has the reject role. reject only hides the dialog, so ShowFor can find it and show it
    // again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addWidget(buttons);

    // About 90 characters by 36 lines of the page, less on a small screen; the page scrolls.
    const QFontMetrics metrics(browser_->font());
    // With characters 8 pixels wide and lines of 16 this asks for 720 × 576; a screen with 800 ×
    // 600 free allows four fifths of that, so 640 × 480.
    QSize size(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 36);
    if (const QScreen* screen = (mainWindow ? mainWindow : this)->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 4 / 5);
    resize(size);
}

THelpWindow* THelpWindow::ShowFor(QWidget* mainWindow)
{
    // Only direct children are searched, so the help of another window nested in this one is not
    // taken. Without a main window nothing is found and each call makes a new dialog.
    auto* help =
        mainWindow ? mainWindow->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        help = new THelpWindow(mainWindow);
    } else {
        // A key given to a command since, or a menu in another language.
        const QString page = PageHtml(FactsFor(mainWindow));
        // Compared with the HTML handed over last, not with what the browser gives back, which Qt
        // writes anew. An unchanged page is left alone, as setHtml would take the reader back to
        // the top.
        if (page != help->page_) {
            help->page_ = page;
            help->browser_->setHtml(page);
        }
    }
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

void THelpWindow::SetFactsOf(QWidget* mainWindow, TFillFacts fill)
{
    // The earlier object goes first: FactsOfWindow takes the first match, so a second one would
    // not be asked. Deleting null does nothing.
    delete FactsOfWindow(mainWindow);
    new TFactsOfWindow(mainWindow, std::move(fill));
}

THelpWindow::TFacts THelpWindow::FactsFor(const QWidget* mainWindow)
{
    TFacts facts;
    // The callback starts from the defaults in TFacts and overwrites what it knows. The three
    // facts below are set after it, so whatever it puts there is lost.
    if (const TFactsOfWindow* window = FactsOfWindow(mainWindow))
        window->Fill(facts);
    facts.PictureFormats = FormatNames(PictureFileSuffixes());
    const QString recovery = TRecoveryCopies::DefaultFolder();
    facts.RecoveryFolder = recovery.isEmpty() ? QString() : QDir::toNativeSeparators(recovery);
    // Where the editor's settings are kept, as the editor opens them.
    facts.SettingsFile = QDir::toNativeSeparators(TEditorSettings::FileName());
    return facts;
}

QString THelpWindow::PageHtml(const TFacts& facts)
{
    // Only the keys come from the facts; the menu names in the texts here and below are written
    // out, so a renamed command needs its text changed too.
    const std::vector<std::pair<QString, QString>> keys = {
        {tr("A new skin: Skin ▸ New"), Keys(facts.NewKeys)},
        {tr("Skin ▸ Open..."), Keys(facts.OpenKeys)},
        {tr("One of the last skins: Skin ▸ Open Recent"),
         tr("%1, %2, then 1–9 or 0").arg(facts.SkinMenu, facts.RecentItem)},
        {tr("Skin ▸ Save..."), Keys(facts.SaveKeys)},
        {tr("Quit: Skin ▸ Exit"), Keys(facts.ExitKeys)},
        {tr("Edit ▸ Undo"), Keys(facts.UndoKeys)},
        {tr("Edit ▸ Redo"), Keys(facts.RedoKeys)},
        {tr("The picture's file again: Edit ▸ Reload Picture"), Keys(facts.ReloadPictureKeys)},
        {tr("View ▸ Toolbar Preview..."), Keys(facts.PreviewKeys)},
        {tr("View ▸ Skin Gallery..."), Keys(facts.GalleryKeys)},
        {tr("The color dialog: Skin ▸ Transparent Color..."),
         QStringList{facts.SkinMenu, facts.TransparentColourItem}.join(QStringLiteral(", "))},
        {tr("This help: About ▸ Peltwright Help"), Keys(facts.HelpKeys)},
        {tr("The menu bar"), Key(Qt::Key_F10)},
        {tr("The Skin, Edit, View and About menus"),
         QStringList{facts.SkinMenu, facts.EditMenu, facts.ViewMenu, facts.AboutMenu}.join(
             QStringLiteral(", "))},
    };
    const QString width = QString::number(SavedPictureWidth);
    const QString height = QString::number(SavedPictureHeight);

    QString page;
    page += Heading(tr("Keys"));
    page += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">\n");
    // Both texts go into one arg call, which does not look for place markers in what it puts in;
    // with two calls, a %2 within a description would be filled by the key.
    for (const auto& [what, key] : keys)
        page += QStringLiteral("<tr><td>%1</td><td style=\"white-space: nowrap\">%2</td></tr>\n")
                    .arg(what.toHtmlEscaped(), key.toHtmlEscaped());
    page += QStringLiteral("</table>\n");

    page += Heading(tr("The transparent color"));
    page += Paragraph(tr("The notes program shows every pixel of the transparent color as transparent: its "
                         "window shows through the toolbar there."));
    page +=
        Paragraph(tr("To pick it, click a pixel of the picture, or drag over the picture until the color "
                     "is the one you want. A click or a drag in the Toolbar Preview picks it the same way."));
    page += Paragraph(tr("To choose it in the color dialog, click the color swatch under “Transparent "
                         "Color:”, or use Skin ▸ Transparent Color..."));
    page += Paragraph(tr("To type it, use the field marked BBGGRR: six hex digits, two each for blue, green "
                         "and red, in that order. That is the reverse of the web's RRGGBB: pure red is "
                         "0000FF, pure blue is FF0000, and the web color #336699 is 996633 here."));
    page += Paragraph(tr("View ▸ Toolbar Preview (%1) shows the toolbar as the notes program draws it, "
                         "with the transparent color left out, on a light, dark or checkered background, at "
                         "1×, 2× or 4×.")
                          .arg(Keys(facts.PreviewKeys)));

    page += Heading(tr("What a skin holds"));
    page +=
        Paragraph(tr("The toolbar's picture is %1 × %2 pixels. Of a larger picture a "
                     "skin keeps the top-left %1 × %2; where a smaller one does not reach, "
                     "the toolbar is white. A note under the color says so when a picture is not "
                     "%1 × %2.")
                      .arg(width, height));
    page += Paragraph(tr("To use another part, or the whole picture scaled, choose Edit ▸ Place Picture... "
                         "(or the link in the note): move the frame over the picture with the mouse or "
                         "the arrow keys (Shift moves ten pixels at a time), or choose Centre, Scale to "
                         "fit or Scale to fill. Where the picture does not cover the toolbar, it gets the "
                         "transparent color. Reload Picture places the picture file the same way."));
    page += Paragraph(tr("Beside the transparent color, a line says how many of the toolbar's pixels "
                         "have it, and warns when none do: then nothing of the toolbar is see-through."));
    // The first arg call fills %1 and %2; each later one takes the lowest marker left, %3 and then
    // %4. The example is a picture 8192 wide with the greatest height, rounded down, that
    // MaxPicturePixels allows.
    page +=
        Paragraph(tr("Load Picture reads %1 files of %2 (%3 × %4, for example). Save Picture "
                     "writes BMP or PNG.")
                      .arg(facts.PictureFormats.join(QStringLiteral(", ")), PixelLimitText())
                      .arg(8192)
                      .arg(MaxPicturePixels / 8192));
    // Said only when both limits are known: a 0 in either, as when no window filled in the facts,
    // leaves the whole paragraph out. TForm1 sets 256 and 450.
    if (facts.TextLimit > 0 && facts.CommentsLimit > 0)
        page += Paragraph(tr("You can type up to %1 characters into each text field and up to %2 into "
                             "Comments, where a line break counts as two. A few characters, such as most "
                             "emoji, count as two, as the skin file stores them. A longer text read from a "
                             "skin file is kept whole.")
                              .arg(facts.TextLimit)
                              .arg(facts.CommentsLimit));

    page += Heading(tr("The skin gallery"));
    page += Paragraph(tr("View ▸ Skin Gallery (%1) shows every skin of a folder as its picture, with its name "
                         "and, below it, its author, version and program. A file that is not a valid skin is "
                         "marked with the reason, and the line above the pictures counts the skins and the "
                         "files that cannot be read.")
                          .arg(Keys(facts.GalleryKeys)));
    // Ctrl+F is written here and is not one of the facts, so a change of the gallery's key must be
    // made here as well.
    page += Paragraph(tr("Type in Find (%1) to narrow the skins down by name, author, version or comments; "
                         "the arrow keys move between them, and Enter or a double-click opens one as Skin ▸ "
                         "Open does. A skin can also be dragged onto this window or to a file manager.")
                          .arg(Key(Qt::CTRL | Qt::Key_F)));
    page += Paragraph(tr("A folder named when the editor starts (peltwright FOLDER) or dropped on its window "
                         "opens in the gallery. The gallery follows the folder as other programs change it."));

    page += Heading(tr("Where the editor keeps its files"));
    // No folder means no copies, and the page must not promise a recovery that cannot happen.
    if (!facts.RecoveryFolder.isEmpty())
        page += Paragraph(
            tr("While a skin has unsaved changes, a copy of it is kept in %1 until you save or drop "
               "them; after a crash, the next start offers to recover it, and Skin ▸ Recover Unsaved "
               "Skins... offers it again after Later.")
                .arg(facts.RecoveryFolder));
    page += Paragraph(tr("The settings (recent skins, folders, the window's place) are kept in %1.")
                          .arg(facts.SettingsFile));
    return page;
}
