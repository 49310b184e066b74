// Grinlet: an emoticon palette that lives in the notification area.
#include "GrinletUnit.h"
#include "platform/DllSearch.h"
#include "platform/Instrument.h"
#include "platform/SingleInstance.h"

#include <cstdlib>

// A window program has no console for the C++ run time's verbose report of an exception that
// escaped everything (every window procedure catches at its boundary, so none should); replacing
// the report also keeps its name demangler, a sixth of the program's size, out of the build.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // Before anything loads a DLL by name: none from beside the program (a Downloads folder, say).
    NarrowDllSearch();
    instrument::Mark("wWinMain");
    // One Grinlet per session: a later start shows the running one and ends before it makes anything.
    TSingleInstance instance(L"Grinlet", TGrinletForm::WindowClass);
    if (!instance.IsFirst() && instance.HandOver()) return 0;
    TApplication application(showCommand);
    Application->Title = L"Grinlet";
    if (!instance.IsFirst()) {
        // The running one's name is taken, but nothing answers (a copy that hangs, or another program): the
        // user who started this one is told, rather than left with nothing.
        Application->ShowException(Exception(L"起動中の Grinlet が応答しません"));
        return 0;
    }
    try {
        Application->HelpFile = L"Grinlet.hlp";
        Application->CreateForm(GrinletForm);
        instrument::Mark("form created");
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
