#pragma once
// The pictures of the button row and the program icon, drawn for this program and kept in
// the library's resources.
#include <QIcon>

namespace helixor {

// Makes the resources of this static library available; safe to call more than once.
void InitWorkbenchResources();

// The picture of button slot 0..15 of the button row.
QIcon ButtonIcon(int slot);
QIcon ProgramIcon();

}  // namespace helixor
