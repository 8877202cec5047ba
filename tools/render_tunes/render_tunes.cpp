// skorvel-render-tunes OUTDIR TUNE.mid...: records each tune into
// OUTDIR/<name>.ogg for the stream music backend, which plays those where
// FluidSynth cannot be had.
//
// The recording is what the live backend's synthesizer plays: FluidSynth with
// the reference soundfont at the game's synthesis gain and the mixer's rate,
// its own MIDI player driving it. Only FluidSynth's defaults are otherwise
// used, as the live backend does.
//
// A looping tune in the live backend starts again at the end of its longest
// track while the last notes still ring and echo over the new beginning. The
// recording keeps that: it is one pass of the tune followed by its ringing
// tail laid over the next pass's first seconds, with the loop tags
// LOOPSTART = tail and LOOPLENGTH = one pass, which SDL2_mixer honours (its
// libvorbis and its stb_vorbis decoder alike). A looping play so hears the
// first pass clean and every later pass with the previous one's tail, as
// live, and comes back to the top exactly one pass later each time. A tune
// played once (the game never does) plays the recording through, so the
// tail sounds over the first notes of a next pass that then breaks off: one
// file cannot end both ways, and the loop is what the game plays.
//
// The same input gives the same bytes: FluidSynth renders without threads or
// clocks, and the Ogg stream's serial number is fixed.
#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tunes/level.h"
#include "tunes/midi_check.h"
#include "tunes/recording.h"

namespace {

constexpr int kBlock = 64;  // FluidSynth's own block: its player steps once a block
// Below this the tail counts as gone (-80 dBFS): under the effects and the
// Vorbis coding noise alike.
constexpr float kSilence = 1e-4f;
constexpr int kQuietToEnd = kRecordingRate / 2;
constexpr int kLongestTail = 20 * kRecordingRate;
// Vorbis quality 0.4 (about 128 kbit/s for these tunes): no coding artefact
// is heard on the synthesizer's timbres at this level, and each tune stays
// around a megabyte.
constexpr float kQuality = 0.4f;
constexpr int kSerial = 0x534b5256;

// A fresh synthesizer for each tune: its chorus and reverb carry state from
// one tune to the next, and each recording must not depend on which tunes
// were recorded before it.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;

  bool Start() {
    settings = new_fluid_settings();
    if (settings == nullptr) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kRecordingRate);
    fluid_settings_setnum(settings, "synth.gain", kSynthGain);
    synth = new_fluid_synth(settings);
    return synth != nullptr && fluid_synth_sfload(synth, kRecordingSoundFont, 1) >= 0;
  }
  ~Synth() {
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

// Interleaved stereo floats, full scale 1.0.
using Samples = std::vector<float>;

bool ReadFile(const std::string& path, std::vector<char>& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// One pass of the tune played once, and its tail until it falls silent.
// `playerEnd` becomes the first block end at which the player had reached the
// end of the tune: where the live player starts it again, to a block.
bool RenderOnce(Synth& s, const std::vector<char>& midi, Samples& out, int64_t& playerEnd) {
  fluid_player_t* player = new_fluid_player(s.synth);
  if (player == nullptr) return false;
  bool ok = fluid_player_add_mem(player, midi.data(), midi.size()) == FLUID_OK &&
            fluid_player_set_loop(player, 1) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
  playerEnd = -1;
  int64_t quietSince = 0;
  float left[kBlock];
  float right[kBlock];
  for (int64_t frame = 0; ok; frame += kBlock) {
    if (fluid_synth_write_float(s.synth, kBlock, left, 0, 1, right, 0, 1) != FLUID_OK) {
      ok = false;
      break;
    }
    for (int i = 0; i < kBlock; ++i) {
      out.push_back(left[i]);
      out.push_back(right[i]);
      if (std::fabs(left[i]) > kSilence || std::fabs(right[i]) > kSilence) {
        quietSince = frame + i + 1;
      }
    }
    const int total = fluid_player_get_total_ticks(player);
    if (playerEnd < 0 && total > 0 && fluid_player_get_current_tick(player) >= total) {
      playerEnd = frame + kBlock;
    }
    if (playerEnd >= 0 && frame + kBlock - std::max(quietSince, playerEnd) >= kQuietToEnd) break;
    if (playerEnd >= 0 && frame + kBlock - playerEnd >= kLongestTail) break;
    // A tune whose end the player never reaches (at most an hour).
    if (playerEnd < 0 && frame > int64_t{3600} * kRecordingRate) ok = false;
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  if (!ok || playerEnd <= 0) return false;
  // Keep the pass and its tail; the silence after it goes.
  out.resize(static_cast<size_t>(std::max(quietSince, playerEnd)) * 2);
  return true;
}

// Every pass started one pass after the other, summed: the first pass clean,
// then the next one's beginning under the tail.
Samples LayTailOverNextPass(const Samples& once, int64_t pass) {
  Samples looped(once.size(), 0.0f);
  const size_t step = static_cast<size_t>(pass) * 2;
  for (size_t start = 0; start < looped.size(); start += step) {
    for (size_t i = start; i < looped.size(); ++i) {
      looped[i] += once[i - start];
    }
  }
  return looped;
}

bool WriteOgg(const std::string& path, const Samples& samples, int64_t loopStart,
              int64_t loopLength) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, kRecordingRate, kQuality) != 0) {
    vorbis_info_clear(&info);
    std::fclose(file);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "LOOPSTART", std::to_string(loopStart).c_str());
  vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(loopLength).c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);
  ogg_page page;
  ogg_packet packet;
  const auto writePage = [&]() {
    ok = ok && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
                   static_cast<size_t>(page.header_len);
    ok = ok && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) ==
                   static_cast<size_t>(page.body_len);
  };
  {
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
  }
  const auto encode = [&]() {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) writePage();
      }
    }
  };
  const size_t frames = samples.size() / 2;
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < frames; at += kChunk) {
    const size_t count = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      buffer[0][i] = samples[(at + i) * 2];
      buffer[1][i] = samples[(at + i) * 2 + 1];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    encode();
  }
  // The end of the stream: the last page then holds the exact length.
  vorbis_analysis_wrote(&dsp, 0);
  encode();
  while (ogg_stream_flush(&stream, &page) != 0) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

