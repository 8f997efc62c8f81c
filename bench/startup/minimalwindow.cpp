// The baseline of the start-up benchmark: a Qt Widgets program that shows one plain window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(740, 308);  // the size of the editor's main window
    window.show();
    return QApplication::exec();
}
