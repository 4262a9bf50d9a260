#pragma once

#include <memory>

namespace vuk {

class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The start-up: measures twips per pixel into `TwipsX`/`TwipsY`, loads the main window,
// places it as a 320-pixel-wide strip, lays out `MainPic` and `Scr`, shows the window and
// creates the ten hidden cells. `ImgIdx` is 0 again when it returns. The window blanks
// `sheet`, the album's thumbnail sheet, on New.
std::unique_ptr<MainFrm> InitMain(Sengen &sengen, ThumbnailSheet &sheet);

// Lays out cell `ImgIdx`: frame 0 also gets its place below the toolbar.
void SetCell(Sengen &sengen, MainFrm &frm);

} // namespace vuk
