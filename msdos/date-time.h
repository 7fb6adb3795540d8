#pragma once
#include <cstdint>

namespace tx::msdos {

// A local date and time as MS-DOS keeps it on a file: two 16-bit words, the date
// (year - 1980) << 9 | month << 5 | day, the time hour << 11 | minute << 5 | second / 2.
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

struct PackedDateTime {
  uint16_t date = 0, time = 0;
  bool operator==(const PackedDateTime&) const = default;
};

// A moment before 1980 is packed as 1980-01-01 00:00:00 and one after 2107 as
// 2107-12-31 23:59:58, the first and last that the words can hold.
PackedDateTime pack(const DateTime& t);
DateTime unpack(PackedDateTime packed);

}  // namespace tx::msdos
