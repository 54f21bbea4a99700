/*
 * Feeds a PlaylistCursor scripted track ends and graph rebuilds and compares which tracks it plays
 * and what step it reports. The cursor picks a track and calls the function it is handed with the
 * index; the returned bool says whether the track played, and after false the cursor tries the
 * next one. Start comes first, as it takes the track count and plays the opening track.
 */
#include "sound/PlaylistCursor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Plays every track except the failing ones and writes down each attempt.
struct Player
{
    std::set<size_t> failing;
    std::vector<size_t> attempts;
    std::vector<size_t> played;

    TrackPlayer Function()
    {
        // The function holds a pointer to this Player, so the Player must outlive it and stay
        // where it is.
        return [this](size_t track) {
            attempts.push_back(track);
            if (failing.count(track))
                return false;
            played.push_back(track);
            return true;
        };
    }
};

enum class Event
{
    TrackEnd,
    GraphRebuilt,
};

std::string Text(const std::vector<size_t>& tracks)
{
    std::string text;
    for (size_t track : tracks)
        text += std::to_string(track) + " ";
    return text;
}
} // namespace

TEST(PlaylistCursor, PlaysTracksInOrderAndWraps)
{
    const struct
    {
        const char* fault;
        size_t count;
        std::set<size_t> failing;
        std::vector<Event> events;
        // Includes the track Start plays, which has no entry in steps. With track 1 of three
        // failing, Start plays 0, the first end passes over 1 to 2, the second wraps to 0 and the
        // third reaches 2 again: four tracks for three steps.
        std::string played;
        // One step for each event. A lone track is rewound while the graph still holds it; after a
        // rebuild it has to be played into the new graph, so that step is Played.
        std::vector<PlaylistStep> steps;
    } cases[] = {
        {"three tracks wrap only after the third",
         3,
         {},
         {Event::TrackEnd, Event::TrackEnd, Event::TrackEnd, Event::TrackEnd},
         "0 1 2 0 1 ",
         {PlaylistStep::Played, PlaylistStep::Played, PlaylistStep::Played, PlaylistStep::Played}},
        {"one track is rewound, not played again",
         1,
         {},
         {Event::TrackEnd, Event::TrackEnd},
         "0 ",
         {PlaylistStep::Rewind, PlaylistStep::Rewind}},
        {"empty playlist does nothing",
         0,
         {},
         {Event::TrackEnd, Event::GraphRebuilt},
         "",
         {PlaylistStep::Nothing, PlaylistStep::Nothing}},
        {"a track that cannot play is passed over",
         3,
         {1},
         {Event::TrackEnd, Event::TrackEnd, Event::TrackEnd},
         "0 2 0 2 ",
         {PlaylistStep::Played, PlaylistStep::Played, PlaylistStep::Played}},
        {"the first track failing starts with the second",
         3,
         {0},
         {Event::TrackEnd},
         "1 2 ",
         {PlaylistStep::Played}},
        {"a reset moves the playlist on",
         3,
         {},
         {Event::GraphRebuilt, Event::TrackEnd},
         "0 1 2 ",
         {PlaylistStep::Played, PlaylistStep::Played}},
        {"one track after a reset is played again in the new graph",
         1,
         {},
         {Event::GraphRebuilt, Event::TrackEnd},
         "0 0 ",
         {PlaylistStep::Played, PlaylistStep::Rewind}},
    };
    for (const auto& c : cases)
    {
        Player player{c.failing, {}, {}};
        PlaylistCursor cursor;
        cursor.Start(c.count, player.Function());
        std::vector<PlaylistStep> steps;
        for (Event event : c.events)
            steps.push_back(event == Event::TrackEnd ? cursor.OnTrackEnd(player.Function())
                                                     : cursor.OnGraphRebuilt(player.Function()));
        EXPECT_EQ(Text(player.played), c.played) << c.fault;
        EXPECT_EQ(steps, c.steps) << c.fault;
    }
}

TEST(PlaylistCursor, StopsWhenNoTrackPlays)
{
    // With every index failing, a search that stopped only at a playable track would wrap forever.
    Player player{{0, 1, 2}, {}, {}};
    PlaylistCursor cursor;
    EXPECT_EQ(cursor.Start(3, player.Function()), PlaylistStep::Nothing);
    EXPECT_EQ(Text(player.attempts), "0 1 2 ") << "each track is tried once, then the guard stops";
    EXPECT_EQ(cursor.OnTrackEnd(player.Function()), PlaylistStep::Nothing);
    EXPECT_EQ(player.attempts.size(), 6u) << "a later step tries each once more and stops again";
}
