/*
 * Shifts date and time fields into two words and masks them out again, checking only the year.
 */
#include "msdos/date-time.h"

namespace tx::msdos {

PackedDateTime pack(const DateTime& t) {
  if (t.year < 1980) return pack(DateTime{});
  if (t.year > 2107) return pack(DateTime{2107, 12, 31, 23, 59, 58});
  // An odd second is lost: 59 is stored as 29 and unpacks as 58.
  return {uint16_t((t.year - 1980) << 9 | t.month << 5 | t.day),
          uint16_t(t.hour << 11 | t.minute << 5 | t.second / 2)};
}

DateTime unpack(PackedDateTime p) {
  return {1980 + (p.date >> 9), (p.date >> 5) & 15, p.date & 31, p.time >> 11, (p.time >> 5) & 63, (p.time & 31) * 2};
}

}  // namespace tx::msdos
