// The base of every component and the event types the components raise.
#pragma once

#include <functional>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    std::wstring Name;
    int Tag = 0;
};

enum class TShiftFlag { Shift = 1, Alt = 2, Ctrl = 4 };
using TShiftState = unsigned;  // TShiftFlag values or-ed together
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// The Shift, Ctrl and Alt keys held right now, as a key handler reports them.
TShiftState KeyboardShiftState();

// Applies one property while a form's design data is loaded. An error is reported the way the
// design-data reader reports it: EReadError "<component>.<property> の読み込み中のエラー : <message>".
void ReadProperty(const std::wstring& component, const std::wstring& property, const std::function<void()>& apply);
