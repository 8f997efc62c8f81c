#include "about.h"

#include "productpages.h"
#include "ui_about.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

const char* const JotterDeskPageAddress = PELTWRIGHT_JOTTER_DESK_PAGE;
const char* const RallyDeskPageAddress = PELTWRIGHT_RALLY_DESK_PAGE;

static void LoadIconResources()
{
    // The icons may come from a static library, where nothing else would pull them in.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(about);
        return true;
    }();
    (void)loaded;
}

// The layout is fixed in pixels, so the text gets a pixel size to match it: 11 pixels, or
// less where the platform's font is so wide that the product name would leave the panel.
static QFont AboutBoxFont(const QString& widestText, int room)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (int pixels = 11; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(widestText) <= room)
            break;
    }
    return font;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(new Ui::TAboutBox)
{
    LoadIconResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const int nameRoom = ui->Panel1->width() - ui->ProductName->x() - ui->ProgramIcon->x();
    setFont(AboutBoxFont(ui->ProductName->text(), nameRoom));
    for (QLabel* label : {ui->ProductName, ui->Version, ui->Notice})
        label->adjustSize();

    // Drawn from the whole icon rather than the one 32-pixel picture, so that a screen
    // with more device pixels per point gets a sharp one.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/peltwright-%1.png").arg(size), QSize(size, size));
    icon.addFile(QStringLiteral(":/icons/peltwright.svg"));
    ui->ProgramIcon->setPixmap(icon.pixmap(ui->ProgramIcon->size(), devicePixelRatio()));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // No button of the box cancels it, so Escape does not end it either.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // QDialog would centre the box at every showing (and over its parent, not the screen).
    // Only the first showing is centred; the explicit move keeps later ones where the box
    // was last, moved by the user or not.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
