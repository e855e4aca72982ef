/*
 * Turns the text describing a simulated bus into a live Bus with emulated devices attached. The
 * work has two passes: the parser checks the statements line by line and collects a BusSpec, then
 * the builder creates the devices from it, converting values without checking them again because
 * the parser has bounded them. Sheets and images are opened only in the second pass, so a device
 * keeps its line number for errors found there. ConfiguredBus runs both passes on the file named
 * by the environment and caches the outcome, success or failure, under a mutex.
 */
#include "config.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "backend.h"
#include "pf/aspi_multicam.h"

namespace pf::aspi {

namespace {

// Limits both adapter identifiers and printer product names.
constexpr std::size_t kMaxIdentifier = 16;
// Upper bound of the printer's two poll counts.
constexpr long kMaxPolls = 1000000;

// The tokens are views into line, so the text behind it must outlive them.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// A decimal number from min to max, nothing else.
bool Number(std::string_view text, long min, long max, long& value) {
  // At most nine digits keeps the largest value, 999999999, within a 32-bit long, so the sum below
  // cannot overflow. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    // A sign is refused like any other character, so negative numbers never get through.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= min && value <= max;
}

bool Position(std::string_view text, int& adapter, int& target) {
  const std::size_t colon = text.find(':');
  long a = 0, t = 0;
  // Only the first colon splits: "2:5" gives adapter 2 and target 5, while "1:2:3" fails because
  // "2:3" is not a number. The outputs are written only after both halves have passed.
  if (colon == std::string_view::npos || !Number(text.substr(0, colon), 0, 7, a) ||
      !Number(text.substr(colon + 1), 0, 7, t))
    return false;
  adapter = static_cast<int>(a);
  target = static_cast<int>(t);
  return true;
}

// Checks one statement at a time and adds it to the spec. Lines must arrive in file order, because
// a device may only name an adapter that is already declared. After a failure the spec holds the
// statements accepted so far.
class Parser {
 public:
  Parser(BusSpec& spec, std::string& error) : spec_(spec), error_(error) {}

  bool Line(std::string_view line, int number) {
    number_ = number;
    // Tab is the one control character allowed. The casts matter where char is signed: a byte such
    // as 0xC3 would otherwise be negative and pass for a control character instead of one above
    // 0x7E. Comments are cut off before this check and may hold any bytes.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 ? c != '\t' : static_cast<unsigned char>(c) > 0x7E)
        return Fail("unexpected character");
    const std::vector<std::string_view> t = Tokens(line);
    if (t.empty()) return true;
    if (t[0] == "adapter") return Adapter(t);
    if (t[0] == "scanner") return Device(t, DeviceSpec::Kind::Scanner);
    if (t[0] == "printer") return Device(t, DeviceSpec::Kind::Printer);
    if (t[0] == "multicam") return Device(t, DeviceSpec::Kind::Multicam);
    return Fail("unknown statement \"" + std::string(t[0]) + "\"");
  }

 private:
  bool Fail(const std::string& message) {
    error_ = "line " + std::to_string(number_) + ": " + message;
    return false;
  }

  bool Adapter(const std::vector<std::string_view>& t) {
    if (t.size() != 3) return Fail("expected: adapter <number> <identifier>");
    long n = 0;
    if (!Number(t[1], 0, 7, n)) return Fail("adapter number must be 0 to 7");
    // The number must equal the count so far, which makes it the adapter's index in the list, the
    // order in which the builder adds them to the bus.
    if (n != static_cast<long>(spec_.adapters.size()))
      return Fail("adapter " + std::to_string(spec_.adapters.size()) + " expected next");
    if (t[2].size() > kMaxIdentifier) return Fail("adapter identifier longer than 16 characters");
    spec_.adapters.emplace_back(t[2]);
    return true;
  }

