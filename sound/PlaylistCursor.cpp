/*
 * Keeps the index of the next track and moves it on before each try, so a track that fails is
 * passed over.
 */
#include "sound/PlaylistCursor.h"

PlaylistStep PlaylistCursor::Start(size_t trackCount, const TrackPlayer& play)
{
    m_count = trackCount;
    m_next = 0;
    return PlayFromCursor(play);
}

PlaylistStep PlaylistCursor::OnTrackEnd(const TrackPlayer& play)
{
    if (m_count == 0)
        return PlaylistStep::Nothing;
    if (m_next >= m_count)
    {
        if (m_count == 1)
            return PlaylistStep::Rewind;
        m_next = 0;
    }
    return PlayFromCursor(play);
}

PlaylistStep PlaylistCursor::OnGraphRebuilt(const TrackPlayer& play)
{
    // Zero keeps OnTrackEnd out of its Rewind branch.
    if (m_count == 1)
        m_next = 0;
    return OnTrackEnd(play);
}

PlaylistStep PlaylistCursor::PlayFromCursor(const TrackPlayer& play)
{
    for (size_t attempt = 0; attempt < m_count; ++attempt)
    {
        if (m_next >= m_count)
            m_next = 0;
        // With three tracks and the cursor at 2, a failing track 2 leads to track 0, and the
        // cursor rests at 1.
        const size_t track = m_next++;
        if (play(track))
            return PlaylistStep::Played;
    }
    return PlaylistStep::Nothing;
}