bool RenderTune(const std::string& midiPath, const std::string& outDir) {
  std::vector<char> midi;
  if (!ReadFile(midiPath, midi) ||
      !MidiWellFormed(reinterpret_cast<const unsigned char*>(midi.data()), midi.size())) {
    std::fprintf(stderr, "render-tunes: %s: not a MIDI file that plays\n", midiPath.c_str());
    return false;
  }
  Synth s;
  if (!s.Start()) {
    std::fprintf(stderr, "render-tunes: cannot load the soundfont %s\n", kRecordingSoundFont);
    return false;
  }
  Samples once;
  int64_t playerEnd = 0;
  if (!RenderOnce(s, midi, once, playerEnd)) {
    std::fprintf(stderr, "render-tunes: %s: the synthesizer did not play it\n", midiPath.c_str());
    return false;
  }
  // The loop's length to the sample, from the file's own tempo map; the
  // player, which steps a block at a time, must agree with it.
  const double seconds =
      MidiSeconds(reinterpret_cast<const unsigned char*>(midi.data()), midi.size());
  const int64_t pass = std::llround(seconds * kRecordingRate);
  if (pass <= 0 || std::llabs(playerEnd - pass) > 2 * kBlock) {
    std::fprintf(stderr, "render-tunes: %s: the player ends it at %.3f s, its tracks at %.3f s\n",
                 midiPath.c_str(), static_cast<double>(playerEnd) / kRecordingRate, seconds);
    return false;
  }
  once.resize(std::max(once.size(), static_cast<size_t>(pass) * 2), 0.0f);
  const int64_t tail = static_cast<int64_t>(once.size() / 2) - pass;
  const std::string out =
      outDir + "/" + RecordingPath(midiPath.substr(midiPath.find_last_of('/') + 1));
  if (!WriteOgg(out, LayTailOverNextPass(once, pass), tail, pass)) {
    std::fprintf(stderr, "render-tunes: cannot write %s\n", out.c_str());
    std::remove(out.c_str());
    return false;
  }
  std::printf("%s: %.3f s a pass, %.3f s of tail\n", out.c_str(),
              static_cast<double>(pass) / kRecordingRate,
              static_cast<double>(tail) / kRecordingRate);
  return true;
}

void Quiet(int, const char*, void*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: skorvel-render-tunes OUTDIR TUNE.mid...\n");
    return 2;
  }
  for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, Quiet, nullptr);
  }
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    failed += RenderTune(argv[i], argv[1]) ? 0 : 1;
  }
  return failed == 0 ? 0 : 1;
}
