// GIF through giflib: the first frame, laid on the logical screen over black (as its
// transparency is laid), each frame after it unread.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

struct Source {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// giflib's read callback. A request for more than is left gets a short count, which giflib takes
// as a read error, so a truncated file ends in an error code. pos never passes the end of bytes,
// so the subtraction can't wrap, and a negative n counts as 0.
int readBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  const size_t take = std::min(size_t(std::max(n, 0)), s->bytes.size() - s->pos);
  std::memcpy(out, s->bytes.data() + s->pos, take);
  s->pos += take;
  return int(take);
}

struct Closer {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};

bool fail(std::string& why, const std::string& what) {
  why = "not a readable GIF (" + what + ")";
  return false;
}

std::string errorText(int code) {
  const char* e = GifErrorString(code);
  return e ? e : "damaged";
}

}  // namespace

bool decodeGif(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why) {
  out = {};
  Source src{bytes};
  int err = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&src, readBytes, &err));
  if (!gif) return fail(why, errorText(err));
  // No pixel value equals -1, so until an extension names a transparent index every pixel is
  // opaque.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return fail(why, errorText(gif->Error));
    if (record == TERMINATE_RECORD_TYPE) return fail(why, "no picture in it");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return fail(why, errorText(gif->Error));
      // ext[0] is the length of the sub-block and its data starts at ext[1]: the flags, whose
      // lowest bit says that an index is transparent, two bytes of delay, then that index in
      // ext[4].
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // All sub-blocks must be read, until giflib hands back null, before the next record can be
      // asked for.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return fail(why, errorText(gif->Error));
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(why, errorText(gif->Error));
    break;
  }
  const GifImageDesc& frame = gif->Image;
  if (frame.Width < 1 || frame.Height < 1) return fail(why, "a bad picture size");
  // The logical screen, or the frame itself where the screen is given as empty.
  const uint64_t w = gif->SWidth > 0 ? uint64_t(gif->SWidth) : uint64_t(frame.Left) + uint64_t(frame.Width);
  const uint64_t h = gif->SHeight > 0 ? uint64_t(gif->SHeight) : uint64_t(frame.Top) + uint64_t(frame.Height);
  out.storedWidth = w, out.storedHeight = h;
  // Both sizes are checked before anything is allocated, since a frame may be larger than its
  // screen.
  if (w * h > goal.maxPixels || uint64_t(frame.Width) * uint64_t(frame.Height) > goal.maxPixels) {
    why = tooLargeReason(std::max<uint64_t>(w, uint64_t(frame.Width)), std::max<uint64_t>(h, uint64_t(frame.Height)),
                         goal.maxPixels);
    return false;
  }
  // The frame's own colour table goes before the shared one.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount < 1) return fail(why, "no colour table");
  std::vector<GifPixelType> line(size_t(frame.Width));
  RgbImage img = RgbImage::blank(int(w), int(h));
  // Rows come in four passes when interlaced.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  // With 10 interlaced rows the passes give 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  for (int p = 0; p < passes; ++p)
    for (int y = frame.Interlace ? kStart[p] : 0; y < frame.Height; y += frame.Interlace ? kStep[p] : 1) {
      // Rows are compressed as one stream, so a row below the screen must still be read before it
      // is skipped.
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return fail(why, errorText(gif->Error));
      const int64_t sy = int64_t(frame.Top) + y;
      if (sy >= int64_t(h)) continue;
      for (int x = 0; x < frame.Width; ++x) {
        const int64_t sx = int64_t(frame.Left) + x;
        // Pixels right of the screen, transparent ones and those past the end of the table keep
        // the black of the blank picture.
        if (sx >= int64_t(w) || line[size_t(x)] == transparent || line[size_t(x)] >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[line[size_t(x)]];
        uint8_t* px = img.at(int(sx), int(sy));
        px[0] = c.Red, px[1] = c.Green, px[2] = c.Blue;
      }
    }
  // Set only here, so that a failure part-way leaves out.image empty.
  out.image = std::move(img);
  return true;
}

}  // namespace tx::tools
