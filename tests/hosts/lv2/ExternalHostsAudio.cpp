// SPDX-License-Identifier: GPL-3.0-or-later
// Audio files for the external host tests (scripts/*.sh):
//   make RATE SECONDS QUAD.wav MAIN.wav KEY.wav
//     writes a 32-bit float test signal: QUAD holds main L/R then key L/R, MAIN and KEY the
//     same samples as two stereo files, so a host fed QUAD and the tidelark tool fed MAIN with
//     --sidechain KEY read the very same float values.
//   compare A.wav B.wav MAX_ULP [MAX_ABS]
//     reads both as float and prints the largest difference in units in the last place and
//     in absolute value; exit 0 when the files have the same shape, contain no NaN and every
//     sample is within MAX_ULP (or, given MAX_ABS, within MAX_ABS in absolute value: float
//     rounding of a full-scale signal, near zero many ulp), 1 otherwise, 2 on a usage or file error.
//   peak FILE.wav
//     prints the largest absolute sample value.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Audio {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
};

bool Read(const char* path, Audio& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  audio.channels = info.channels;
  audio.rate = info.samplerate;
  audio.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  if (got != info.frames) {
    std::fprintf(stderr, "short read of %s\n", path);
    return false;
  }
  return true;
}

bool Write(const char* path, int rate, int channels, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
  return sf_close(file) == 0 && ok;
}

// Distance in representable floats: the sign-magnitude bits mapped onto a monotonic line.
int64_t UlpDistance(float a, float b) {
  auto line = [](float x) {
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : static_cast<int64_t>(bits);
  };
  return std::llabs(line(a) - line(b));
}

int Make(int rate, double seconds, const char* quad, const char* main, const char* key) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<float> q(frames * 4), m(frames * 2), k(frames * 2);
  const double tau = 2.0 * std::numbers::pi;
  uint32_t noise = 12345;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Main: a bass line under decaying hits every quarter second, louder on the left.
    const double hit = std::exp(-std::fmod(t, 0.25) * 18.0);
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
    const double bass = 0.4 * std::sin(tau * 55.0 * t);
    const float l = static_cast<float>(0.9 * (bass + 0.5 * hit * n));
    const float r = static_cast<float>(0.7 * (bass + 0.5 * hit * std::sin(tau * 180.0 * t)));
    // Key: a pulse train at another tempo, different on each side.
    const double pulse = std::fmod(t, 0.4) < 0.1 ? 1.0 : 0.05;
    const float kl = static_cast<float>(0.8 * pulse * std::sin(tau * 90.0 * t));
    const float kr = static_cast<float>(0.6 * pulse * std::sin(tau * 300.0 * t));
    q[i * 4 + 0] = l, q[i * 4 + 1] = r, q[i * 4 + 2] = kl, q[i * 4 + 3] = kr;
    m[i * 2 + 0] = l, m[i * 2 + 1] = r;
    k[i * 2 + 0] = kl, k[i * 2 + 1] = kr;
  }
  return Write(quad, rate, 4, q) && Write(main, rate, 2, m) && Write(key, rate, 2, k) ? 0 : 2;
}

int Compare(const char* pathA, const char* pathB, long maxUlp, double maxAbs) {
  Audio a, b;
  if (!Read(pathA, a) || !Read(pathB, b)) return 2;
  if (a.channels != b.channels || a.rate != b.rate || a.samples.size() != b.samples.size()) {
    std::printf("shape differs: %d ch %d Hz %zu samples vs %d ch %d Hz %zu samples\n", a.channels,
                a.rate, a.samples.size(), b.channels, b.rate, b.samples.size());
    return 1;
  }
  int64_t worstUlp = 0;
  double worstAbs = 0.0;
  size_t worstAt = 0, beyond = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    if (std::isnan(a.samples[i]) || std::isnan(b.samples[i])) {
      std::printf("NaN at sample %zu\n", i);
      return 1;
    }
    const int64_t ulp = UlpDistance(a.samples[i], b.samples[i]);
    const double abs = std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]);
    if (ulp > maxUlp && !(abs <= maxAbs)) ++beyond;
    if (ulp > worstUlp) worstUlp = ulp, worstAt = i;
    worstAbs = std::max(worstAbs, abs);
  }
  std::printf("%zu samples, max difference %lld ulp (sample %zu), %.3g absolute, %zu beyond %ld ulp",
              a.samples.size(), static_cast<long long>(worstUlp), worstAt, worstAbs, beyond, maxUlp);
  if (maxAbs >= 0.0) std::printf(" and %.3g absolute", maxAbs);
  std::printf("\n");
  return beyond == 0 ? 0 : 1;
}

int Peak(const char* path) {
  Audio a;
  if (!Read(path, a)) return 2;
  float peak = 0.0f;
  for (float x : a.samples) peak = std::max(peak, std::fabs(x));
  std::printf("%.9g\n", static_cast<double>(peak));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 7) return Make(std::atoi(argv[2]), std::atof(argv[3]), argv[4], argv[5], argv[6]);
  if (command == "compare" && (argc == 5 || argc == 6))
    return Compare(argv[2], argv[3], std::atol(argv[4]), argc == 6 ? std::atof(argv[5]) : -1.0);
  if (command == "peak" && argc == 3) return Peak(argv[2]);
  std::fprintf(stderr,
               "usage: %s make RATE SECONDS QUAD.wav MAIN.wav KEY.wav\n"
               "       %s compare A.wav B.wav MAX_ULP [MAX_ABS]\n"
               "       %s peak FILE.wav\n",
               argv[0], argv[0], argv[0]);
  return 2;
}
