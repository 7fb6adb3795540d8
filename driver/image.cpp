// The program's image as loaded, and the binding of its routines to their addresses.
#include <algorithm>
#include <array>

#include "driver/driver.h"

namespace tx::driver {

using namespace layout;

namespace {

// 16 screen-mask words, then 16 cursor-mask words; bit 15 is the leftmost pixel.
constexpr std::array<uint16_t, 32> kDefaultArrow = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

// One 8.8 fixed-point factor for each step of 5 from 0 to 100; entry 10, for sensitivity 50, is
// 256, which is a factor of 1.
constexpr std::array<uint16_t, 21> kSensitivityFactors = {
    0, 8, 16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640, 704, 768, 832, 896,
};

struct Region {
  uint16_t start, size;
};
// The sizes add up to kStateSize: 102 + 0 + 302 + 18 + 71 + 6 = 499. The movement block must stay
// first, because the installer reads the present sensitivities through the first node.
constexpr std::array<Region, 6> kRegions = {{
    {kMove, kMoveSize}, {kImage, 0}, {kImage, kImageSize}, {kPos, kPosSize}, {kDraw, kDrawSize}, {kCopy, kCopySize},
}};

}  // namespace

uint16_t Driver::sensitivityFactor(uint8_t v) {
  if (v == 0) return 0;
  // Rounds to the nearest multiple of 5: 52 gives 54 / 5 = entry 10 (256), 53 gives 55 / 5 = entry
  // 11 (320). Values above 100 use the last entry.
  return kSensitivityFactors[(std::min<unsigned>(v, 100) + 2) / 5];
}

void Driver::writeLoadImage() {
  // Everything from the image's start to the end of the resident part starts as zero.
  for (uint32_t off = 0x100; off < kResidentBytes; ++off) setByte(uint16_t(off), 0);

  // Bytes 4 and 5 stay zero until installResident() fills in the mouse kind and its vector.
  const uint8_t info[8] = {0x06, 0x01, 0x01, 0x02, 0, 0, 0x01, 0x00};
  for (int i = 0; i < 8; ++i) setByte(uint16_t(kInfo + i), info[i]);
  setWord(kInfo + 8, kRegionList);
  for (size_t i = 0; i < kRegions.size(); ++i) {
    uint16_t node = uint16_t(kRegionList + i * 6);
    // Each node holds the offset of the next one, then size and start; a next offset of 0 ends the
    // list.
    setWord(node, i + 1 < kRegions.size() ? uint16_t(node + 6) : 0);
    setWord(node + 2, kRegions[i].size);
    setWord(node + 4, kRegions[i].start);
  }
  for (size_t i = 0; i < kSignatureText.size(); ++i) setByte(uint16_t(kSignature + i), uint8_t(kSignatureText[i]));
  setByte(kEntry, 0xEB);  // JMP SHORT to the services
  // The displacement counts from the byte after the two-byte jump: 180h - 162h = 1Eh.
  setByte(kEntry + 1, uint8_t(kServices - (kEntry + 2)));
  for (size_t i = 0; i < kDefaultArrow.size(); ++i) setWord(uint16_t(kArrow + 2 * i), kDefaultArrow[i]);
  for (size_t i = 0; i < kSensitivityFactors.size(); ++i) setWord(uint16_t(kFactors + 2 * i), kSensitivityFactors[i]);

  for (int i = 0; i < 4; ++i) {
    setWord(uint16_t(buttonRecord(i) + 2), 0xFFFF);
    setWord(uint16_t(buttonRecord(i) + 4), 0xFFFF);
  }
  set(mickeysPer8X, int16_t(8));
  set(mickeysPer8Y, int16_t(16));
  set(cursorLevel, int8_t(-1));
  set(thresholdSpeed, 128);
  set(thresholdFactor, 256);
  set(thresholdSens, 50);
  set(factorX, 256);
  set(factorY, 256);
  set(sensX, 50);
  set(sensY, 50);
  set(hotX, int16_t(-1));
  set(hotY, int16_t(-1));
  set(sampleRate, 40);

  set(textVramSeg, machine::Memory::kTextSeg);
  set(attrVramSeg, machine::Memory::kAttrSeg);
  set(charAnd, 0xFFFF);
  set(charXor, 0x0000);
  set(attrAnd, 0x0000);
  set(attrXor, 0x00E5);
  set(planeMask, 7);
  // Reads the arrow from this segment, so it must come after the loop that copies the arrow there.
  prepareShape(1, 16, FarPtr{seg, kArrow});
}

void Driver::bindEntries() {
  // The segment is taken from CS at the time of the call, so the callback needs no captured state
  // and works for whichever copy was entered.
  auto entry = [](Machine& m) { Driver(m, m.cpu.regs.cs).int33Entry(); };
  m.cpu.bindAt({seg, kEntry}, entry, "PTRDRV INT 33h entry");
  m.cpu.bindAt({seg, kServices}, entry, "PTRDRV services");
  m.cpu.bindAt({seg, kFarEntry}, [](Machine& m) { Driver(m, m.cpu.regs.cs).farEntry(); },
               "PTRDRV far entry");
}

void Driver::bindHwRoutine(Kind kind) {
  if (kind == Kind::Bus)
    m.cpu.bindAt(hwRoutine(), [](Machine& m) { Driver(m, m.cpu.regs.cs).busInterruptRoutine(); },
                 "PTRDRV bus mouse interrupt");
  else
    m.cpu.bindAt(hwRoutine(), [](Machine& m) { Driver(m, m.cpu.regs.cs).serialInterruptRoutine(); },
                 "PTRDRV serial mouse interrupt");
}

void Driver::unbindAll() {
  // kHwRoutine holds whichever kind was bound, so one list serves both kinds.
  for (uint16_t off : {kEntry, kServices, kFarEntry, kHwRoutine}) m.cpu.unbind({seg, off});
}

}  // namespace tx::driver
