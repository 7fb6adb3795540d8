// DOS names: every name DOS accepts is a plain 8.3 name of the current directory in
// upper case, so nothing that reaches the host's file system can leave a drive's folder.
#include <string>

#include "fuzz/fuzz-target.h"
#include "fuzz/input.h"
#include "machine/dos/dos-names.h"
#include "machine/dos/host-names.h"
#include "machine/dos/dos.h"
#include "msdos/sjis-bytes.h"
#include "platform/formats/dos-name.h"

namespace tx::fuzz {

namespace {

// A name or extension as the directory holds it: bytes DOS allows, no lower-case
// letter outside a two-byte character.
void checkPart(std::string_view part, size_t most, bool wildcards, const std::string& name) {
  require(!part.empty() || most == 3, "name: empty base in \"" + name + "\"");
  require(part.size() <= most, "name: part too long in \"" + name + "\"");
  static constexpr std::string_view kNever = " .\"/\\[]:|<>+=;,";
  for (size_t i = 0; i < part.size(); ++i) {
    const uint8_t c = uint8_t(part[i]);
    if (msdos::isSjisLead(c) && i + 1 < part.size()) {
      ++i;  // a trail byte may be any of 40h..FCh
      continue;
    }
    require(c >= 0x20 && c != 0x7F, "name: control byte in \"" + name + "\"");
    require(kNever.find(char(c)) == std::string_view::npos, "name: separator in \"" + name + "\"");
    require(!(c >= 'a' && c <= 'z'), "name: lower case in \"" + name + "\"");
    require(wildcards || (c != '*' && c != '?'), "name: wildcard in \"" + name + "\"");
  }
}

void checkName(const std::string& name, bool wildcards) {
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    require(rest[0] >= 'A' && rest[0] <= 'Z', "name: drive not an upper-case letter in \"" + name + "\"");
    rest.remove_prefix(2);
  }
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) {
    checkPart(rest, 8, wildcards, name);
    return;
  }
  checkPart(rest.substr(0, dot), 8, wildcards, name);
  const std::string_view ext = rest.substr(dot + 1);
  require(!ext.empty(), "name: dot without an extension in \"" + name + "\"");
  checkPart(ext, 3, wildcards, name);
}

}  // namespace

void runDosName(std::span<const uint8_t> input) {
  const std::string text = asText(input);
  if (const auto name = machine::Dos::normaliseName(text)) {
    checkName(*name, false);
    require(machine::Dos::normaliseName(*name) == name, "name: normalising twice changes \"" + *name + "\"");
  }
  const auto pattern = machine::dosname::parse(text, true);
  if (pattern.ok()) {
    checkName(pattern.parsed.name, true);
    require(pattern.parsed.drive >= -1 && pattern.parsed.drive < 26, "pattern: drive out of range");
    const std::string packed = machine::dosname::pack(pattern.parsed.name);
    require(packed.size() == 11, "pattern: packed form not 11 bytes");
    require(machine::dosname::matches(packed, packed), "pattern: does not match itself");
  }
  if (const auto host = machine::dosname::fromHost(text)) {
    checkName(*host, false);
    // A file made under the name a host file shows as is found under that name again.
    if (const auto made = machine::dosname::hostNameFor(*host))
      require(machine::dosname::fromHost(*made) == host, "host name: \"" + *host + "\" made as a file shows as another name");
  }
  if (const auto name = machine::Dos::normaliseName(text); name && name->find(':') == std::string::npos) {
    if (const auto made = machine::dosname::hostNameFor(*name))
      require(machine::dosname::fromHost(*made) == name, "host name: a new file \"" + *name + "\" shows as another name");
  }
  // The game writes only names it thinks valid; DOS must take every one of them.
  if (game::isValidDosName(text)) {
    require(machine::Dos::normaliseName(text).has_value(), "game: a name the game takes DOS refuses: \"" + text + "\"");
  }
  const std::string base = game::dosBaseName(text);
  require(game::isValidDosName(base), "game: made base name \"" + base + "\" is not valid");
}

std::vector<Bytes> seedsDosName() {
  std::vector<Bytes> out;
  for (const char* s : {"BACKUP.XXX", "a:flower.gr4", "TRAINING.GRT", "..\\..\\etc", "CON", "nul.txt", "*.GR4",
                        "\x83\x65\x83\x58.DAT", "ABCDEFGHI.JKLM", "B:", "GAMEN1.DAT", "backup.$$1"})
    out.push_back(asBytes(s));
  return out;
}

}  // namespace tx::fuzz
