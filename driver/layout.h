#pragma once
#include <cstdint>

#include "machine/machine.h"

// Where PTRDRV keeps everything in its own segment (the PSP's segment; offsets from the
// PSP). The information record, the state regions, the signature before the INT 33h
// entry and the far entry after it are read by other programs and other copies of the
// driver, so their places and sizes never change.
namespace tx::driver::layout {

inline constexpr uint16_t kInfo = 0x0104;        // DriverInfoRecord, 10 bytes
inline constexpr uint16_t kRegionList = 0x0110;  // six StateRegion nodes of 6 bytes
inline constexpr uint16_t kSignature = 0x0138;   // 40 bytes, no terminator
inline constexpr uint16_t kEntry = 0x0160;       // INT 33h: a two-byte short jump
inline constexpr uint16_t kFarEntry = 0x0162;    // far routine for interpreted callers
inline constexpr uint16_t kServices = 0x0180;    // where the entry's jump lands

// The state regions, in list order.
inline constexpr uint16_t kMove = 0x0200;   // movement and handlers, 102 bytes
inline constexpr uint16_t kImage = 0x0266;  // cursor image, 302 bytes (the empty node too)
inline constexpr uint16_t kPos = 0x0394;    // positions, 18 bytes
inline constexpr uint16_t kDraw = 0x03A6;   // drawing, 71 bytes
inline constexpr uint16_t kCopy = 0x03ED;   // copy step, 6 bytes
inline constexpr uint16_t kMoveSize = 102, kImageSize = 302, kPosSize = 18, kDrawSize = 71, kCopySize = 6;
inline constexpr uint16_t kStateSize = 499;

inline constexpr uint16_t kMisc = 0x0400;        // installation and interrupt-side state
inline constexpr uint16_t kBackground = 0x0480;  // 3 planes x 144 bytes
inline constexpr uint16_t kArea = 0x0630;        // 3 planes x 221 bytes
inline constexpr uint16_t kBackgroundBytes = 144, kAreaBytes = 221;
inline constexpr uint16_t kArrow = 0x0900;    // DefaultArrow, 32 words
inline constexpr uint16_t kFactors = 0x0940;  // SensitivityFactors, 21 words
inline constexpr uint16_t kHwRoutine = 0x1800;  // the 384-byte space for the interrupt routine
inline constexpr uint16_t kHwRoutineSpace = 384;
inline constexpr uint16_t kResidentBytes = 0x1980;  // 6528, counted from the PSP

template <class T>
struct Field {
  uint16_t off;
};
using B = Field<uint8_t>;
using SB = Field<int8_t>;
using W = Field<uint16_t>;
using SW = Field<int16_t>;
using F = Field<machine::FarPtr>;

// Movement-and-handler block.
inline constexpr W thresholdPerSample{kMove + 0};
inline constexpr SW mickeysX{kMove + 2}, mickeysY{kMove + 4};
inline constexpr W buttons{kMove + 6};
// ButtonRecord: count, x, y. Left press, left release, right press, right release.
inline constexpr uint16_t kButtonRecords = kMove + 8;
inline constexpr SW trackX{kMove + 32}, trackY{kMove + 34};
inline constexpr SW minX{kMove + 36}, maxX{kMove + 38}, minY{kMove + 40}, maxY{kMove + 42};
inline constexpr SW mickeysPer8X{kMove + 44}, mickeysPer8Y{kMove + 46};
inline constexpr SW exclLeft{kMove + 48}, exclTop{kMove + 50}, exclRight{kMove + 52}, exclBottom{kMove + 54};
inline constexpr W userMask{kMove + 56};
inline constexpr W sampleEvents{kMove + 58};
inline constexpr F userHandler{kMove + 60};
inline constexpr SB cursorLevel{kMove + 64};
inline constexpr W thresholdSpeed{kMove + 65};
inline constexpr W thresholdFactor{kMove + 67};
inline constexpr B thresholdSens{kMove + 0x45};
inline constexpr SW accumX{kMove + 70}, accumY{kMove + 72};
inline constexpr W factorX{kMove + 74}, factorY{kMove + 76};
inline constexpr B sensX{kMove + 0x4E}, sensY{kMove + 0x4F};
inline constexpr B modifiers{kMove + 80};
// AltHandlerSlot: handler (far), mask (word), busy (byte).
inline constexpr uint16_t kAltSlots = kMove + 81, kAltSlotBytes = 7;

// Cursor-image block.
inline constexpr B imageRows{kImage + 0}, rowBytes{kImage + 1};
inline constexpr W imageBytes{kImage + 2};
inline constexpr B maskShift{kImage + 4};
inline constexpr W maxAreaRows{kImage + 5};
inline constexpr uint16_t kScreenMask = kImage + 8, kCursorMask = kImage + 152;  // 144 bytes each

// Position block.
inline constexpr SW remX{kPos + 0}, remY{kPos + 2}, posX{kPos + 4}, posY{kPos + 6};
inline constexpr SW hotX{kPos + 8}, hotY{kPos + 10}, drawnX{kPos + 12}, drawnY{kPos + 14};
inline constexpr B drawBusy{kPos + 16}, handlerBusy{kPos + 17};

// Drawing block.
inline constexpr B cursorMode{kDraw + 0};  // 0 graphics, FFh text
inline constexpr B textCursorKind{kDraw + 1};  // 0 software, 1 hardware
inline constexpr W charAnd{kDraw + 2}, charXor{kDraw + 4}, attrAnd{kDraw + 6}, attrXor{kDraw + 8};
inline constexpr W textVramSeg{kDraw + 10}, attrVramSeg{kDraw + 12};
inline constexpr B planeMask{kDraw + 14};
inline constexpr SW cursorLeft{kDraw + 15}, cursorTop{kDraw + 17};

// Copy-step block: the screen geometry.
inline constexpr SW screenWidth{kCopy + 0}, screenHeight{kCopy + 2}, lineBytes{kCopy + 4};

// Not saved with the state: installation, the interrupt side and what is on the screen.
inline constexpr W resetStatus{kMisc + 0};
inline constexpr B hwVector{kMisc + 2};
inline constexpr F prevInt33{kMisc + 3};
inline constexpr F prevHwHandler{kMisc + 7};
inline constexpr B disabled{kMisc + 11};
inline constexpr W sampleRate{kMisc + 12};
inline constexpr B mouseKind{kMisc + 14};
inline constexpr W picMaskPort{kMisc + 15};
inline constexpr B picMaskAnd{kMisc + 17};
inline constexpr B busDivider{kMisc + 18};
inline constexpr B pktIndex{kMisc + 19};
inline constexpr W pktButtons{kMisc + 20}, pktEvents{kMisc + 22};
inline constexpr B pktX{kMisc + 24}, pktYHigh{kMisc + 25};
inline constexpr B cursorDrawn{kMisc + 26};
inline constexpr SW drawnLeft{kMisc + 27}, drawnTop{kMisc + 29};
inline constexpr uint16_t kSavedText = kMisc + 31;  // 2 x (character word, attribute word)
inline constexpr SW otherHalf{kMisc + 39};
inline constexpr SW areaLeft{kMisc + 41}, areaTop{kMisc + 43}, areaRows{kMisc + 45};
inline constexpr W areaOffset{kMisc + 47};
// Interrupt routines running now. A program that ends inside its handler unwinds them,
// so this falls back to 0 while the guards they raised stay up until the next reset.
inline constexpr B routinesRunning{kMisc + 49};

}  // namespace tx::driver::layout
