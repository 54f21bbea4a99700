// The playlist music: one process-wide filter graph whose completion events reach the main
// window as kMusicEventMessage, and the music settings last read. Every operation does nothing
// while the graph is absent.
#pragma once

#include "document/platform/Platform.h"
#include "sound/FilterGraph.h"

#include <cstdint>

// Builds the graph for the window (kept, so that the graph can be built again after a device
// reset released it). False when COM or the graph cannot be had.
bool InitMusicGraph(HWND window);
// Builds the graph again for the window InitMusicGraph was given; false without one.
bool RebuildMusicGraph();
// Plays the file in a new graph for the window: as a source rendered into the graph, else
// rendered by the graph itself; it starts at the volume of the last settings. False when the
// file plays neither way.
bool PlayMusicFile(const qvi_string& path);
bool RenderMusicSource(IBaseFilter* source);
// The playing track again from its start.
void RewindMusic();
void StopMusic();
void ReleaseMusicGraph();
// The last settings read: volume and balance 0 to 100, mute.
void SetMusicSettings(uint32_t volume, uint32_t balance, bool muted);
// Silence when muted, else the music volume of the settings.
void SetMusicVolume(bool muted);
// The code of one waiting event, or -1.
long PollMusicEvent();

// For the owner of the graph and for tests.
FilterGraph& MusicGraph();
