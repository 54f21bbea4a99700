// Without DirectShow (the portable build) an MP3 sound object is read, written and switched
// like any other, and stays silent.
#include "sound/Mp3Sound.h"

struct Mp3Playback
{
};

QN_MP3_Constructor::~QN_MP3_Constructor() = default;

void QN_MP3_Constructor::Start() {}

void QN_MP3_Constructor::Stop() {}

void QN_MP3_Constructor::Update(float) {}

bool QN_MP3_Constructor::PlayFromStart()
{
    return false;
}

const FilterGraph* QN_MP3_Constructor::Graph() const
{
    return nullptr;
}
