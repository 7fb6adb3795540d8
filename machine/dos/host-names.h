#pragma once
// How the names of a drive's host files and DOS names stand for each other.
#include <optional>
#include <string>
#include <vector>

namespace tx::machine::dosname {

// The upper-case DOS name a host file shows as, if it has one. A name in UTF-8 with
// characters beyond ASCII shows in its Shift-JIS form (日本.gr4 as 日本.GR4) when each
// of them has one; any other name is taken byte for byte, so files named in Shift-JIS
// keep their names. nullopt: not an 8.3 name either way.
std::optional<std::string> fromHost(const std::string& hostName);

// The host name a new file of this DOS name is made under: ASCII as it is, Shift-JIS
// characters in UTF-8 (what the host's own programs show), or the Shift-JIS bytes
// themselves where UTF-8 would not name the same file again. nullopt where neither
// would (a character whose UTF-8 form reads back as another code).
std::optional<std::string> hostNameFor(const std::string& dosName);

// A folder's host files as a drive shows them: each DOS name stands for exactly one
// host file. Several host files with one DOS name (names differing only in case, or one
// name in UTF-8 and one in Shift-JIS) show as one file that is read-only, so that no
// erase, overwrite or rename of it can bring another file out under the same name.
struct HostNaming {
  struct Shown {
    std::string dosName;
    size_t file = 0;        // index into the host names given
    bool shared = false;    // other host files have the same DOS name
  };
  struct Unshown {
    size_t file = 0;
    std::string why;  // for the trace: why the drive does not show it
  };
  std::vector<Shown> shown;  // sorted by DOS name
  std::vector<Unshown> unshown;
};
HostNaming nameHostFiles(const std::vector<std::string>& hostNames);

// A host name as the trace prints it: in double quotes, with control bytes, quotes,
// backslashes and (in a name that is not UTF-8) bytes from 80h written as \xNN.
std::string quotedHostName(const std::string& hostName);

}  // namespace tx::machine::dosname
