// The Peltwright editor: the main window and the about box, until the main window closes.
#include "about.h"
#include "mainunit.h"
#include "userdialogs.h"

#include <QApplication>
#include <QIcon>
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
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/peltwright-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

int main(int argc, char* argv[])
{
    TPeltwrightApplication application(argc, argv);
    // The icons live in the editor library, where nothing else would pull them in.
    Q_INIT_RESOURCE(about);
    TStandardUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> aboutBox;
    RunGuarded(dialogs, nullptr, [&] {
        QApplication::setApplicationName(ApplicationTitle);
        QApplication::setWindowIcon(ProgramIcon());
        // Lets desktop shells match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(PELTWRIGHT_APP_ID));

        form = std::make_unique<TForm1>(dialogs);
        Form1 = form.get();
        Form1->FormCreate();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
        Form1->SetAboutBox(AboutBox);

        Form1->show();
        QApplication::exec();
    });
    return 0;
}
