// Key-to-picture latency of a window on an X display: presses a key through
// XTEST, reads a rectangle of the window's pixels over and over, and takes
// the time from the press to the first read in which any of them has
// changed. Between presses it waits for the picture to stand still, so every
// press starts from a settled picture.
//
// A press waits for the program's next frame: from nothing to a whole 60 Hz
// frame, by where it falls in the program's frame, which is most of the
// spread of the latencies. Taken at random, that alone leaves the mean of 160
// presses uncertain by 0.4 ms, 4 % of the figure, and two programs'
// ratio by 5 %. So the moments are stratified: the programs draw on a steady
// 60 Hz clock, the last change seen marks a point of it, and each run of
// eight presses falls once in each eighth of the frame after that point, at
// a random place within it. The mean then stands for all phases alike, as a
// random press's does, with a spread of a few hundredths of a millisecond
// left from where in its eighth each press fell.
//
//   skorvel-latency-probe (--window=ID | --name=TEXT) --rect=WxH+X+Y [options]
//     --window=ID        the window, in decimal or 0x hex (xdotool's ids)
//     --name=TEXT        or the first viewable window whose name contains TEXT,
//                        waited for up to --wait-ms (default 10000)
//     --rect=WxH+X+Y     the rectangle watched, in the window's coordinates
//     --keys=K[,K...]    X key names pressed in turn (default Left,Right), so a
//                        sideways move comes back where it started
//     --presses=N        presses to time (default 80)
//     --hold-ms=MS       how long each press is held (default 100), long enough
//                        for a program sampling at 60 Hz to see it
//     --settle-ms=MS     stillness wanted before a press (default 150)
//     --deadline-ms=MS   a change later than this counts as none (default 500)
//     --poll-us=US       pause between two reads (default 200); 0 reads back to
//                        back, which on a small machine takes a core from the
//                        program being measured
//     --label=TEXT       the name the figures are printed under
//     --raw              also prints each press's latency
//     --record=FILE      adds this run's presses to those FILE holds, one a
//                        line (ms, or "-" for no change), and prints the
//                        figures of all of them: a measurement taken in
//                        rounds, between rounds of another program's, is one
//                        sample
//     --seed=N           seed of the random moments
//
// Prints one line: the presses, how many changed the picture in time, and
// the mean, p50, p90, min and max of those, in ms. Exits 1 with a message and
// no figures when the window is not there, the rectangle is not inside it,
// the picture never stands still, or no press of this run changed it: a
// broken run must not print a figure that looks like a measurement.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Options {
  unsigned long window = 0;
  std::string name;
  int width = 0, height = 0, x = 0, y = 0;
  std::vector<std::string> keys{"Left", "Right"};
  int presses = 80;
  int holdMs = 100;
  int settleMs = 150;
  int deadlineMs = 500;
  int waitMs = 10000;
  int pollUs = 200;
  std::string label = "latency";
  bool raw = false;
  std::string record;
  unsigned seed = 0;
  bool seeded = false;
};

