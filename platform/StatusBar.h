// The status bar control in its simple form: one left-aligned pane of text.
#pragma once

#include "Control.h"

#include <string>
#include <string_view>

class TStatusBar : public TControl {
public:
    // A status bar with a size grip, docked at the bottom of its form at the given height.
    TStatusBar(TForm& parent, int height);

    void SetSimpleText(std::wstring_view text);
    std::wstring SimpleText() const;  // as the control shows it
};
