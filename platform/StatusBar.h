// The status bar control in its simple form: one left-aligned pane of text.
#pragma once

#include "Control.h"
#include "Handles.h"

#include <string>
#include <string_view>

class TStatusBar : public TControl {
public:
    // A status bar with a size grip, docked at the bottom of its form at the given height (at 96 DPI).
    TStatusBar(TForm& parent, int designHeight);

    void ChangeDpi(TDpi dpi) override;

    void SetSimpleText(std::wstring_view text);
    std::wstring SimpleText() const;  // as the control shows it

private:
    int designHeight_;
    UniqueFont font_;  // the system's status-bar font at the form's DPI, where that is not the screen's
};
