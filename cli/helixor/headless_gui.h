#pragma once
// Painting (fonts, PDF pages) needs a GUI application object; the companion makes one only
// for the commands that paint, on the offscreen platform unless told otherwise, so it never
// needs a display.
namespace helixor_cli {

void EnsureGuiApplication();

}  // namespace helixor_cli
