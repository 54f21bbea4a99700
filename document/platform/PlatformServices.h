// The platform services the document model needs beyond plain computation: new GUIDs and file
// modification times. Portable code asks through this interface, so the native build (and its
// tests) can supply deterministic answers where Windows asks COM and the C library.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>
#include <optional>

// A time of day on the computer's clock, in its own time zone.
struct LocalClockTime
{
    int hours = 0;   // 0 to 23
    int minutes = 0; // 0 to 59
    int seconds = 0; // 0 to 60 (a leap second)
};

class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    // A new GUID that no other object has; false when the platform could not make one.
    virtual bool NewGuid(GUID& guid) = 0;
    // The file's modification time in seconds since 1970; none when the file cannot be examined.
    virtual std::optional<int64_t> FileModificationTime(const qvi_string& path) = 0;
    // The local time of day now; none when the clock or the time zone cannot be read. Services
    // that keep no clock (tests' stand-ins) have none.
    virtual std::optional<LocalClockTime> LocalTime() { return std::nullopt; }
};

// The services in use: the installed ones, else the build's own.
PlatformServices& GetPlatformServices();

// Installs other services (tests do); null goes back to the build's own. Answers the ones that
// were installed before.
PlatformServices* SetPlatformServices(PlatformServices* services);

// The build's own services: COM and the C library on Windows; natively, GUIDs from a counter
// (unique within the process, the same sequence on every run) and the POSIX file status.
PlatformServices& DefaultPlatformServices();
