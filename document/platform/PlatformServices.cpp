/*
 * Holds an unowned pointer to the installed services and consults it on every request, so a swap
 * takes effect at the next call.
 */
#include "document/platform/PlatformServices.h"

namespace
{
PlatformServices* g_installed = nullptr;
} // namespace

PlatformServices& GetPlatformServices()
{
    return g_installed ? *g_installed : DefaultPlatformServices();
}

PlatformServices* SetPlatformServices(PlatformServices* services)
{
    PlatformServices* previous = g_installed;
    g_installed = services;
    return previous;
}
