// The about box: the program's icon, name, version and notice, closed with OK.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutBox;
}

// Web pages of the two target programs, opened from the main window's About menu.
extern const char* const JotterDeskPageAddress;
extern const char* const RallyDeskPageAddress;

class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};
