#include "about.h"

#include "productpages.h"
#include "ui_about.h"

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

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(new Ui::TAboutBox)
{
    LoadIconResources();
    ui->setupUi(this);
}

TAboutBox::~TAboutBox() = default;
