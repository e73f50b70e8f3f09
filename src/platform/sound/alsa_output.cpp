#include "platform/sound/alsa_output.h"

#include "platform/sound/sound_file.h"
#include "platform/sound/sound_libraries.h"

#include <algorithm>
#include <cerrno>

namespace vexar {

namespace {

// The whole buffer 512 frames (23 ms), so a key's sound starts soon after it is asked for; in it two
// periods of 256 frames (12 ms) where the device allows, or more and shorter ones where it asks for
// more (ALSA's plug-in for a sound server wants three): the buffer is chosen first.
constexpr snd_pcm_uframes_t periodFrames = 256;
constexpr snd_pcm_uframes_t bufferFrames = 2 * periodFrames;

// ALSA reports what it cannot open (a missing card, a plug-in not installed) on the standard error;
// the trainer without sound is simply silent.
void quiet(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput final : public SoundOutput {
  public:
    AlsaOutput(std::unique_ptr<AlsaUse> alsa, snd_pcm_t* pcm) : alsa_(std::move(alsa)), pcm_(pcm) {}
    ~AlsaOutput() override;

    long waitForRoom(std::chrono::milliseconds timeout, long ahead) override;
    bool write(std::span<const std::int16_t> samples) override;

  private:
    // After an error: true when the output plays on (an underrun, a suspend), false when it is gone.
    bool recovered(long error) const;

    std::unique_ptr<AlsaUse> alsa_;  // outlives pcm_
    snd_pcm_t* pcm_;
};

// The configuration ALSA parsed and the plug-ins it opened for it stay in the process, and hold ALSA in
// it, until ALSA is told to let go of them: done after every closing, so the library leaves with the
// last use.
void closeDevice(const AlsaLibrary& alsa, snd_pcm_t* pcm) {
    if (pcm) {
        alsa.close(pcm);
    }
    alsa.freeGlobalConfiguration();
}

bool configure(const AlsaLibrary& alsa, snd_pcm_t* pcm) {
    snd_pcm_hw_params_t* params = nullptr;
    if (alsa.hwParamsMalloc(&params) < 0) {
        return false;
    }
    snd_pcm_uframes_t period = periodFrames;
    snd_pcm_uframes_t buffer = bufferFrames;
    int direction = 0;
    // ALSA converts the rate where the card cannot take the trainer's own.
    const bool fine = alsa.hwParamsAny(pcm, params) >= 0 &&
                      alsa.hwParamsSetAccess(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
                      alsa.hwParamsSetFormat(pcm, params, SND_PCM_FORMAT_S16) >= 0 &&
                      alsa.hwParamsSetChannels(pcm, params, 1) >= 0 &&
                      alsa.hwParamsSetRateResample(pcm, params, 1) >= 0 &&
                      alsa.hwParamsSetRate(pcm, params, soundSampleRate, 0) >= 0 &&
                      alsa.hwParamsSetBufferSizeNear(pcm, params, &buffer) >= 0 &&
                      alsa.hwParamsSetPeriodSizeNear(pcm, params, &period, &direction) >= 0 &&
                      alsa.hwParams(pcm, params) >= 0;
    alsa.hwParamsFree(params);
    return fine;
}

AlsaOutput::~AlsaOutput() {
    closeDevice(**alsa_, pcm_);
}

bool AlsaOutput::recovered(long error) const {
    // Silently: an underrun is expected when the device thread is late.
    return (*alsa_)->recover(pcm_, int(error), 1) >= 0;
}

long AlsaOutput::waitForRoom(std::chrono::milliseconds timeout, long /*ahead: the device's buffer is all*/) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const snd_pcm_sframes_t room = (*alsa_)->avail(pcm_);
        if (room < 0) {
            if (!recovered(room)) {
                return gone;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return 0;
            }
            continue;
        }
        if (room > 0) {
            return long(room);
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        const int woken = (*alsa_)->wait(pcm_, int(std::min<long long>(left.count(), 60'000)));
        if (woken < 0 && !recovered(woken)) {
            return gone;
        }
        if (woken == 0) {
            return 0;
        }
    }
}

bool AlsaOutput::write(std::span<const std::int16_t> samples) {
    while (!samples.empty()) {
        const snd_pcm_sframes_t written = (*alsa_)->writei(pcm_, samples.data(), samples.size());
        if (written == -EAGAIN) {
            // The device is opened without blocking; more than it takes now waits for room.
            const int woken = (*alsa_)->wait(pcm_, 1000);
            if (woken < 0 && !recovered(woken)) {
                return false;
            }
            continue;
        }
        if (written < 0) {
            if (!recovered(written)) {
                return false;
            }
            continue;
        }
        samples = samples.subspan(std::size_t(written));
    }
    return true;
}

}  // namespace

std::unique_ptr<SoundOutput> openAlsaOutput() {
    auto alsa = std::make_unique<AlsaUse>();
    if (!*alsa) {
        return nullptr;
    }
    (*alsa)->setErrorHandler(&quiet);
    snd_pcm_t* pcm = nullptr;
    // Without blocking: a card another program holds must not stop the device thread here.
    if ((*alsa)->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0 ||
        !configure(**alsa, pcm)) {
        closeDevice(**alsa, pcm);
        return nullptr;
    }
    return std::make_unique<AlsaOutput>(std::move(alsa), pcm);
}

}  // namespace vexar
