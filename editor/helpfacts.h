// What the main window tells its help window of itself: its fields' typing limits, its
// menus' keys and its commands' shortcuts, read from the window as it is.
#pragma once

#include "help/helpwindow.h"

class TForm1;

void FillHelpFacts(const TForm1& form, THelpWindow::TFacts& facts);
