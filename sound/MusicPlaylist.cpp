/*
 * Turns the embedded tracks into temporary files and feeds them to the music graph in the cursor's
 * order. Start, the end-of-track event and Resume each ask the cursor for a step; the cursor calls
 * back into PlayTrack with an index, and only a Rewind answer is left for this code to carry out.
 */
#include "sound/MusicPlaylist.h"

#include "sound/MusicGraph.h"
#include "sound/SoundDevice.h"
#include "sound/SoundLevels.h"
#include "sound/TempFiles.h"

void MusicPlaylist::Start(const std::vector<const DataBlob*>& tracks)
{
    // The device's volume first, so the first track is never heard louder than the settings.
    ApplyDeviceVolume();
    m_files.clear();
    // A track that gives no file keeps an empty slot, so indexes stay those of the given list and
    // PlayTrack can refuse it.
    for (const DataBlob* track : tracks)
        m_files.push_back(track ? WriteTrackTempFile(*track) : std::nullopt);
    m_cursor.Start(m_files.size(), Player());
}

void MusicPlaylist::OnMusicEvent(long code)
{
    if (code != kMusicTrackEnded)
        return;
    if (m_cursor.OnTrackEnd(Player()) == PlaylistStep::Rewind)
        RewindMusic();
}

void MusicPlaylist::Resume()
{
    ResumePrimaryBuffer();
    ApplyDeviceVolume();
    if (m_files.empty())
        return;
    if (!MusicGraph().Exists())
    {
        // Rebuilt before the cursor moves, because PlayMusicFile refuses to play without an
        // existing graph.
        RebuildMusicGraph();
        m_cursor.OnGraphRebuilt(Player());
    }
    else if (m_cursor.OnTrackEnd(Player()) == PlaylistStep::Rewind)
        RewindMusic();
}

TrackPlayer MusicPlaylist::Player()
{
    return [this](size_t track) { return PlayTrack(track); };
}

bool MusicPlaylist::PlayTrack(size_t track)
{
    if (track >= m_files.size() || !m_files[track])
        return false;
    // Read before the track starts, so that it starts at the volume the settings ask for.
    const MusicSettings settings = ReadSettings();
    SetMusicSettings(settings.volume, settings.balance, settings.muted);
    return PlayMusicFile(*m_files[track]);
}

MusicSettings MusicPlaylist::ReadSettings() const
{
    return m_settings ? m_settings() : MusicSettings{};
}

void MusicPlaylist::ApplyDeviceVolume() const
{
    if (!HasPrimaryBuffer())
        return;
    const MusicSettings settings = ReadSettings();
    SetPrimaryVolume(PrimaryVolume(settings.volume, settings.muted));
}
