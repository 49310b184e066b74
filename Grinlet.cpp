// Grinlet: an emoticon palette that lives in the notification area.
#include "GrinletUnit.h"
#include "platform/DllSearch.h"
#include "platform/Instrument.h"
#include "platform/SingleInstance.h"
#include "platform/StackGuard.h"
#include "platform/SystemFunction.h"

#include <cstdlib>

namespace {

// The program's first step: the loader runs the program's TLS callbacks before its entry point, and so before the C++
// run time starts and before any constructor. Nothing has loaded a DLL by name yet (the loader has loaded the imports,
// which the load configuration keeps to System32 where Windows reads it): from here on, none comes from beside the
// program (a Downloads folder, say). The stack guard is seeded only then, while no function that checks it runs, and
// from the system's random source only where the search is narrowed: advapi32 takes it from a DLL it loads by name.
__attribute__((no_stack_protector)) void NTAPI StartProcess(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_PROCESS_ATTACH) return;
    const bool narrowed = NarrowDllSearch();
    SeedStackGuard(narrowed ? LoadedSystemFunction<RandomFunction>(L"advapi32.dll", "SystemFunction036") : nullptr);
}

}  // namespace

// The loader calls them in the order of their sections' names: this one before the C run time's own (.CRT$XLC).
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK grinletStartProcess = StartProcess;

// A window program has no console for the C++ run time's verbose report of an exception that
// escaped everything (every window procedure catches at its boundary, so none should); replacing
// the report also keeps its name demangler, a sixth of the program's size, out of the build.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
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
