// The GUI entry point of the front end: everything happens in RunFrontEnd.
#include <windows.h>

#include "app/Entry.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPWSTR commandLine,
                    int showCommand) {
    return RunFrontEnd(instance, commandLine, showCommand);
}
