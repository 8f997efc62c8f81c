// The platform's side of the dialogs, driven as a user would: the save dialog refuses a
// folder that is not there, Load Picture's dialog lists every picture it reads, the
// picture dialogs preview the picture under the cursor, and a web page the desktop cannot
// open leaves its address to copy.
#include "settings/editorsettings.h"
#include "mainunit.h"
#include "picturefile.h"
#include "widgets/picturefiledialog.h"
#include "widgets/userdialogs.h"

#include <QClipboard>
#include <QHeaderView>
#include <QSettings>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Calls `step` with the modal window every 20 ms while the timer it gives back lives. A
// step may see the same window again while an answer it gave is still on its way.
std::unique_ptr<QTimer> WhileModal(const std::function<void(QWidget*)>& step)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            step(modal);
    });
    timer->start();
    return timer;
}

}  // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void saveRefusesAMissingFolder();
    void loadPictureListsEveryPicture();
    void picturePreview();
    void filterChoosesTheExtension();
    void unopenedPageLeavesItsAddress();
    void eachFileDialogKeepsItsSize();
};

void DialogsTest::saveRefusesAMissingFolder()
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("skin.tws"));
    QStringList seen;
    // The first answer names the missing folder, the second a folder that is there.
    const auto answering = WhileModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (seen.isEmpty() || seen.size() == 2)
                seen << QStringLiteral("file dialog");
            // Typed into the name field, as a user would.
            dialog->setDirectory(folder.path());
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(seen.size() < 2 ? QStringLiteral("nowhere/skin.tws")
                                              : QStringLiteral("skin.tws"));
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (seen.size() == 1)
                seen << box->text() + QLatin1Char(' ') + box->informativeText();
            box->accept();
        }
    });
    TFileDialogRequest request;
    request.AcceptMode = QFileDialog::AcceptSave;
    request.FileMode = QFileDialog::AnyFile;
    request.Options = QFileDialog::DontUseNativeDialog;
    request.Filter = QStringLiteral("Tamber Works Skin (*.tws)");
    request.DefaultSuffix = QStringLiteral("tws");
    TStandardUserDialogs dialogs;
    QString path;
    QVERIFY(dialogs.GetFileName(nullptr, request, path));
    QCOMPARE(path, good);
    QCOMPARE(seen, (QStringList{QStringLiteral("file dialog"),
                                QStringLiteral("The folder does not exist. ") +
                                    QDir::toNativeSeparators(folder.filePath(QStringLiteral("nowhere"))),
                                QStringLiteral("file dialog")}));
}

// Load Picture's dialog opens with "All pictures" chosen: BMP, PNG, JPEG and GIF files all
// show at once, and nothing else.
void DialogsTest::loadPictureListsEveryPicture()
{
    QTemporaryDir folder;
    const QStringList pictures{QStringLiteral("a.bmp"), QStringLiteral("b.png"), QStringLiteral("c.jpg"),
                               QStringLiteral("d.gif")};
    for (const QString& name : pictures + QStringList{QStringLiteral("notes.txt")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString chosen;
    QStringList listed;
    int looks = 0;
    // The dialog lists the folder while it shows; it is looked at until the four are there.
    const auto answering = WhileModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        chosen = dialog->selectedNameFilter();
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        listed.clear();
        if (list)
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
        if (listed.size() >= pictures.size() || ++looks > 150)
            dialog->reject();
    });
    TFileDialogRequest request = TForm1::PictureOpenDialog();
    request.InitialFolder = folder.path();
    TStandardUserDialogs dialogs;
    QString path;
    QVERIFY(!dialogs.GetFileName(nullptr, request, path));
    QCOMPARE(chosen, PictureFileFilter());
    listed.sort();
    QCOMPARE(listed, pictures);
}

void DialogsTest::picturePreview()
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("p.png"));
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();

    TPictureFileDialog dialog;
    dialog.ShowPreview(picture);
    QCOMPARE(dialog.PreviewText()->text(), QStringLiteral("400\u00A0\u00D7\u00A0100\u00A0pixels"));
    const QPixmap shown = dialog.Preview()->pixmap();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.width() <= dialog.Preview()->width());
    QCOMPARE(shown.toImage().pixel(5, 5), qRgb(255, 0, 0));

    dialog.ShowPreview(text);
    QVERIFY(dialog.Preview()->pixmap().isNull());
    QCOMPARE(dialog.PreviewText()->text(), QStringLiteral("Not a picture that can be read"));

    // The preview follows the file under the cursor.
    dialog.setDirectory(folder.path());
    dialog.selectFile(picture);
    emit dialog.currentChanged(picture);
    QCOMPARE(dialog.PreviewText()->text(), QStringLiteral("400\u00A0\u00D7\u00A0100\u00A0pixels"));
}

