/*
 * Keeps one sequential text file at a time in the shared textFile record: its handle, direction,
 * contents and read position. Opening for input loads the whole file into memory, and the item
 * reads and AtEnd then work on that buffer and move only the position. Output is not buffered
 * here; each write goes straight to the handle. The calls check the record first and report errors
 * through fail.
 */
#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/files.h"
#include "platform/formats/text-items.h"

namespace tx::platform {

namespace {
// Like textFileFor, it answers with the negated result of fail, and callers stop on false.
bool textFileFree(Platform::Impl& s) {
  if (s.textFile.handle) return !s.fail(err::kFileAlreadyOpen);
  return true;
}
// The open text file in the wanted direction, or the error "Bad file mode".
bool textFileFor(Platform::Impl& s, bool output) {
  if (!s.textFile.handle) return !s.fail(err::kBadFileName);
  if (s.textFile.output != output) return !s.fail(err::kBadFileMode);
  return true;
}
}  // namespace

// The shared record is filled only after the last read has succeeded, and each failure after the
// open closes the handle, so a failed open leaves no file registered.
void Platform::OpenTextIn(std::string_view name) {
  if (!textFileFree(*impl_)) return;
  auto h = openFile(*impl_, name, FileOpen::Read);
  if (!h) return;
  // The file is measured before a byte is read: one larger than the runtime holds is
  // refused at once, never read in.
  auto size = m_.dos.seek(*h, 0, 2);
  if (size.ok() && size.value > kTextFileLimit) {
    impl_->closeHandle(*h);
    impl_->fail(err::kBadFileMode);
    return;
  }
  // Measuring left the position at the end, so the file must be rewound before reading. A failed
  // measurement reports its own DOS error, a failed rewind a read fault.
  if (!size.ok() || !m_.dos.seek(*h, 0, 0).ok()) {
    impl_->closeHandle(*h);
    impl_->failDos(size.ok() ? machine::DosError::ReadFault : size.error);
    return;
  }
  std::string data;
  uint8_t chunk[4096];
  for (;;) {
    auto got = readSome(*impl_, *h, chunk);
    if (!got) {
      impl_->closeHandle(*h);
      return;
    }
    data.append(reinterpret_cast<const char*>(chunk), *got);
    // A short chunk marks the end: 5000 bytes come as 4096 and 904. A file of exactly 4096 bytes
    // needs a second read that yields 0.
    if (*got < sizeof chunk) break;
    if (data.size() > kTextFileLimit) {  // grown since it was measured
      impl_->closeHandle(*h);
      impl_->fail(err::kBadFileMode);
      return;
    }
  }
  auto& tf = impl_->textFile;
  tf.handle = h;
  tf.output = false;
  tf.data = std::move(data);
  tf.pos = 0;
}

void Platform::OpenTextOut(std::string_view name) {
  if (!textFileFree(*impl_)) return;
  auto h = openFile(*impl_, name, FileOpen::Create);
  if (!h) return;
  auto& tf = impl_->textFile;
  tf.handle = h;
  tf.output = true;
  tf.data.clear();
  tf.pos = 0;
}

namespace {
// Bytes go out exactly as given, so callers must write commas, quotes and line ends themselves.
void writeBytes(Platform::Impl& s, std::string_view bytes) {
  if (!textFileFor(s, true)) return;
  writeAll(s, *s.textFile.handle, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
}  // namespace

void Platform::WriteText(std::string_view text) { writeBytes(*impl_, text); }
void Platform::WriteNumber(int32_t value) { writeBytes(*impl_, game::numberItemText(value)); }
void Platform::WriteLineEnd() { writeBytes(*impl_, "\r\n"); }

Bytes Platform::ReadTextItem() {
  impl_->spend(machine::cost::kStatement);
  if (!textFileFor(*impl_, false)) return {};
  auto& tf = impl_->textFile;
  game::ItemReader in(tf.data, tf.pos);
  auto item = in.textItem();
  // The position is stored before the result is looked at, so it follows the reader even when no
  // item was found.
  tf.pos = in.pos();
  if (!item) {
    impl_->fail(err::kInputPastEnd);
    return {};
  }
  return std::move(*item);
}

int32_t Platform::ReadNumberItem() {
  impl_->spend(machine::cost::kStatement);
  if (!textFileFor(*impl_, false)) return 0;
  auto& tf = impl_->textFile;
  game::ItemReader in(tf.data, tf.pos);
  const game::NumberItem item = in.numberItem();
  tf.pos = in.pos();
  switch (item.status) {
    case game::NumberItem::kOk: return item.value;
    case game::NumberItem::kEnd: impl_->fail(err::kInputPastEnd); return 0;
    case game::NumberItem::kNotNumber: impl_->fail(err::kTypeMismatch); return 0;
    case game::NumberItem::kOverflow: impl_->fail(err::kOverflow); return 0;
  }
  return 0;
}

bool Platform::AtEnd() {
  impl_->spend(machine::cost::kStatement);
  // With no file open for input the answer is true, which lets a loop that reads until the end
  // stop.
  if (!textFileFor(*impl_, false)) return true;
  return impl_->textFile.pos >= impl_->textFile.data.size();
}

}  // namespace tx::platform