  bool Device(const std::vector<std::string_view>& t, DeviceSpec::Kind kind) {
    if (t.size() < 2) return Fail("expected: " + std::string(t[0]) + " <adapter>:<target> [key=value ...]");
    DeviceSpec d;
    d.kind = kind;
    // Kept so that a file that cannot be loaded during building is still reported with its line.
    d.line = number_;
    if (!Position(t[1], d.adapter, d.target)) return Fail("position must be <adapter>:<target>, each 0 to 7");
    if (d.adapter >= static_cast<int>(spec_.adapters.size()))
      return Fail("adapter " + std::to_string(d.adapter) + " is not declared");
    // Targets end at 7, so adapter * 8 + target is unique for each position: 1:3 becomes 11. The
    // set spans all kinds, so a printer cannot share a position with a scanner.
    if (!positions_.insert(d.adapter * 8 + d.target).second) return Fail("position already taken");
    const std::set<std::string> keys = KeysOf(kind);
    for (std::size_t i = 2; i < t.size(); ++i) {
      const std::size_t eq = t[i].find('=');
      // Refuses a missing '=', an empty key and an empty value, so stored options are never empty.
      // Only the first '=' splits; later ones belong to the value.
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == t[i].size())
        return Fail("expected key=value, got \"" + std::string(t[i]) + "\"");
      const std::string key(t[i].substr(0, eq)), value(t[i].substr(eq + 1));
      if (!keys.count(key)) return Fail("unknown key \"" + key + "\"");
      if (!d.options.emplace(key, value).second) return Fail("key \"" + key + "\" given twice");
      long polls = 0;
      // Scratch targets like polls: the conversions here only test the text, and the builder
      // converts the stored string again.
      ScannerPreset preset;
      if (key == "preset" && !ScannerPresetFromName(value, preset)) return Fail("unknown preset \"" + value + "\"");
      if (key == "product" && value.size() > kMaxIdentifier) return Fail("product longer than 16 characters");
      if (key == "firmware" && value.size() != 4) return Fail("firmware must be 4 characters");
      if (kind == DeviceSpec::Kind::Multicam) {
        // Multi-camera values have checks of their own. Without the continue, "cameras" would also
        // meet the wider 1 to 255 rule meant for the plain scanner.
        if (!MulticamValue(key, value)) return false;
        continue;
      }
      if (key == "cameras" && !Number(value, 1, 255, polls)) return Fail("cameras must be a number from 1 to 255");
      if (key == "new-scu" && value != "0" && value != "1") return Fail("new-scu must be 0 or 1");
      PaperPosition paper;
      if (key == "paper" && !PaperPositionFromName(value, paper)) return Fail("paper must be side, centre or free");
      if ((key == "ready-after" || key == "printing-after") && !Number(value, 0, kMaxPolls, polls))
        return Fail(key + " must be a number of polls");
    }
    // Each count is 0 or 1, so unequal counts mean that one key came without the other. The check
    // has to wait until all keys are read, since their order is free.
    if (kind == DeviceSpec::Kind::Multicam && d.options.count("sheet") != d.options.count("sheet-dpi"))
      return Fail("sheet and sheet-dpi go together");
    spec_.devices.push_back(std::move(d));
    return true;
  }

  static std::set<std::string> KeysOf(DeviceSpec::Kind kind) {
    switch (kind) {
      case DeviceSpec::Kind::Scanner: return {"preset", "image", "firmware", "cameras", "new-scu", "paper"};
      case DeviceSpec::Kind::Printer: return {"product", "ready-after", "printing-after"};
      // Leaves the switch for the longer key list below.
      case DeviceSpec::Kind::Multicam: break;
    }
    return {"generation", "cameras",  "level",   "capability", "buffer",  "background-dpi", "scan-width",
            "background", "sheet",    "sheet-dpi", "sheet-x",  "sheet-y", "flash"};
  }

  // Checks one value of a multi-camera scanner.
  bool MulticamValue(const std::string& key, const std::string& value) {
    long n = 0;
    struct Range {
      const char* key;
      long min, max;
      const char* message;
    };
    // The lower scan-width bound of 1200 is one inch, which still gives one pixel at 1 dpi. The
    // largest buffer stays below the 24-bit transfer limit of the protocol.
    static const Range ranges[] = {
        {"generation", 4, 5, "generation must be 4 or 5"},
        {"cameras", 2, 4, "cameras must be a number from 2 to 4"},
        {"capability", 0, 255, "capability must be a number from 0 to 255"},
        {"buffer", 1, 16000000, "buffer must be a number of bytes from 1 to 16000000"},
        {"background-dpi", 1, 1200, "background-dpi must be 1 to 1200"},
        {"sheet-dpi", 1, 1200, "sheet-dpi must be 1 to 1200"},
        {"scan-width", 1200, 120000, "scan-width must be 1200 to 120000 (1/1200 inch)"},
        {"sheet-x", 0, 120000, "sheet-x must be 0 to 120000 (1/1200 inch)"},
        {"sheet-y", 0, 1200000, "sheet-y must be 0 to 1200000 (1/1200 inch)"},
    };
    // Keys without a row, such as sheet and flash, pass with whatever text they carry; a sheet
    // that cannot be read shows up when the scanner is built.
    for (const Range& r : ranges)
      if (key == r.key && !Number(value, r.min, r.max, n)) return Fail(r.message);
    // Only tested as a number. The text itself is what gets stored, so leading zeros survive.
    if (key == "level" && !Number(value, 0, 99999999, n)) return Fail("level must be decimal digits");
    if (key == "background" && !Colour(value)) return Fail("background must be <red>,<green>,<blue>, each 0 to 255");
    return true;
  }

