#pragma once

// Local
#include "core/dialogmode.h"
#include "dialog/okcommand.h"

// Qt
#include <QString>

// std
#include <optional>

namespace vuk {

// What OK becomes when the dialog moves to another folder.
enum class OkOnFolderChange
{
    Unchanged,
    // Enabled when the file list holds a file.
    EnabledWithFiles,
    Enabled,
    // Disabled, and the name box emptied: a file of the new folder is to be picked.
    DisabledNameCleared,
};

// What one mode of the file dialog sets, and what OK runs in it. A setting that is empty
// leaves the dialog as it is: a command applied to a shown dialog keeps what the mode does
// not set.
struct DialogModeSettings
{
    DialogMode mode;
    QString pattern; // the file list's pattern
    std::optional<bool> fileListEnabled;
    std::optional<bool> makeDirShown;
    OkOnFolderChange okOnFolderChange;
    // The check before OK's prologue and the job of the OK command, among the program's
    // jobs; none runs nothing.
    OkCheck OkJobs::*check;
    OkJob OkJobs::*job;
};

// The row of `mode` in the table of the modes; a value that is no mode reads as None.
const DialogModeSettings &dialogModeSettings(DialogMode mode);

} // namespace vuk
