// The photo-like picture of the colour benchmarks: smooth shading from a
// few crossed waves per channel, regions with wavy borders and colours of
// their own, fine texture and sensor-like noise, made from fixed seeds so
// that every run sees the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

struct PhotoImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, rows top down
  std::size_t pixels() const { return std::size_t(width) * height; }
};

// Rows are made on all cores.
inline PhotoImage GeneratePhotoImage(int width, int height) {
  PhotoImage img;
  img.width = width;
  img.height = height;
  img.rgb.resize(img.pixels() * 3);
  constexpr int kWaves = 4;
  std::vector<float> wx[kWaves], wy[kWaves];
  const double periodsX[kWaves] = {5100, 2300, 900, 170}, periodsY[kWaves] = {3900, 1700, 1100, 130};
  for (int k = 0; k < kWaves; ++k) {
    wx[k].resize(width);
    wy[k].resize(height);
    for (int x = 0; x < width; ++x) wx[k][x] = float(std::sin(2 * M_PI * x / periodsX[k] + k));
    for (int y = 0; y < height; ++y) wy[k][y] = float(std::cos(2 * M_PI * y / periodsY[k] + 2 * k));
  }
  const float amp[3][kWaves] = {{70, 35, 18, 6}, {55, 40, 14, 5}, {60, 25, 20, 7}};
  const float base[3] = {120, 110, 100};
  float regionColour[64][3];
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (auto& c : regionColour)
    for (float& v : c) v = float(int(next() % 121) - 60);

  auto rows = [&](int first, int last) {
    std::uint32_t s = 0x9E3779B9u ^ std::uint32_t(first * 2654435761u);
    for (int y = first; y < last; ++y) {
      std::uint8_t* row = &img.rgb[std::size_t(y) * width * 3];
      for (int x = 0; x < width; ++x) {
        const int region = (int((x + 400 * wy[1][y]) / 1700) * 7 + int((y + 300 * wx[1][x]) / 1200) * 3) & 63;
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        for (int c = 0; c < 3; ++c) {
          float v = base[c] + regionColour[region][c];
          for (int k = 0; k < kWaves; ++k) v += amp[c][k] * wx[k][x] * wy[k][y];
          v += float(int((s >> (8 * c)) & 15) - 8);
          row[3 * x + c] = std::uint8_t(std::clamp(v, 0.0f, 255.0f));
        }
      }
    }
  };
  const int threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(rows, int(std::int64_t(height) * t / threads), int(std::int64_t(height) * (t + 1) / threads));
  for (auto& t : pool) t.join();
  return img;
}