[[noreturn]] void Fail(const char* format, ...) {
  std::fprintf(stderr, "skorvel-latency-probe: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::exit(1);
}

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepNs(int64_t ns) {
  if (ns <= 0) return;
  const timespec pause{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&pause, nullptr);
}

// A window that goes away, or a rectangle it does not hold, shows up as an
// X error on a later request; the default handler would only print it.
int OnXError(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  Fail("X error: %s (request %d): has the window closed?", text, error->request_code);
}

int ParseInt(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1000000) {
    Fail("%s: not a number from 0 to 1000000: %s", what, text);
  }
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    const std::string key = arg.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (key == "--window") {
      char* end = nullptr;
      options.window = std::strtoul(value.c_str(), &end, 0);
      if (value.empty() || *end != '\0' || options.window == 0) Fail("--window: not a window id");
    } else if (key == "--name") {
      options.name = value;
    } else if (key == "--rect") {
      if (std::sscanf(value.c_str(), "%dx%d+%d+%d", &options.width, &options.height, &options.x,
                      &options.y) != 4 ||
          options.width <= 0 || options.height <= 0 || options.x < 0 || options.y < 0) {
        Fail("--rect: want WxH+X+Y, got '%s'", value.c_str());
      }
    } else if (key == "--keys") {
      options.keys.clear();
      size_t start = 0;
      while (start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        if (comma > start) options.keys.push_back(value.substr(start, comma - start));
        start = comma + 1;
      }
      if (options.keys.empty()) Fail("--keys: no key named");
    } else if (key == "--presses") {
      options.presses = ParseInt(value.c_str(), "--presses");
    } else if (key == "--hold-ms") {
      options.holdMs = ParseInt(value.c_str(), "--hold-ms");
    } else if (key == "--settle-ms") {
      options.settleMs = ParseInt(value.c_str(), "--settle-ms");
    } else if (key == "--deadline-ms") {
      options.deadlineMs = ParseInt(value.c_str(), "--deadline-ms");
    } else if (key == "--wait-ms") {
      options.waitMs = ParseInt(value.c_str(), "--wait-ms");
    } else if (key == "--poll-us") {
      options.pollUs = ParseInt(value.c_str(), "--poll-us");
    } else if (key == "--label") {
      options.label = value;
    } else if (key == "--raw") {
      options.raw = true;
    } else if (key == "--record") {
      options.record = value;
    } else if (key == "--seed") {
      options.seed = static_cast<unsigned>(ParseInt(value.c_str(), "--seed"));
      options.seeded = true;
    } else {
      Fail("unknown option %s (the options are listed at the head of latency_probe.cpp)",
           arg.c_str());
    }
  }
  if (options.window == 0 && options.name.empty()) Fail("name the window: --window or --name");
  if (options.width == 0) Fail("name the rectangle to watch: --rect=WxH+X+Y");
  if (options.presses == 0) Fail("--presses: at least one");
  return options;
}

// Depth first from `parent`: the first viewable window whose WM_NAME holds `name`.
Window FindByName(Display* display, Window parent, const std::string& name) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      XWindowAttributes attributes;
      if (std::strstr(title, name.c_str()) != nullptr &&
          XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(title);
    }
    if (found == 0) found = FindByName(display, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A window that asks for WM_TAKE_FOCUS (Wine's do) takes the keyboard only
// when told so, as a window manager tells it: X's focus alone leaves Wine's
// keys going to the window it last activated, which also stays on top.
void TakeFocus(Display* display, Window window) {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom takeFocus = XInternAtom(display, "WM_TAKE_FOCUS", False);
  Atom* listed = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &listed, &count) == 0) return;
  bool asked = false;
  for (int i = 0; i < count; ++i) asked = asked || listed[i] == takeFocus;
  XFree(listed);
  if (!asked) return;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = protocols;
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(takeFocus);
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &message);
}

// Reads the watched rectangle of the window, through shared memory where the
// server offers it (a read then costs one round trip and no copy through the
// socket).
struct Reader {
  Display* display = nullptr;
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool useShm = false;
};

void OpenReader(Reader& reader, const XWindowAttributes& attributes) {
  Display* display = reader.display;
  if (XShmQueryExtension(display)) {
    reader.image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                   &reader.shm, reader.width, reader.height);
  }
  if (reader.image != nullptr) {
    reader.shm.shmid =
        shmget(IPC_PRIVATE, reader.image->bytes_per_line * reader.image->height, IPC_CREAT | 0600);
    if (reader.shm.shmid >= 0) {
      reader.shm.shmaddr = reader.image->data = static_cast<char*>(shmat(reader.shm.shmid, 0, 0));
      reader.shm.readOnly = False;
      reader.useShm = XShmAttach(display, &reader.shm) != 0;
      XSync(display, False);
      // Marked for removal now: it goes away with the last detach, whatever ends the probe.
      shmctl(reader.shm.shmid, IPC_RMID, nullptr);
    }
    if (!reader.useShm) {
      XDestroyImage(reader.image);
      reader.image = nullptr;
    }
  }
}

