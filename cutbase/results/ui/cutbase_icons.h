#pragma once
// The artwork of cutbase: 32 x 32 pictures in the 16 colours of the old desktop, drawn here
// rather than shipped as files.
#include <QIcon>
#include <QPixmap>

namespace cutbase {

// Toolbar pictures of the Result window, 0 to 13 (Save ... about).
QPixmap ToolbarPicture(int index);
// The main window's buttons: 0 load the pre-installed list, 1 make a new list, 2 about.
QPixmap MainButtonPicture(int index);
// The About window's picture and the window icon.
QPixmap AboutPicture();
QIcon WindowIcon();

}  // namespace cutbase
