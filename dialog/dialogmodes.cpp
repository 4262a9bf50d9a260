#include "dialog/dialogmodes.h"

// Local
#include "import/recordimage.h"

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
        // Folder search: the file list only shows the folder's images, OK imports what it
        // lists. A fresh dialog starts so; one shown in another mode is set so.
        {.mode = DialogMode::FolderImport,
         .pattern = QString::fromLatin1(ImportPatterns),
         .fileListEnabled = false,
         .makeDirShown = false,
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
