/*
 * Builds TIFF files for tests by writing a plain PNM picture and handing it to command-line
 * converters, then reads pixels and compression back through separate tools. Everything rests on
 * one runner that starts a program, waits for it and turns its exit into a gtest result, so a
 * failure passes up unchanged to the calling test. Intermediate files take the TIFF's own path
 * plus a suffix, so two calls running at once need different paths.
 */
#include "tiff_fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

extern char** environ;

namespace viewer_test {

::testing::AssertionResult RunTool(const std::vector<std::string>& args, const std::string& out) {
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
  // posix_spawn does not search PATH, so the program must be a full path. Testing it first gives a
  // message that names the missing program.
  if (args.empty() || ::access(args[0].c_str(), X_OK) != 0)
    return ::testing::AssertionFailure() << args.at(0) << " is not installed (the install script provides it)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirection happens in the child alone; the test's own standard output stays as it is.
  // With an empty `out` the child writes to the inherited one.
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ::testing::AssertionFailure() << command << " could not start";
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << command << " was lost";
  // The message prints the raw wait status, not the exit code: on Linux, exit code 1 reads as 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << command << " ended with status " << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MakeTiff(TiffKind kind, int width, int height, int resolution, const std::string& path) {
  const std::string pnm = path + (kind == TiffKind::kBilevelG4 ? ".pbm" : kind == TiffKind::kGrey ? ".pgm" : ".ppm");
  {
    // The enclosing block closes the stream, so the buffered rows are flushed before ppm2tiff
    // opens the file.
    std::ofstream file(pnm, std::ios::binary);
    const char magic = kind == TiffKind::kBilevelG4 ? '4' : kind == TiffKind::kGrey ? '5' : '6';
    file << 'P' << magic << '\n' << width << ' ' << height << '\n';
    if (kind != TiffKind::kBilevelG4) file << "255\n";
    std::vector<unsigned char> row;
    for (int y = 0; y < height; ++y) {
      // Bilevel rows pack eight pixels to a byte, rounded up: a width of 10 takes 2 bytes. The
      // refill with zeros matters there, because the stripes are ORed into the row.
      row.assign(kind == TiffKind::kBilevelG4 ? (width + 7) / 8 : kind == TiffKind::kGrey ? width : width * 3, 0);
      for (int x = 0; x < width; ++x) {
        if (kind == TiffKind::kBilevelG4) {
          // Diagonal stripes of 3 with a black border column.
          if (((x + y) / 3) % 2 == 0 || x == 0) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        } else if (kind == TiffKind::kGrey) {
          row[x] = static_cast<unsigned char>(7 * x + 13 * y);
        } else {
          row[3 * x] = static_cast<unsigned char>(37 * x);
          row[3 * x + 1] = static_cast<unsigned char>(29 * y);
          // The sum may leave 0 to 255 and wraps modulo 256: at x = 0, y = 12 it is -4 and is
          // stored as 252.
          row[3 * x + 2] = static_cast<unsigned char>(200 + 11 * x - 17 * y);
        }
      }
      file.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    if (!file) return ::testing::AssertionFailure() << "cannot write " << pnm;
  }
  // G4 takes two steps, so ppm2tiff writes to a side file that tiffcp then compresses into `path`.
  const std::string made = kind == TiffKind::kBilevelG4 ? path + ".raw.tif" : path;
  ::testing::AssertionResult result = RunTool({"/usr/bin/ppm2tiff", "-R", std::to_string(resolution), pnm, made});
  if (result && kind == TiffKind::kBilevelG4) result = RunTool({"/usr/bin/tiffcp", "-c", "g4", made, path});
  std::remove(pnm.c_str());
  // For grey and colour `made` is the result itself and must stay.
  if (made != path) std::remove(made.c_str());
  return result;
}

::testing::AssertionResult PeerPixels(const std::string& tiff, pnm_test::PnmImage& image) {
  const std::string pnm = tiff + ".peer.pnm";
  ::testing::AssertionResult result = RunTool({"/usr/bin/tifftopnm", "-quiet", tiff}, pnm);
  if (result) result = pnm_test::ReadPnmFile(pnm, image);
  std::remove(pnm.c_str());
  return result;
}

::testing::AssertionResult PeerCompression(const std::string& tiff, std::string& scheme) {
  const std::string text = tiff + ".info.txt";
  ::testing::AssertionResult result = RunTool({"/usr/bin/tiffinfo", tiff}, text);
  if (!result) return result;
  std::ifstream file(text);
  const std::string label = "Compression Scheme: ";
  // The first match wins, so a file with several images answers for its first one.
  for (std::string line; std::getline(file, line);) {
    const std::size_t at = line.find(label);
    if (at == std::string::npos) continue;
    scheme = line.substr(at + label.size());
    std::remove(text.c_str());
    return ::testing::AssertionSuccess();
  }
  std::remove(text.c_str());
  return ::testing::AssertionFailure() << "tiffinfo names no compression for " << tiff;
}

}  // namespace viewer_test
