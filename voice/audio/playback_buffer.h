// The calls the playback side makes on its looping DirectSound buffer. Each call is made up to
// three times while the buffer reports itself lost, with a short sleep and a Restore after
// every attempt; what still fails is traced and the caller goes on.
#pragma once

#include <dsound.h>

// The write cursor in samples; 0 when the position cannot be read.
int readWriteCursor(IDirectSoundBuffer* buffer);

// Copies count ring samples from start to the same positions of the buffer, wrapping at the
// end of both.
void writeRingToBuffer(IDirectSoundBuffer* buffer, const short* ring, int start, int count);

// Zeroes count samples of the buffer from start; the result of the failing call or of Unlock.
HRESULT clearBuffer(IDirectSoundBuffer* buffer, int start, int count);
