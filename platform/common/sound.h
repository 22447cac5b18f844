#pragma once
// The sound output: a PCM wave file (RIFF, 8 or 16 bits a sample) held in memory
// is played through ALSA and the call returns when the sound has ended.
#include <QByteArray>

// False, with nothing played, when the wave is not a PCM wave file or no output
// device takes it (a machine without sound hardware); `device` is an ALSA device
// name, the system's default output unless given.
bool PlayWave(const QByteArray &wave, const char *device = "default");
