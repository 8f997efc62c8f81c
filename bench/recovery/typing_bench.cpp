// Typing into the skin-name field of the real main window while a recovery copy of a skin
// 64 bytes under MaxContentSize (its comments make it that large) is being written, against
// the same typing with no copy being written. Each keypress is timed from just before the
// key event is delivered to the field until the window's repaint that painted the field
// has been flushed: the end of the outermost event dispatch during which the field got its
// paint event (the window's update request, which paints and flushes its backing store).
// Keys come every KeyInterval ms, with the event loop running between them, as typing does.
//
// With copies, the delays are 0: every keypress asks for a copy, and a change made while a
// copy is being written asks for the next at once, so copies follow one another throughout
// the typing. Without, the delays are a day long, so the same keypresses schedule a copy
// that never comes. Blocks of both alternate, in alternating order, round by round; each
// round's figure is the ratio of the two blocks' median latencies.
//
// Everything runs with a temporary HOME and XDG folders; the copies go into the temporary
// state folder.
#include "mainunit.h"
#include "ratios.h"
#include "recovery/recoverycopies.h"
#include "savedskin.h"
#include "document/skindocument.h"
#include "skinfile.h"
#include "fields/unicodefields.h"
#include "widgets/userdialogs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int KeyInterval = 20;   // ms from one key to the next: fast typing
const int KeysPerBlock = 40;  // half of them letters, half backspaces, so the text stays short
const int NoCopyDelay = 24 * 3600 * 1000;
// Just under MaxContentSize: a skin at the limit could not be copied once a letter is typed
// into it, since no skin larger than the limit is written.
const std::int32_t SkinBytes = MaxContentSize - 64;

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "typing_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// No box may wait for an answer here: a message is a failure of the benchmark.
class TNoDialogs : public TUserDialogs
{
public:
    bool GetFileName(QWidget*, const TFileDialogRequest&, QString&) override { return false; }
    bool ChooseColor(QWidget*, COLORREF, COLORREF&) override { return false; }
    QMessageBox::StandardButton ShowMessage(QWidget*, const TMessageRequest& request) override
    {
        Fail(request.Text + QLatin1Char(' ') + request.InformativeText);
    }
    int ShowModal(QDialog&) override { return 0; }
    void OpenUrl(QWidget*, const QUrl&) override {}
    void ShowInFolder(QWidget*, const QString&) override {}
};

// Notes when the outermost dispatch that painted the watched field returns.
class TProbeApplication : public QApplication
{
public:
    using QApplication::QApplication;

    QWidget* Field = nullptr;
    bool Waiting = false;
    bool Painted = false;
    double PaintedAt = 0;
    std::function<void()> OnPainted;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (Waiting && receiver == Field && event->type() == QEvent::Paint)
            Painted = true;
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        if (--depth_ == 0 && Waiting && Painted) {
            PaintedAt = Now();
            Waiting = false;
            if (OnPainted)
                OnPainted();
        }
        return handled;
    }

private:
    int depth_ = 0;
};

// SkinBytes as the editor saves it: a 308 × 90 picture, and comments of short lines (the
// comments field lays out only the lines it shows) filling the rest.
void WriteLargeSkin(const QString& path)
{
    TSkinContent content;
    content.SkinName = QStringLiteral("Benchmark");
    QImage picture(SavedPictureWidth, SavedPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, (y * 3) & 0xFF, (x + y) & 0xFF));
    content.Picture = picture;
    std::int32_t base = 0;
    if (MakeSavedSkin(content)->GetFileSize(base) != SkinOk)
        Fail(QStringLiteral("cannot size the skin"));
    // Each text unit is two bytes; an odd remainder goes into one more character of the name.
    if ((SkinBytes - base) % 2)
        Fail(QStringLiteral("odd remainder"));
    const qsizetype units = (SkinBytes - base) / 2;
    QString comments;
    comments.reserve(units);
    for (int line = 0;; ++line) {
        const QString text =
            QStringLiteral("Line %1 of the comments: the quick brown fox jumps over the lazy dog.\r\n")
                .arg(line, 6, 10, QLatin1Char('0'));
        if (comments.size() + text.size() > units)
            break;
        comments += text;
    }
    comments += QString(units - comments.size(), QLatin1Char('x'));
    content.Comments = comments;
    const std::unique_ptr<twJDSkin> skin = MakeSavedSkin(content);
    std::int32_t size = 0;
    if (skin->GetFileSize(size) != SkinOk || size != SkinBytes)
        Fail(QStringLiteral("the skin is %1 bytes, not %2").arg(size).arg(SkinBytes));
    const TFileResult saved = SaveSkinFile(*skin, path);
    if (!saved.ok())
        Fail(QStringLiteral("cannot write ") + path);
}

struct Block
{
    double medianMs = 0;
    double slowMs = 0;      // the 90th percentile
    int copies = 0;         // copies finished while the block was typed
    double seconds = 0;     // from its first key to its last paint
};

