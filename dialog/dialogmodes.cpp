#include "dialog/dialogmodes.h"

// std
#include <array>

namespace vuk {

const DialogModeSettings &dialogModeSettings(DialogMode mode)
{
    static const std::array<DialogModeSettings, 4> table{{
        // None: the dialog as it is, and OK goes straight to its epilogue.
        {.mode = DialogMode::None,
         .pattern = {},
         .fileListEnabled = std::nullopt,
         .makeDirShown = std::nullopt,
         .okOnFolderChange = OkOnFolderChange::Unchanged,
         .check = nullptr,
         .job = nullptr},
        // Folder search: the file list only shows the folder, OK imports what it lists.
        {.mode = DialogMode::FolderImport,
         .pattern = {},
         .fileListEnabled = false,
         .makeDirShown = std::nullopt,
         .okOnFolderChange = OkOnFolderChange::EnabledWithFiles,
         .check = nullptr,
         .job = &OkJobs::importFolder},
        // Save: the folder's bitmaps shown, a folder can be made, OK saves under the name.
        {.mode = DialogMode::Save,
         .pattern = QStringLiteral("*.bmp"),
         .fileListEnabled = false,
         .makeDirShown = true,
         .okOnFolderChange = OkOnFolderChange::Enabled,
         .check = &OkJobs::saveCheck,
         .job = &OkJobs::save},
        // Open: the album records listed to pick from, OK opens the one picked.
        {.mode = DialogMode::Open,
         .pattern = QStringLiteral("*.tp"),
         .fileListEnabled = true,
         .makeDirShown = false,
         .okOnFolderChange = OkOnFolderChange::DisabledNameCleared,
         .check = &OkJobs::openCheck,
         .job = &OkJobs::open},
    }};
    for (const DialogModeSettings &row : table)
        if (row.mode == mode)
            return row;
    return table[0];
}

} // namespace vuk
