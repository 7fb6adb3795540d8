/*
 * Turns the machine's current display into files: a PNG of its pixels or a text dump of its cells.
 * Both routes build their content in memory and end in writeFile. A failure comes back as an error
 * text and success as an empty string, so callers must test the result.
 */
#include "host/runner/screen-file.h"

#include <cstdio>
#include <fstream>

#include "host/runner/text-dump.h"
#include "machine/machine.h"
#include "machine/video-out.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tx::host {

using machine::Display;

std::vector<uint32_t> captureFrame(const machine::Machine& m) {
  std::vector<uint32_t> frame(size_t(Display::kWidth) * Display::kHeight);
  machine::composeFrame(m, m.clock.now(), frame);
  return frame;
}

std::string writePng(const std::filesystem::path& file, std::span<const uint32_t> frame) {
  constexpr int w = Display::kWidth, h = Display::kHeight;
  if (frame.size() != size_t(w) * h) return "a frame is 640x400 pixels";
  std::vector<uint8_t> rgb(frame.size() * 3);
  for (size_t i = 0; i < frame.size(); ++i) {
    // The top byte of the pixel is dropped: 0x00FF8040 becomes the bytes FF, 80, 40.
    rgb[i * 3 + 0] = uint8_t(frame[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(frame[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(frame[i]);
  }
  std::string png;
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(sink, &png, w, h, 3, rgb.data(), w * 3))
    return "cannot encode a PNG for " + file.string();
  return writeFile(file, png);
}

std::string saveScreenshot(const machine::Machine& m, const std::filesystem::path& file) {
  return writePng(file, captureFrame(m));
}

std::string writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + file.string();
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk, is
  // still seen by the check below.
  out.close();
  if (!out) return "cannot write " + file.string();
  return {};
}

std::string saveTextDump(const machine::Machine& m, const std::filesystem::path& file) {
  return writeFile(file, textDump(m));
}

}  // namespace tx::host