// The rectangle's bytes as the server holds them now.
std::vector<char> Read(Reader& reader) {
  if (reader.useShm) {
    XShmGetImage(reader.display, reader.window, reader.image, reader.x, reader.y, AllPlanes);
    return std::vector<char>(reader.image->data,
                             reader.image->data + reader.image->bytes_per_line * reader.height);
  }
  XImage* image = XGetImage(reader.display, reader.window, reader.x, reader.y, reader.width,
                            reader.height, AllPlanes, ZPixmap);
  if (image == nullptr) Fail("cannot read the window's pixels");
  std::vector<char> bytes(image->data, image->data + image->bytes_per_line * reader.height);
  XDestroyImage(image);
  return bytes;
}

// Reads until the picture has not changed for `stillNs`, or fails after `limitNs`.
std::vector<char> WaitForStill(Reader& reader, int64_t stillNs, int64_t limitNs, int64_t pollNs) {
  const int64_t start = NowNs();
  std::vector<char> last = Read(reader);
  int64_t since = NowNs();
  while (NowNs() - since < stillNs) {
    if (NowNs() - start > limitNs) {
      Fail("the picture in the rectangle never stood still for %lld ms in %lld s",
           static_cast<long long>(stillNs / 1000000), static_cast<long long>(limitNs / 1000000000));
    }
    SleepNs(pollNs);
    std::vector<char> now = Read(reader);
    if (now != last) {
      last.swap(now);
      since = NowNs();
    }
  }
  return last;
}

