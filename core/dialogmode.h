#pragma once

#include <cstdint>

namespace vuk {

// The job of the file dialog: Open, Save and folder search set it before they open the
// dialog, the dialog and its OK command read it. What each mode sets in the dialog and runs
// on OK is its row of the mode table (dialog/dialogmodes.h).
enum class DialogMode : int16_t
{
    None = 0,
    FolderImport = 1,
    Save = 2,
    Open = 3,
};

} // namespace vuk
