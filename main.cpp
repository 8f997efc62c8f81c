// The Peltwright editor: the main window and the about box, until the main window closes.
#include "about.h"
#include "startup/commandline.h"
#include "fileio.h"
#include "fileresult.h"
#include "languages.h"
#include "mainunit.h"
#include "widgets/afterpaint.h"
#include "widgets/userdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;

// The last resort for an exception that got past every handler's own display.
class TPeltwrightApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        RunGuarded(dialogs_, nullptr, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

private:
    TStandardUserDialogs dialogs_;
};

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/peltwright-%1.png").arg(size), QSize(size, size));
    return icon;
}

void SetUpCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("Peltwright", "Editor for Jotter Desk and Rally Desk toolbar skins. Opens FILE, "
                                                  "or else default_jd.tws beside the program when there is one. "
                                                  "A FOLDER shows its skins in the skin gallery beside the editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("Peltwright", "The skin file (.tws) or folder to open."),
                                 QStringLiteral("[FILE|FOLDER]"));
}

// One message, once the window shows, for the saves this start finished or set aside.
void ReportInterruptedWrites(TUserDialogs& dialogs, QWidget* window, const std::vector<twInterruptedWrite>& outcomes)
{
    if (outcomes.empty())
        return;
    QStringList lines;
    bool setAside = false;
    bool failed = false;
    for (const twInterruptedWrite& outcome : outcomes) {
        lines << InterruptedWriteText(outcome);
        setAside = setAside || outcome.What == twInterruptedWrite::Outcome::SetAside;
        failed = failed || outcome.What == twInterruptedWrite::Outcome::NotFinished ||
                 outcome.What == twInterruptedWrite::Outcome::Untrusted || outcome.Error.Failed();
    }
    // Nothing set aside is lost: its content waits where the tool finds it.
    if (setAside)
        lines << QString() << QCoreApplication::translate(
                                  "Peltwright", "\"peltwright-skin journal\" lists the saves set aside and writes "
                                                "their content out as skin files.");
    TMessageRequest request;
    request.Icon = failed ? QMessageBox::Warning : QMessageBox::Information;
    request.Text = lines.join(QLatin1Char('\n'));
    QTimer::singleShot(0, window, [&dialogs, window, request] { dialogs.ShowMessage(window, request); });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(ApplicationTitle);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELTWRIGHT_VERSION));
    {
        // Help and version answer on the terminal before any display is needed. Qt's own
        // options (-platform and the like) are only known once the application exists.
        const TTerminalLanguage language("peltwright");
        QCommandLineParser parser;
        SetUpCommandLine(parser);
        parser.parse(CommandLineArguments(argc, argv));
        if (parser.isSet(QStringLiteral("help"))) {
            // Without an application object the parser cannot know the program's name.
            QString help = parser.helpText();
            help.replace(QStringLiteral("<executable_name>"), QStringLiteral("peltwright"));
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("peltwright %s\n", PELTWRIGHT_VERSION);
            return 0;
        }
    }

    // A file-size limit makes a write fail, which a save reports, instead of ending the
    // program with the user's work in it.
    twIgnoreFileSizeSignal();
    TPeltwrightApplication application(argc, argv);
    InstallTranslations();
    QCommandLineParser parser;
    SetUpCommandLine(parser);
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "peltwright: %s\n",
                     qPrintable(QCoreApplication::translate("Peltwright", "one skin file at a time, not %1")
                                    .arg(files.size())));
        return 2;
    }

    // Saves that a kill or a crash cut short are finished before a skin is opened.
    const std::vector<twInterruptedWrite> interrupted = twFinishInterruptedWrites();

    // The icons live in the editor library, where nothing else would pull them in.
    Q_INIT_RESOURCE(about);
    TStandardUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> aboutBox;
    RunGuarded(dialogs, nullptr, [&] {
        QApplication::setWindowIcon(ProgramIcon());
        // Lets desktop shells match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(PELTWRIGHT_APP_ID));

        form = std::make_unique<TForm1>(dialogs);
        Form1 = form.get();
        if (!files.isEmpty() && QFileInfo(files.first()).isDir())
            Form1->SetStartupGalleryFolder(QFileInfo(files.first()).absoluteFilePath());
        else if (!files.isEmpty())
            Form1->SetStartupSkinFile(QFileInfo(files.first()).absoluteFilePath());
        Form1->FormCreate();

        Form1->show();
        // The about box and its icons once the window has shown.
        TAfterPaint::Of(Form1)->Then([&] {
            aboutBox = std::make_unique<TAboutBox>();
            AboutBox = aboutBox.get();
            Form1->SetAboutBox(AboutBox);
        });
        ReportInterruptedWrites(dialogs, Form1, interrupted);
        QApplication::exec();
    });
    return 0;
}
