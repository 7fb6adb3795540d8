// Placeholder so the skeleton links; replaced by the real implementation.
#include "machine/machine.h"

namespace tx::machine {
struct Dos::Impl {};
Dos::Dos(Machine& m) : m_(m) {}
Dos::~Dos() = default;
void Dos::install() {}
void Dos::mapDrive(char, const std::filesystem::path&) {}
void Dos::setNoMedium(char) {}
DosResult<uint8_t> Dos::exec(std::string_view, std::string_view) { return {}; }
void registerBuiltinPrograms(Machine&) {}
}  // namespace tx::machine
