/*
 * Wraps the machine's character conversions, so game code can work in UTF-8 strings.
 */
#include "platform/sjis.h"

#include "machine/charset/charset.h"

namespace tx::platform {

std::string sj(std::string_view utf8) { return machine::utf8ToSjis(utf8); }

std::string toUtf8(std::string_view sjis) { return machine::sjisToUtf8(sjis); }

}  // namespace tx::platform
