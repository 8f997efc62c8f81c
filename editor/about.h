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

// Made once at start-up and shown modally (exec()) as often as the user asks; it only
// hides between showings, so it comes back where the user left it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};