void DialogsTest::filterChoosesTheExtension()
{
    QCOMPARE(FilterSuffix(QStringLiteral("Bitmaps *.bmp (*.bmp)")), QStringLiteral("bmp"));
    QCOMPARE(FilterSuffix(QStringLiteral("PNG pictures (*.png)")), QStringLiteral("png"));
    QCOMPARE(FilterSuffix(QStringLiteral("All files (*)")), QString());
}

// The offscreen platform opens no web page, as a desktop without a browser: a box over the
// window says so, and its address can be selected and copied with the keyboard alone.
void DialogsTest::unopenedPageLeavesItsAddress()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only the offscreen platform is sure to open no web page");
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QUrl url(QStringLiteral("https://example.org/jotter-desk?skins=all&sort=new"));
    QApplication::clipboard()->clear();
    QStringList seen;
    QWidget* over = nullptr;
    QString copied;
    const auto answering = WhileModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !seen.isEmpty())
            return;
        seen << box->text() << box->informativeText();
        over = box->parentWidget();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != box->informativeText())
                continue;
            // Reached by Tab, all of it selected and copied as a user would.
            box->activateWindow();
            for (int tab = 0; tab < 6 && QApplication::focusWidget() != label; ++tab)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Tab);
            if (QApplication::focusWidget() != label)
                break;
            QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
        }
        box->accept();
    });
    TStandardUserDialogs dialogs;
    dialogs.OpenUrl(&window, url);
    QCOMPARE(seen, (QStringList{QStringLiteral("The web page could not be opened."), url.toDisplayString()}));
    QCOMPARE(over, &window);
    QCOMPARE(copied, url.toDisplayString());
}

// Each file dialog opens at the size it had when it last closed, kept under its own name in
// the settings (so also after a restart); one never shown opens with room for its columns.
void DialogsTest::eachFileDialogKeepsItsSize()
{
    EditorSettings()->remove(QStringLiteral("FileDialogs"));
    QTemporaryDir folder;
    const auto show = [&](const char* rememberAs, std::optional<QSize> resizeTo) {
        QSize shown;
        int sizeColumn = 0;
        const auto answering = WhileModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || shown.isValid())
                return;
            shown = dialog->size();
            if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
                sizeColumn = list->header()->sectionSize(1);
            if (resizeTo)
                dialog->resize(*resizeTo);
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        TFileDialogRequest request = TForm1::SkinOpenDialog();
        request.Options = QFileDialog::DontUseNativeDialog;
        request.InitialFolder = folder.path();
        request.RememberAs = QLatin1String(rememberAs);
        QString path;
        TStandardUserDialogs dialogs;
        [&] { QVERIFY(!dialogs.GetFileName(nullptr, request, path)); }();
        return std::make_pair(shown, sizeColumn);
    };
    const auto [first, sizeColumn] = show("A", QSize(610, 420));
    const QFontMetrics metrics(QApplication::font());
    QVERIFY2(first.width() >= qMin(80 * metrics.horizontalAdvance(QLatin1Char('M')), 720), qPrintable(QString::number(first.width())));
    QVERIFY(sizeColumn > metrics.horizontalAdvance(QLocale().formattedDataSize(1023 * 1024 + 1000)));
    QCOMPARE(show("A", std::nullopt).first, QSize(610, 420));
    // Another dialog keeps a size of its own.
    QCOMPARE(show("B", QSize(700, 500)).first, first);
    QCOMPARE(show("A", std::nullopt).first, QSize(610, 420));
    QCOMPARE(show("B", std::nullopt).first, QSize(700, 500));
    // Kept in the settings, not in the program.
    QVERIFY(EditorSettings()->contains(QStringLiteral("FileDialogs/A/Geometry")));
    EditorSettings()->remove(QStringLiteral("FileDialogs"));
    QCOMPARE(show("A", std::nullopt).first, first);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
