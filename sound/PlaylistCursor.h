// The order in which the playlist's tracks play: one after another, wrapping around after the
// last, a single track rewound in place. A track that cannot be played is passed over; when no
// track can be played the playlist rests until the next step is asked for.
#pragma once

#include <cstddef>
#include <functional>

// Plays the track of that index; false when it cannot be played.
using TrackPlayer = std::function<bool(size_t track)>;

enum class PlaylistStep
{
    Nothing, // no track, or none that plays
    Rewind,  // the one track is to be played again in the graph that holds it
    Played,
};

class PlaylistCursor
{
public:
    // The first track of a run, or the first after it that plays.
    PlaylistStep Start(size_t trackCount, const TrackPlayer& play);
    // The playing track has ended: the next one (wrapping), or a rewind of a single track.
    PlaylistStep OnTrackEnd(const TrackPlayer& play);
    // The graph was rebuilt (after a device reset): as OnTrackEnd, except that a single track,
    // whose graph is gone, is played again from its file.
    PlaylistStep OnGraphRebuilt(const TrackPlayer& play);

    // The index of the track after the playing one; the track count at the end.
    size_t Next() const { return m_next; }
    size_t TrackCount() const { return m_count; }

private:
    // Tries each track once at most, from the cursor on.
    PlaylistStep PlayFromCursor(const TrackPlayer& play);

    size_t m_count = 0;
    size_t m_next = 0;
};
