#pragma once
// Where the warning tone of PlayTone (zrfuncs.h) is played. The program sets no
// player: the tone's wave then goes to the sound output (PlayWave), and on a machine
// without one the system's bell stands for it. A player set here gets the wave
// (ToneWave) instead; an empty one restores the sound output.
#include <QByteArray>
#include <functional>

using TonePlayer = std::function<void(const QByteArray &wave)>;
void SetTonePlayer(TonePlayer player);
