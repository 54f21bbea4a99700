#include "shell/MoireScreensaver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    CMoireScreensaver saver;
    saver.Create(instance);
    return saver.Run();
}
