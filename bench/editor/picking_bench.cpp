// Drags over the main window's picture with the left button held, 10,000 moves through the
// event system, every move a new colour, and prints the cost per move as a ratio to the same
// moves over a plain widget that does nothing. The "Painted" pair lets the event loop paint
// after every move, as a screen refresh would; the others measure the handlers alone. The
// same drag over the toolbar preview at 4x, which knocks the new colour out of its picture
// and repaints it at every move, is given as a ratio to the painted drag over the picture.
#include "mainunit.h"
#include "skinimage.h"
#include "fields/unicodefields.h"
#include "picture/toolbarpreview.h"

#include "fastestreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const int Moves = 10000;

QPoint DragPoint(int move)
{
    return QPoint(move % 308, (move / 308 * 7) % 90);
}

void Drag(QWidget* target, bool paint, int zoom = 1)
{
    const auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, DragPoint(0) * zoom, Qt::LeftButton, Qt::LeftButton);
    for (int move = 1; move <= Moves; ++move) {
        send(QEvent::MouseMove, DragPoint(move) * zoom, Qt::NoButton, Qt::LeftButton);
        if (paint)
            QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, DragPoint(Moves) * zoom, Qt::LeftButton, Qt::NoButton);
}

// Every pixel of the picture differs from its neighbours, so every move picks a new colour.
QImage Picture()
{
    QImage image(308, 90, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 13 + x) & 0xFF, (x * 3 + y * 5) & 0xFF));
    return image;
}

// Made on first use and destroyed in main, before the application object.
std::unique_ptr<TForm1> form;
std::unique_ptr<TForm1> previewForm;
std::unique_ptr<QWidget> plainWidget;

// A window shown with the picture, without a start-up skin.
std::unique_ptr<TForm1> ShownForm()
{
    auto shown = std::make_unique<TForm1>();
    shown->SetProgramFolder(QStringLiteral("/nonexistent"));
    shown->FormCreate();
    shown->TntImage1->SetPicture(Picture());
    shown->show();
    QApplication::processEvents();
    return shown;
}

// A second window with its toolbar preview open at 4x.
TToolbarView* PreviewAt4x()
{
    if (!previewForm) {
        previewForm = ShownForm();
        previewForm->Preview1->trigger();
        QApplication::processEvents();
    }
    TToolbarView* view = previewForm->findChild<TToolbarPreview*>()->View();
    view->SetZoom(4);
    QApplication::processEvents();
    return view;
}

TForm1& Form()
{
    if (!form)
        form = ShownForm();
    return *form;
}

QWidget& PlainWidget()
{
    if (!plainWidget) {
        plainWidget = std::make_unique<QWidget>();
        plainWidget->resize(308, 90);
        plainWidget->show();
        QApplication::processEvents();
    }
    return *plainWidget;
}

void Run(benchmark::State& state, QWidget* target, bool paint)
{
    for (auto _ : state)
        Drag(target, paint);
    state.SetItemsProcessed(state.iterations() * Moves);
}

void BM_PlainWidget(benchmark::State& state)
{
    Run(state, &PlainWidget(), false);
}

void BM_Picture(benchmark::State& state)
{
    Run(state, Form().TntImage1, false);
}

void BM_PlainWidgetPainted(benchmark::State& state)
{
    Run(state, &PlainWidget(), true);
}

void BM_PicturePainted(benchmark::State& state)
{
    Run(state, Form().TntImage1, true);
}

void BM_Preview4xPainted(benchmark::State& state)
{
    TToolbarView* view = PreviewAt4x();
    for (auto _ : state)
        Drag(view, true, 4);
    state.SetItemsProcessed(state.iterations() * Moves);
}

BENCHMARK(BM_PlainWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWidgetPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturePainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview4xPainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = [&reporter](const char* name, const char* base, const char* label) {
        const auto it = reporter.fastest.find(name);
        const auto plain = reporter.fastest.find(base);
        if (it != reporter.fastest.end() && plain != reporter.fastest.end())
            std::printf("%s: %.2f us per move, %.2f times the base\n", label, it->second * 1000.0 / Moves,
                        it->second / plain->second);
    };
    ratio("BM_Picture", "BM_PlainWidget", "picking");
    ratio("BM_PicturePainted", "BM_PlainWidgetPainted", "picking and painting");
    ratio("BM_Preview4xPainted", "BM_PicturePainted", "the preview at 4x against the picture, both painted");
    previewForm.reset();
    form.reset();
    plainWidget.reset();
    return 0;
}
