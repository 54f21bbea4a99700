// One render unit's playlist music: the embedded tracks made playable from temporary files,
// the cursor of the next track, and the settings read again at every track. Everything plays
// through the process-wide music graph.
#pragma once

#include "document/platform/Platform.h"
#include "sound/PlaylistCursor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DataBlob;

struct MusicSettings
{
    uint32_t volume = 100;
    uint32_t balance = 50;
    bool muted = false;
};

// Reads the settings as they are now (the user may change them while the saver runs).
using MusicSettingsReader = std::function<MusicSettings()>;

// EC_COMPLETE: the playing track has ended.
constexpr long kMusicTrackEnded = 1;

class MusicPlaylist
{
public:
    // Without a reader the settings are the defaults: full volume, not muted.
    MusicPlaylist() = default;
    explicit MusicPlaylist(MusicSettingsReader settings) : m_settings(std::move(settings)) {}
    void SetSettingsReader(MusicSettingsReader settings) { m_settings = std::move(settings); }

    // Sets the sound device's volume from the settings, writes every track's bytes to a
    // temporary file (a track without bytes, or whose file cannot be written, is never played)
    // and plays the first that plays.
    void Start(const std::vector<const DataBlob*>& tracks);
    // A music event: at the end of a track, the next one.
    void OnMusicEvent(long code);
    // After a device reset released the graph and stopped the sound device: a new graph, the
    // playlist moves on, and the device plays again at the volume of the settings.
    void Resume();

    // The temporary file of each track; none for a track that cannot be played.
    const std::vector<std::optional<qvi_string>>& Files() const { return m_files; }
    const PlaylistCursor& Cursor() const { return m_cursor; }

private:
    TrackPlayer Player();
    bool PlayTrack(size_t track);
    MusicSettings ReadSettings() const;
    // The sound device's primary buffer: silence when muted, else the settings' volume.
    void ApplyDeviceVolume() const;

    MusicSettingsReader m_settings;
    std::vector<std::optional<qvi_string>> m_files;
    PlaylistCursor m_cursor;
};
