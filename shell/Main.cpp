// The program's entry point: the screen saver made, created from the command line, run and torn
// down.
#include "shell/MoireScreensaver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    CMoireScreensaver saver;
    saver.Create(instance);
    return saver.Run();
}
