#pragma once
// Where the warning tone of PlayTone (zrfuncs.h) is played. The program sets no
// player, having no audio output of its own: the system's bell then stands for the
// tone and no wave is made. A player set here gets the tone's wave (ToneWave); an
// empty one restores the bell.
#include <QByteArray>
#include <functional>

using TonePlayer = std::function<void(const QByteArray &wave)>;
void SetTonePlayer(TonePlayer player);
