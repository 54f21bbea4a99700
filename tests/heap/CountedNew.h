// Every heap allocation a Windows test program's own code makes goes through the operator new
// that CountedNew.cpp replaces, which tells the program through NoteAllocation. A program that
// links it defines NoteAllocation: what a count is, is its own.
#pragma once

// Called once for each allocation, before the memory is taken.
void NoteAllocation();