double Median(std::vector<double> values)
{
    return Summarize(std::move(values)).median;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: typing_bench [--rounds N]\n");
            return 2;
        }
    }

    // The settings, the journal and the copies must not touch the user's own.
    QTemporaryDir home;
    if (!home.isValid())
        Fail(QStringLiteral("no temporary folder"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QString folder = home.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TProbeApplication application(argc, argv);

    const QString skinPath = home.path() + QStringLiteral("/skins/large.tws");
    QDir().mkpath(QFileInfo(skinPath).path());
    WriteLargeSkin(skinPath);

    TNoDialogs dialogs;
    TForm1 form(dialogs);
    form.SetProgramFolder(QStringLiteral("/nonexistent"));
    form.FormCreate();
    form.show();
    QApplication::processEvents();
    form.OpenSkinFile(skinPath);
    QApplication::processEvents();
    if (form.Document->SkinFileName() != skinPath ||
        form.Document->Text(TSkinDocument::Comments).size() < SkinBytes / 2 - 60000)
        Fail(QStringLiteral("the skin did not open"));
    form.activateWindow();
    form.TntEdit1->setFocus();
    QApplication::processEvents();

    TRecoveryCopies* recovery = form.Recovery;
    int copiesWritten = 0;
    QObject::connect(recovery, &TRecoveryCopies::CopyWritten, [&copiesWritten] { ++copiesWritten; });

    application.Field = form.TntEdit1;
    int keyNumber = 0;
    const auto typeBlock = [&](bool withCopies) {
        recovery->SetDelays(withCopies ? 0 : NoCopyDelay, withCopies ? 0 : NoCopyDelay);
        const int copiesBefore = copiesWritten;
        std::vector<double> latencies;
        const double start = Now();
        for (int key = 0; key < KeysPerBlock; ++key, ++keyNumber) {
            QEventLoop loop;
            bool intervalOver = false;
            application.OnPainted = [&] {
                if (intervalOver)
                    loop.quit();
            };
            QTimer::singleShot(KeyInterval, &loop, [&] {
                intervalOver = true;
                if (!application.Waiting)
                    loop.quit();
            });
            QTimer::singleShot(10000, &loop, [&] { Fail(QStringLiteral("the field was not repainted")); });
            application.Painted = false;
            application.Waiting = true;
            const double keyAt = Now();
            if (keyNumber % 2 == 0)
                QTest::keyClick(form.TntEdit1, 'a');
            else
                QTest::keyClick(form.TntEdit1, Qt::Key_Backspace);
            loop.exec();
            latencies.push_back((application.PaintedAt - keyAt) * 1000.0);
        }
        application.OnPainted = nullptr;
        Block block;
        block.seconds = Now() - start;
        block.copies = copiesWritten - copiesBefore;
        const RatioSummary spread = Summarize(latencies);
        block.medianMs = spread.median;
        block.slowMs = spread.high;
        // No copy of one block runs into the next.
        recovery->SetDelays(NoCopyDelay, NoCopyDelay);
        recovery->WaitForWrites();
        return block;
    };

    typeBlock(true);
    typeBlock(false);

    // Copies alone, nothing typed meanwhile, to compare with how many the typing saw; a
    // change makes each due.
    std::vector<double> copyMs;
    for (int copy = 0; copy < 3; ++copy) {
        form.TntEdit1->setText(copy % 2 ? QStringLiteral("Benchmarks") : QStringLiteral("Benchmarkz"));
        const double copyStart = Now();
        recovery->WriteNow();
        copyMs.push_back((Now() - copyStart) * 1000.0);
    }
    const qint64 copySize = QFileInfo(recovery->CopyPath()).size();
    if (copySize < SkinBytes)
        Fail(QStringLiteral("the copy is %1 bytes").arg(copySize));

    std::vector<double> ratios, slowRatios, withMs, withoutMs;
    int copiesDuringTyping = 0;
    double typingSeconds = 0;
    for (int round = 0; round < rounds; ++round) {
        Block with, without;
        if (round % 2 == 0) {
            with = typeBlock(true);
            without = typeBlock(false);
        } else {
            without = typeBlock(false);
            with = typeBlock(true);
        }
        ratios.push_back(with.medianMs / without.medianMs);
        slowRatios.push_back(with.slowMs / without.slowMs);
        withMs.push_back(with.medianMs);
        withoutMs.push_back(without.medianMs);
        copiesDuringTyping += with.copies;
        typingSeconds += with.seconds;
    }

    std::printf("typing_bench: keypress to repainted field in the main window (%s platform), skin of %d bytes, "
                "%d rounds of %d keys %d ms apart each way\n",
                qPrintable(QGuiApplication::platformName()), SkinBytes, rounds, KeysPerBlock, KeyInterval);
    std::printf("copies finished while typing: %d in %.1f s of typing, one per %.0f ms (one copy alone, nothing "
                "typed: %.0f ms; %lld bytes)\n",
                copiesDuringTyping, typingSeconds, typingSeconds * 1000.0 / std::max(1, copiesDuringTyping),
                Median(copyMs), static_cast<long long>(copySize));
    std::printf("median latency: %.2f ms while copies were written, %.2f ms without (median of the rounds; "
                "for reading only)\n",
                Median(withMs), Median(withoutMs));
    const RatioSummary summary = Summarize(ratios);
    std::printf("%s; target at most 1.50: %s\n", FormatRatio("with copy/without", summary).c_str(),
                summary.median <= 1.5 ? "met" : "NOT MET");
    std::printf("%s (each round's 90th percentile key, for the slowest tenth)\n",
                FormatRatio("slowest keys, with copy/without", Summarize(slowRatios)).c_str());
    return 0;
}
