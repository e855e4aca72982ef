#include "registration_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "case_runner.h"
#include "whole_file.h"

namespace control_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHiveSuffix = ".txt";
constexpr const char* kOutputFile = "regcontrol-output";

// The registry folder of this test process (test_main sets
// XDG_CONFIG_HOME for every case); none when it is not set.
std::optional<fs::path> RegistryFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (!config || config[0] != '/') return std::nullopt;
  return fs::path(config) / "scanner-suite" / "registry";
}

// The hive files of `folder` by name with their text (lock files and the
// registry's own temporary files left aside).
std::map<std::string, std::string> Hives(const fs::path& folder) {
  std::map<std::string, std::string> hives;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with(".") || !name.ends_with(kHiveSuffix)) continue;
    hives[name] = suite_test::ReadWholeFile(entry.path().string());
  }
  return hives;
}

// FNV-1a over the arguments and the registry they start from.
std::string KeyOf(const std::string& args, const std::map<std::string, std::string>& hives) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](const std::string& text) {
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xFF) * 1099511628211ull;  // a separator no text holds
  };
  add(args);
  for (const auto& [name, text] : hives) {
    add(name);
    add(text);
  }
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// Puts the wanted hives in the registry folder, each by a rename, so that
// the registry layer sees new files, and removes hives they lack.
bool Restore(const std::map<std::string, std::string>& wanted, const fs::path& registry) {
  std::error_code error;
  fs::create_directories(registry, error);
  const auto now = Hives(registry);
  for (const auto& [name, text] : wanted) {
    const fs::path temp = registry / ("." + name + ".restored");
    if (!WriteFile(temp, text)) return false;
    fs::rename(temp, registry / name, error);
    if (error) return false;
  }
  for (const auto& [name, text] : now) {
    if (!wanted.contains(name)) fs::remove(registry / name, error);
  }
  return true;
}

// Keeps the registry regcontrol left and what it printed under `entry`,
// whole or not at all (a folder renamed into place).
void Keep(const fs::path& registry, const std::string& output, const fs::path& entry) {
  std::error_code error;
  const fs::path temp = entry.parent_path() / (entry.filename().string() + ".part" + std::to_string(getpid()));
  fs::create_directories(temp, error);
  if (error) return;
  bool written = WriteFile(temp / kOutputFile, output);
  for (const auto& [name, text] : Hives(registry)) written = written && WriteFile(temp / name, text);
  if (written) fs::rename(temp, entry, error);
  if (!written || error) fs::remove_all(temp, error);
}

}  // namespace

CommandResult RegisterWithRegcontrol(const std::string& args) {
  const auto shard = suite_test::ShardFolder();
  const auto registry = RegistryFolder();
  if (!shard || !registry) return RunRegcontrol(args);
  const fs::path entry = *shard / "registered" / KeyOf(args, Hives(*registry));
  std::error_code error;
  if (fs::is_directory(entry, error) && Restore(Hives(entry), *registry)) {
    return CommandResult{0, suite_test::ReadWholeFile((entry / kOutputFile).string())};
  }
  CommandResult result = RunRegcontrol(args);
  if (result.status == 0) Keep(*registry, result.output, entry);
  return result;
}

RegistryKeeper::RegistryKeeper() : folder_(RegistryFolder()) {
  if (folder_) hives_ = Hives(*folder_);
}

RegistryKeeper::~RegistryKeeper() {
  if (folder_) Restore(hives_, *folder_);
}

}  // namespace control_test
