// Grinlet: an emoticon palette that lives in the notification area.
#include "GrinletUnit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    TApplication application(showCommand);
    try {
        Application->Title = L"Grinlet";
        Application->HelpFile = L"Grinlet.hlp";
        Application->CreateForm(GrinletForm);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
