/*
 * Stands in for the user and the disk while tests drive the main window. The scripted dialogs log
 * each request and answer from queues or preset values, so a command runs to its end without
 * waiting for input. A skin built from a computed pixel pattern supplies known content, which the
 * file helpers write, read back or turn into bytes for comparison. The fixture ties these
 * together: an optional start-up skin goes into its temporary folder first, then the window is
 * created on that folder.
 */
#include "editortest.h"

#include "devicestream.h"
#include "settings/editorsettings.h"
#include "skinimage.h"

#include "fields/unicodefields.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QtTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool TScriptedDialogs::GetFileName(QWidget*, const TFileDialogRequest& request, QString& path)
{
    fileRequests.append(request);
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    // A queued empty string is used up by this one cancelled dialog, and `path` keeps what the
    // caller put there.
    if (answer.isEmpty())
        return false;
    path = answer;
    return true;
}

// Unlike the queues, the answer is not used up: the same colour answers each later dialog until
// the test changes it.
bool TScriptedDialogs::ChooseColor(QWidget*, COLORREF initial, COLORREF& chosen)
{
    colorRequests.append(initial);
    if (!colorAnswer)
        return false;
    chosen = *colorAnswer;
    return true;
}

QMessageBox::StandardButton TScriptedDialogs::ShowMessage(QWidget*, const TMessageRequest& request)
{
    messages.append(request);
    return messageAnswers.isEmpty() ? request.EscapeButton : messageAnswers.takeFirst();
}

int TScriptedDialogs::ShowModal(QDialog& dialog)
{
    // Only the address is kept and the dialog stays the caller's, so it may be gone by the time a
    // test looks at the list.
    modalDialogs.append(&dialog);
    return modalAnswer ? modalAnswer(dialog) : QDialog::Accepted;
}

void TScriptedDialogs::OpenUrl(QWidget* parent, const QUrl& url)
{
    // Both lists grow together, so an address and its parent share an index.
    openedUrls.append(url);
    urlParents.append(parent);
}

void TScriptedDialogs::ShowInFolder(QWidget*, const QString& file)
{
    shownInFolder.append(file);
}

QStringList TScriptedDialogs::MessageTexts() const
{
    QStringList texts;
    for (const TMessageRequest& message : messages)
        texts.append(message.Text);
    return texts;
}

// Red follows x, green y and blue their sum, each cut to a byte, so neighbouring pixels differ.
// For (60, 30): 420 gives 0xA4, 390 gives 0x86 and 90 is 0x5A, together 0x005A86A4.
COLORREF TestPixel(int x, int y)
{
    return static_cast<COLORREF>((x * 7) & 0xFF) | static_cast<COLORREF>((y * 13) & 0xFF) << 8 |
           static_cast<COLORREF>((x + y) & 0xFF) << 16;
}

std::unique_ptr<twJDSkin> MakeSkin(int width, int height)
{
    auto skin = std::make_unique<twJDSkin>();
    // Five bytes take in the terminating zero after the four letters.
    std::memcpy(skin->Signature, "twPK", 5);
    skin->ProgramId = 2;
    skin->Param1 = 1;
    skin->Param2 = 1;
    skin->Width = width;
    skin->Height = height;
    skin->Param3 = 33;
    skin->Param4 = 44;
    skin->TransparentColor = 0x00123456;
    skin->SkinName = u"Blue Steel";
    skin->SkinVersion = u"2.0";
    skin->AuthorName = u"Anna Ström";
    skin->AuthorEmail = u"anna@example.org";
    skin->ICQNumber = u"123456";
    skin->Comments = u"First line\r\nSecond line";
    skin->Picture->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            skin->Picture->SetPixel(x, y, TestPixel(x, y));
    return skin;
}

// Goes through the skin's own writer, so equal bytes mean equal files; a failed write aborts the
// test program.
QByteArray SkinFileBytes(twJDSkin& skin)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    twDeviceStream stream(buffer);
    if (skin.SaveToStream(stream) != SkinOk)
        qFatal("test skin cannot be written");
    return buffer.data();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteSkinFile(const QString& path, twJDSkin& skin)
{
    WriteFile(path, SkinFileBytes(skin));
}

std::unique_ptr<twJDSkin> ReadSkinFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    twDeviceStream stream(file);
    auto skin = std::make_unique<twJDSkin>();
    if (skin->LoadFromStream(stream) != SkinOk)
        return nullptr;
    return skin;
}

QImage TestImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // COLORREF has red in its lowest byte and QRgb has blue there, hence the conversion for each
    // pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, RgbFromColorRef(TestPixel(x, y)));
    return image;
}

TFormFixture::TFormFixture()
{
    if (!folder.isValid())
        qFatal("no temporary folder");
    // Each window starts as on a first run: nothing remembered from an earlier case.
    EditorSettings()->clear();
}

void TFormFixture::PutStartupSkin(twJDSkin& skin)
{
    WriteSkinFile(Path(QStringLiteral("default_jd.tws")), skin);
}

TForm1& TFormFixture::Start()
{
    // The folder must be set before FormCreate runs. A second Start replaces the window, and
    // references to the earlier one become invalid.
    form = std::make_unique<TForm1>(dialogs);
    form->SetProgramFolder(folder.path());
    form->FormCreate();
    return *form;
}

QStringList WindowState(const TForm1& form)
{
    const std::unique_ptr<twJDSkin> snapshot = form.Document->Snapshot();
    const twJDSkin& skin = *snapshot;
    const QImage& picture = form.TntImage1->Picture();
    // The hash reads the picture's pixels in place, without a copy, and puts any changed pixel
    // into one short line.
    const QByteArray pictureHash = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()),
        QCryptographicHash::Sha1);
    // The field texts go into a single arg call, so a "%1" typed in a field is not taken for a
    // placeholder.
    return {
        QStringLiteral("texts: %1|%2|%3|%4|%5|%6")
            .arg(form.TntEdit1->text(), form.TntEdit2->text(), form.TntEdit3->text(), form.TntEdit4->text(),
                 form.TntEdit5->text(), form.TntMemo1->SkinText()),
        QStringLiteral("program: %1").arg(form.TntComboBox1->currentIndex()),
        QStringLiteral("hex: %1, swatch: %2").arg(form.Edit1->text()).arg(form.TntImage2->Pixel(0, 0), 0, 16),
        QStringLiteral("picture: %1x%2 %3")
            .arg(picture.width())
            .arg(picture.height())
            .arg(QString::fromLatin1(pictureHash.toHex())),
        QStringLiteral("file: %1, changed: %2").arg(form.Document->SkinFileName()).arg(form.Document->SkinChanged()),
        QStringLiteral("skin: id %1, colour %2, size %3x%4, params %5 %6 %7 %8, name %9")
            .arg(skin.ProgramId)
            .arg(skin.TransparentColor, 0, 16)
            .arg(skin.Width)
            .arg(skin.Height)
            .arg(skin.Param1)
            .arg(skin.Param2)
            .arg(skin.Param3)
            .arg(skin.Param4)
            .arg(QStringFromSkinText(skin.SkinName)),
    };
}

bool SetImmutable(const QString& path, bool immutable)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    // The present flags are read first so that only the immutable bit changes. Clear it again
    // before the temporary folder goes, or the file cannot be removed.
    int flags = 0;
    bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(file);
    return done;
}
