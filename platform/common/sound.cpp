/*
 * Checks a wave held in memory and feeds its samples to an ALSA device, blocking until they have
 * sounded. parseWave walks the chunks and fills a WaveFormat, from which PlayWave sets up the
 * device and counts the frames to write. The samples are not copied: WaveFormat points into the
 * caller's byte array, which must stay unchanged until the call returns.
 */
#include "platform/common/sound.h"

#include <QtEndian>
#include <alsa/asoundlib.h>

namespace {

struct WaveFormat {
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    const char *data = nullptr;
    quint32 size = 0;
};

// The "fmt " and "data" chunks of a RIFF wave; false for anything else.
bool parseWave(const QByteArray &wave, WaveFormat &f)
{
    if (wave.size() < 12 || !wave.startsWith("RIFF") || wave.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= wave.size()) {
        const QByteArray id = wave.mid(pos, 4);
        const quint32 len = qFromLittleEndian<quint32>(wave.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // Checked before the chunk's body is read, so a length running past the end of the array
        // is refused.
        if (len > quint32(wave.size() - body))
            return false;
        if (id == "fmt ") {
            if (len < 16 || qFromLittleEndian<quint16>(wave.constData() + body) != 1)
                return false;                               // PCM only
            f.channels = qFromLittleEndian<quint16>(wave.constData() + body + 2);
            f.rate = qFromLittleEndian<quint32>(wave.constData() + body + 4);
            f.bits = qFromLittleEndian<quint16>(wave.constData() + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            f.data = wave.constData() + body;
            f.size = len;
            // The format must come before the samples: a data chunk met first gives false.
            return haveFormat && f.channels > 0 && f.rate > 0 && (f.bits == 8 || f.bits == 16);
        }
        // Chunks are padded to an even length that len leaves out: a 5-byte body moves pos on by
        // 6.
        pos = body + len + (len & 1);
    }
    return false;
}

// ALSA reports a missing sound card on stderr by itself; the caller falls back
// quietly, so those lines would only confuse.
void silent(const char *, int, const char *, int, const char *, ...) {}

} // namespace

bool PlayWave(const QByteArray &wave, const char *device)
{
    WaveFormat f;
    if (!parseWave(wave, f))
        return false;
    snd_lib_error_set_handler(silent);
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return false;
    const snd_pcm_format_t format = f.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    bool ok = snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.rate,
                                 1, 100000) >= 0;
    // ALSA counts in frames, one sample for each channel: 16-bit stereo gives 2 * 2 = 4 bytes, so
    // 4002 bytes make 1000 frames and the last 2 are dropped.
    const snd_pcm_uframes_t frameBytes = f.channels * (f.bits / 8);
    snd_pcm_uframes_t left = f.size / frameBytes;
    const char *p = f.data;
    while (ok && left > 0) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, p, left);
        if (n < 0)
            n = snd_pcm_recover(pcm, int(n), 1);
        // A successful recovery leaves n at 0, so left and p stay put and the same frames are
        // written again.
        if (n < 0) {
            ok = false;
            break;
        }
        left -= snd_pcm_uframes_t(n);
        p += n * frameBytes;
    }
    if (ok)
        snd_pcm_drain(pcm);                       // returns when the last sample has sounded
    snd_pcm_close(pcm);
    return ok;
}
