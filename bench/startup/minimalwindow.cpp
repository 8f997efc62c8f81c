// The baseline of the start-up benchmarks: a Qt Widgets program that shows one plain window
// with a line of text in it, so that, like the editor's first paint, its first paint loads a
// font and lays out and draws text.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A toolbar skin, 308 x 90 pixels"), &window));
    layout->addStretch();
    window.resize(740, 308);  // the size of the editor's main window
    window.show();
    return QApplication::exec();
}
