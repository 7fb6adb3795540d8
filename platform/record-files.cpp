/*
 * Reads and writes fixed-length records in sequence through the one open record file. Opening sets
 * the record length and starts at record 1; each read or write then seeks to the next record's
 * place and moves on by one only if it succeeds.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/files.h"

namespace tx::platform {

void Platform::OpenRecordFile(std::string_view name, int recordLength) {
  auto& rf = impl_->record;
  if (rf.handle) {
    impl_->fail(err::kFileAlreadyOpen);
    return;
  }
  // The lower bound also keeps RecordCount from dividing by zero.
  if (impl_->outOfRange(recordLength, 1, 32767)) return;
  // Opening never truncates: an existing file keeps its length, a missing one is made.
  auto h = openFile(*impl_, name, FileOpen::ReadWrite);
  if (!h) return;
  rf.handle = h;
  rf.length = recordLength;
  rf.next = 1;
}

namespace {
// Gives true only when the file stands at the next record; a raised error whose trap resumed gives
// false, and the caller returns.
bool seekRecord(Platform::Impl& s) {
  auto& rf = s.record;
  if (!rf.handle) return !s.fail(err::kBadFileName);
  // Records count from 1: with a length of 128, record 3 starts at byte 256.
  auto r = s.m.dos.seek(*rf.handle, int32_t((rf.next - 1) * rf.length), 0);
  if (!r.ok()) return !s.failDos(r.error);
  return true;
}
}  // namespace

void Platform::ReadNextRecord(std::span<uint8_t> record) {
  if (!seekRecord(*impl_)) return;
  auto& rf = impl_->record;
  std::vector<uint8_t> buf(size_t(rf.length), 0);
  auto got = readSome(*impl_, *rf.handle, buf);
  if (!got) return;
  // Past the end of the file a record reads as zeros.
  std::fill(record.begin(), record.end(), 0);
  std::memcpy(record.data(), buf.data(), std::min(record.size(), buf.size()));
  ++rf.next;
}

void Platform::WriteNextRecord(std::span<const uint8_t> record) {
  if (!seekRecord(*impl_)) return;
  auto& rf = impl_->record;
  std::vector<uint8_t> buf(size_t(rf.length), 0);
  // A shorter record is padded with zeros to the file's record length, and a longer one is cut.
  std::memcpy(buf.data(), record.data(), std::min(record.size(), buf.size()));
  if (!writeAll(*impl_, *rf.handle, buf)) return;
  ++rf.next;
}

long Platform::RecordCount() {
  impl_->spend(machine::cost::kFileCall);
  auto& rf = impl_->record;
  if (!rf.handle) {
    impl_->fail(err::kBadFileName);
    return 0;
  }
  // This moves the file position to the end, which reads and writes do not notice because they
  // seek first.
  auto r = m_.dos.seek(*rf.handle, 0, 2);
  if (!r.ok()) {
    impl_->failDos(r.error);
    return 0;
  }
  // A partial last record is not counted: 300 bytes at length 128 give 2.
  return long(r.value / uint32_t(rf.length));
}

void Platform::SetField(std::span<uint8_t> field, std::string_view text) {
  std::fill(field.begin(), field.end(), uint8_t(' '));
  std::memcpy(field.data(), text.data(), std::min(field.size(), text.size()));
}

}  // namespace tx::platform
