#pragma once
// Windows that fit the screen they open on: no larger than its available area (what the
// panels and docks leave, in logical pixels at any scale factor) and wholly on it, opened
// again at the size and place they last had on that screen.
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {

// `wanted` cut to `available` and moved onto it, keeping `frame` (the title bar and borders
// a window manager adds round the client area: left, top, right, bottom) on it too.
QRect FitRect(QRect wanted, QRect available, QMargins frame);

// Makes `window` (a top-level widget) open fitted: its size is `wanted`, cut to the screen;
// once places are remembered, the size and place it had when last hidden on that screen.
// `key` names the window among the program's windows.
void FitWindow(QWidget* window, QSize wanted, const QString& key);

// Whether windows remember their places (in window-places.ini of the program's configuration
// folder). Off unless the program turns it on, so tests and companions leave nothing behind.
void SetWindowPlacesRemembered(bool on);

}  // namespace platform