  static bool Colour(std::string_view text) {
    long v = 0;
    for (int i = 0; i < 3; ++i) {
      const std::size_t comma = text.find(',');
      // A comma must follow the first two parts and must not follow the third: "1,2" fails at the
      // second part and "1,2,3,4" at the third.
      if ((comma == std::string_view::npos) != (i == 2)) return false;
      if (!Number(text.substr(0, comma), 0, 255, v)) return false;
      if (comma != std::string_view::npos) text = text.substr(comma + 1);
    }
    return true;
  }

  BusSpec& spec_;
  std::string& error_;
  // The line being parsed, used as the prefix of error messages and copied into each device.
  int number_ = 0;
  std::set<int> positions_;
};

}  // namespace

namespace {

// Absolute paths stay as they are; relative ones are taken from the directory of the configuration
// file, not from the working directory.
std::string PathIn(const std::string& baseDir, const std::string& path) {
  return path[0] == '/' || baseDir.empty() ? path : baseDir + "/" + path;
}

// A multi-camera scanner from checked options.
std::shared_ptr<EmulatedMulticamScanner> BuildMulticam(const std::map<std::string, std::string>& options,
                                                       const std::string& baseDir, std::string& error) {
  // Falls back to the given value when the key is absent. atol reports no errors, which is enough
  // because the parser has already checked digits and range.
  auto number = [&options](const char* key, long fallback) {
    auto it = options.find(key);
    return it == options.end() ? fallback : std::atol(it->second.c_str());
  };
  MulticamSettings settings;
  settings.generation = static_cast<int>(number("generation", settings.generation));
  settings.cameras = static_cast<int>(number("cameras", settings.cameras));
  settings.capability = static_cast<int>(number("capability", settings.capability));
  settings.readBufferSize = static_cast<int>(number("buffer", settings.readBufferSize));
  settings.backgroundDpi = static_cast<int>(number("background-dpi", settings.backgroundDpi));
  // 0 stands for not given; ScanWidth() then derives the width from the number of cameras.
  settings.scanWidth = number("scan-width", 0);
  if (auto it = options.find("level"); it != options.end()) settings.level = it->second;
  if (auto it = options.find("background"); it != options.end()) {
    int rgb[3] = {0, 0, 0};
    // The parser has accepted exactly three numbers up to 255, so all three are filled and fit a
    // byte.
    std::sscanf(it->second.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
    settings.background = {static_cast<BYTE>(rgb[0]), static_cast<BYTE>(rgb[1]), static_cast<BYTE>(rgb[2])};
  }
  if (auto it = options.find("flash"); it != options.end()) settings.flashPath = PathIn(baseDir, it->second);
  auto scanner = std::make_shared<EmulatedMulticamScanner>(settings);
  // The sheet file is read now, so a missing or malformed one fails the whole configuration.
  // sheet-dpi is present whenever sheet is, which leaves its fallback of 0 unused.
  if (auto it = options.find("sheet"); it != options.end()) {
    if (!scanner->LaySheet(PathIn(baseDir, it->second), static_cast<int>(number("sheet-dpi", 0)),
                           static_cast<LONG>(number("sheet-x", 0)), static_cast<LONG>(number("sheet-y", 0)), error))
      return nullptr;
  }
  return scanner;
}

}  // namespace

bool ParseBusConfiguration(std::string_view text, BusSpec& spec, std::string& error) {
  spec = BusSpec();
  Parser parser(spec, error);
  int number = 0;
  std::size_t start = 0;
  // The <= lets the text after the last newline, even when empty, count as a line. For "a\n" the
  // second pass sees an empty line at start 2, then start becomes 3 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++number;
    // Files with CRLF line ends are accepted this way; a carriage return left in place would be
    // refused as a control character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t hash = line.find('#');
    // A '#' cuts the line wherever it stands, also inside a value, so no value or file name can
    // contain one.
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    if (!parser.Line(line, number)) return false;
    start = end + 1;
  }
  return true;
}