double Percentile(const std::vector<double>& sorted, double share) {
  // Nearest rank.
  const size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the X display '%s'", XDisplayName(nullptr));
  XSetErrorHandler(OnXError);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    Fail("the X server has no XTEST extension");
  }

  Window window = options.window;
  if (window == 0) {
    const int64_t end = NowNs() + int64_t{options.waitMs} * 1000000;
    while ((window = FindByName(display, DefaultRootWindow(display), options.name)) == 0) {
      if (NowNs() > end) {
        Fail("no viewable window named '%s' in %d ms", options.name.c_str(), options.waitMs);
      }
      SleepNs(100000000);
    }
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) Fail("no window 0x%lx", window);
  if (attributes.map_state != IsViewable) Fail("window 0x%lx is not shown", window);
  if (options.x + options.width > attributes.width ||
      options.y + options.height > attributes.height) {
    Fail("the rectangle %dx%d+%d+%d is not inside the window's %dx%d", options.width,
         options.height, options.x, options.y, attributes.width, attributes.height);
  }

  std::vector<KeyCode> codes;
  for (const std::string& key : options.keys) {
    const KeySym symbol = XStringToKeysym(key.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) Fail("no key '%s' on this display's keyboard", key.c_str());
    codes.push_back(code);
  }

  // Keys go where the focus is; without a window manager nobody else gives
  // it. Raised, the window shows all of its picture where another overlaps it.
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  TakeFocus(display, window);
  XSync(display, False);

  Reader reader;
  reader.display = display;
  reader.window = window;
  reader.x = options.x;
  reader.y = options.y;
  reader.width = options.width;
  reader.height = options.height;
  OpenReader(reader, attributes);

  std::mt19937 random(options.seeded ? options.seed : std::random_device{}());
  // Before any change is seen: any moment within three 60 Hz frames after
  // the picture has settled.
  std::uniform_int_distribution<int64_t> extraNs(0, 50000000);
  constexpr int kStrata = 8;
  std::uniform_int_distribution<int64_t> withinStratumNs(0, kFrameNs / kStrata - 1);
  std::vector<int> strata(kStrata);
  int64_t lastChangeAt = -1;  // when the last press's change was seen
  int stratified = 0;         // presses placed by stratum
  const int64_t pollNs = int64_t{options.pollUs} * 1000;
  const int64_t holdNs = int64_t{options.holdMs} * 1000000;
  const int64_t deadlineNs = int64_t{options.deadlineMs} * 1000000;
  const int64_t stillNs = int64_t{options.settleMs} * 1000000;
  constexpr int64_t kStillLimitNs = 10000000000;

  // This run's presses, then those of the runs before it in the record.
  std::vector<double> latencies;
  int missed = 0;
  std::vector<double> recorded;
  int recordedMissed = 0;
  FILE* record = nullptr;
  if (!options.record.empty()) {
    if (FILE* earlier = std::fopen(options.record.c_str(), "r")) {
      char line[64];
      while (std::fgets(line, sizeof line, earlier) != nullptr) {
        if (line[0] == '-') {
          ++recordedMissed;
        } else {
          recorded.push_back(std::strtod(line, nullptr));
        }
      }
      std::fclose(earlier);
    }
    record = std::fopen(options.record.c_str(), "a");
    if (record == nullptr) Fail("cannot write to %s", options.record.c_str());
  }
  std::vector<char> settled = WaitForStill(reader, stillNs, kStillLimitNs, pollNs);
  for (int press = 0; press < options.presses; ++press) {
    if (lastChangeAt < 0) {
      SleepNs(extraNs(random));
    } else {
      if (stratified % kStrata == 0) {
        for (int i = 0; i < kStrata; ++i) strata[static_cast<size_t>(i)] = i;
        std::shuffle(strata.begin(), strata.end(), random);
      }
      const int64_t offset =
          strata[static_cast<size_t>(stratified % kStrata)] * (kFrameNs / kStrata) +
          withinStratumNs(random);
      ++stratified;
      // The first moment at that place in the frame from now on.
      const int64_t now = NowNs();
      const int64_t frames = (now - lastChangeAt - offset + kFrameNs - 1) / kFrameNs;
      SleepNs(lastChangeAt + offset + (frames > 0 ? frames : 0) * kFrameNs - now);
    }
    // The picture may have moved during the pause: start from what it is now.
    settled = Read(reader);
    const size_t which = static_cast<size_t>(press) % codes.size();
    const KeyCode code = codes[which];
    const int64_t pressed = NowNs();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    double latencyMs = -1;
    bool timedOut = false;
    bool released = false;
    while (true) {
      if (!released && NowNs() - pressed >= holdNs) {
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        released = true;
      }
      const bool done = latencyMs >= 0 || timedOut;
      if (done && released) break;
      if (done) {
        SleepNs(pressed + holdNs - NowNs());
        continue;
      }
      const bool changed = Read(reader) != settled;
      // The change was there by the time the read came back: that bounds it
      // from above, within one read and one pause.
      const int64_t readAt = NowNs();
      if (changed && readAt - pressed <= deadlineNs) {
        latencyMs = static_cast<double>(readAt - pressed) / 1e6;
        lastChangeAt = readAt;
      } else if (changed || readAt - pressed >= deadlineNs) {
        timedOut = true;
      } else {
        SleepNs(pollNs);
      }
    }
    if (latencyMs >= 0) {
      latencies.push_back(latencyMs);
    } else {
      ++missed;
    }
    if (record != nullptr) {
      if (latencyMs >= 0) {
        std::fprintf(record, "%.3f\n", latencyMs);
      } else {
        std::fprintf(record, "-\n");
      }
    }
    if (options.raw) {
      if (latencyMs >= 0) {
        std::printf("  press %d (%s): %.2f ms\n", press + 1, options.keys[which].c_str(),
                    latencyMs);
      } else {
        std::printf("  press %d (%s): no change within %d ms\n", press + 1,
                    options.keys[which].c_str(), options.deadlineMs);
      }
    }
    settled = WaitForStill(reader, stillNs, kStillLimitNs, pollNs);
  }

  if (latencies.empty()) {
    Fail("%s: none of %d presses changed the rectangle %dx%d+%d+%d within %d ms",
         options.label.c_str(), options.presses, options.width, options.height, options.x,
         options.y, options.deadlineMs);
  }
  if (record != nullptr) std::fclose(record);
  std::vector<double> sorted = latencies;
  sorted.insert(sorted.end(), recorded.begin(), recorded.end());
  std::sort(sorted.begin(), sorted.end());
  missed += recordedMissed;
  double sum = 0;
  for (const double ms : sorted) sum += ms;
  std::printf(
      "%s: %zu presses, %zu changed the picture, %d not within %d ms: mean %.2f ms, p50 %.2f, "
      "p90 %.2f, min %.2f, max %.2f\n",
      options.label.c_str(), sorted.size() + static_cast<size_t>(missed), sorted.size(), missed,
      options.deadlineMs, sum / static_cast<double>(sorted.size()), Percentile(sorted, 0.5),
      Percentile(sorted, 0.9), sorted.front(), sorted.back());
  XCloseDisplay(display);
  return 0;
}
