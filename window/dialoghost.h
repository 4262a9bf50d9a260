#pragma once

#include "core/dialogmode.h"

namespace vuk {

// The file dialog as the main window's commands see it. Open, Save and folder search set
// `DlgMode` and then call applyDialogMode: the host loads and shows the dialog when it is
// not loaded (its Load handler places it and disables OK) and applies that mode's settings
// (pattern, file list enabled, MakeDir) in place.
class DialogHost
{
public:
    virtual ~DialogHost() = default;
    virtual void applyDialogMode(DialogMode mode) = 0;
};

} // namespace vuk