std::shared_ptr<Bus> BuildBusFromConfiguration(const std::string& text, const std::string& baseDir,
                                               std::string& error) {
  BusSpec spec;
  if (!ParseBusConfiguration(text, spec, error)) return nullptr;
  auto bus = std::make_shared<Bus>();
  // Adapters go in first, in declared order, so that the positions of the devices refer to
  // existing ones.
  for (const std::string& identifier : spec.adapters) bus->AddAdapter(identifier);
  for (const DeviceSpec& d : spec.devices) {
    auto option = [&d](const char* key, const std::string& fallback) {
      auto it = d.options.find(key);
      return it == d.options.end() ? fallback : it->second;
    };
    if (d.kind == DeviceSpec::Kind::Multicam) {
      std::string message;
      auto scanner = BuildMulticam(d.options, baseDir, message);
      if (!scanner) {
        error = "line " + std::to_string(d.line) + ": " + message;
        return nullptr;
      }
      bus->Attach(d.adapter, d.target, scanner);
    } else if (d.kind == DeviceSpec::Kind::Scanner) {
      ScannerPreset preset = ScannerPreset::Gen4Colour;
      ScannerPresetFromName(option("preset", "gen4-colour"), preset);
      auto scanner = std::make_shared<EmulatedScanner>(preset);
      // The setters run only for keys that were given; otherwise the scanner keeps what its preset
      // set up.
      if (d.options.count("firmware")) scanner->SetFirmwareRevision(option("firmware", ""));
      if (d.options.count("cameras")) scanner->SetCameraCount(std::atoi(option("cameras", "1").c_str()));
      if (d.options.count("new-scu")) scanner->SetNewScu(option("new-scu", "0") == "1");
      PaperPosition paper;
      if (PaperPositionFromName(option("paper", ""), paper)) scanner->SetPaperPosition(paper);
      const std::string image = option("image", "");
      if (!image.empty()) {
        const std::string path = image[0] == '/' || baseDir.empty() ? image : baseDir + "/" + image;
        std::string message;
        if (!scanner->LoadImage(path, message)) {
          error = "line " + std::to_string(d.line) + ": " + message;
          return nullptr;
        }
      }
      bus->Attach(d.adapter, d.target, scanner);
    } else {
      auto printer = std::make_shared<EmulatedPrinter>(option("product", "Xpress"));
      printer->SetReadyAfterPolls(std::atoi(option("ready-after", "0").c_str()));
      printer->SetPrintingAfterPolls(std::atoi(option("printing-after", "0").c_str()));
      bus->Attach(d.adapter, d.target, printer);
    }
  }
  return bus;
}

namespace {

// The cached result of ConfiguredBus. The mutex guards the path and the selection together, so
// they always belong to each other.
struct Configured {
  std::mutex mutex;
  std::string path;  // the value of PF_ASPI_SIMBUS the bus was read for
  Selected selected;
};

Configured& TheConfigured() {
  // Never deleted, so the cache stays usable for calls made while other static objects are being
  // destroyed.
  static Configured* configured = new Configured();
  return *configured;
}

}  // namespace

Selected ConfiguredBus() {
  const char* variable = std::getenv("PF_ASPI_SIMBUS");
  const std::string path = variable ? variable : "";
  Configured& c = TheConfigured();
  // Held during reading and building as well: callers arriving meanwhile wait and then share the
  // same bus instead of building a second one.
  std::lock_guard lock(c.mutex);
  // Compares only the path, so an edit to the same file goes unnoticed. With the variable unset,
  // both strings start out empty and the untouched default selection is returned.
  if (path == c.path) return c.selected;
  // Stored before the file is read, so a failure is cached too: it is printed once and not tried
  // again until the variable changes.
  c.path = path;
  c.selected = Selected();
  if (path.empty()) return c.selected;

  std::ifstream file(path, std::ios::binary);
  std::string error;
  if (!file) {
    error = "cannot open the file";
  } else {
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t slash = path.rfind('/');
    // "bus.cfg" gives ".", "/bus.cfg" gives "/" and "/sim/bus.cfg" gives "/sim". The root needs
    // its own case because cutting at position 0 would leave nothing.
    const std::string baseDir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    c.selected.bus = BuildBusFromConfiguration(text, baseDir, error);
  }
  if (!c.selected.bus) {
    c.selected.failed = true;
    std::fprintf(stderr, "PF_ASPI_SIMBUS: %s: %s\n", path.c_str(), error.c_str());
  }
  return c.selected;
}

}  // namespace pf::aspi
