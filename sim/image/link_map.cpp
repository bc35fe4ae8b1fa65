// SPDX-License-Identifier: MIT
#include "sim/image/link_map.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

#include "sim/support/whole_file.h"

namespace {

// Turns the text of a linker map into a table from source names to RVAs. ReadFile loads the map
// whole and hands it to Parse, which takes the timestamp and load address from the preamble and
// then reads the public symbols line by line, passing each symbol through SourceNameOf. A name met
// at two different RVAs stays in Rvas but is also entered in Ambiguous, which Find consults first.
// Parse needs the preamble ahead of the symbols, since it subtracts the load address as it goes.
bool IsIdentifier(std::string_view Text) {
  if (Text.empty() || std::isdigit(static_cast<unsigned char>(Text[0]))) return false;
  for (const char Character : Text)
    if (!std::isalnum(static_cast<unsigned char>(Character)) && Character != '_') return false;
  return true;
}

// The whole text must be hexadecimal digits that fit 64 bits. "000003a4" gives 0x3a4, while "0x10"
// is refused because from_chars stops at the x.
std::optional<uint64_t> HexNumber(std::string_view Text) {
  uint64_t Value = 0;
  const auto [End, Failure] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, 16);
  if (Text.empty() || Failure != std::errc() || End != Text.data() + Text.size())
    return std::nullopt;
  return Value;
}

// The text after Label on a line of the map's preamble (" Timestamp is 6b2d04c5 (...)").
std::optional<uint64_t> PreambleNumber(const std::string &Line, std::string_view Label) {
  const size_t At = Line.find(Label);
  if (At == std::string::npos) return std::nullopt;
  std::istringstream Rest(Line.substr(At + Label.size()));
  std::string Number;
  // Extraction skips blanks and stops at the next one, so the "(...)" after the number is left
  // out. A label at the end of a line gives an empty text, which HexNumber refuses.
  Rest >> Number;
  return HexNumber(Number);
}

}  // namespace

std::optional<std::string> SourceNameOf(std::string_view Symbol) {
  if (Symbol.empty()) return std::nullopt;
  if (Symbol[0] != '?') return std::string(Symbol);
  // ?Name@Inner@Outer@@<type>: the name, then its scopes from the innermost out.
  const size_t End = Symbol.find("@@");
  if (End == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> Parts;
  // Drops the leading '?' and everything from "@@" on: "?Name@Inner@Outer@@YAXXZ" leaves
  // "Name@Inner@Outer".
  std::string_view Rest = Symbol.substr(1, End - 1);
  while (true) {
    const size_t At = Rest.find('@');
    Parts.push_back(Rest.substr(0, At));
    // Operators, templates and anonymous namespaces put a '?' or '$' into a part, so this test is
    // what turns them away.
    if (!IsIdentifier(Parts.back())) return std::nullopt;
    if (At == std::string_view::npos) break;
    Rest.remove_prefix(At + 1);
  }
  std::string Name;
  // The parts were collected innermost first, so walking them backwards gives
  // "Outer::Inner::Name".
  for (auto Part = Parts.rbegin(); Part != Parts.rend(); ++Part) {
    if (!Name.empty()) Name += "::";
    Name += *Part;
  }
  return Name;
}

std::optional<LinkMap> LinkMap::Parse(std::string_view Text, std::string &Error) {
  LinkMap Map;
  bool HaveTimestamp = false, HaveBase = false, InPublics = false, SawPublics = false;
  std::istringstream Lines{std::string(Text)};
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (!SawPublics) {
      // A timestamp wider than 32 bits is not taken, which leaves HaveTimestamp false and fails
      // the parse at the end.
      if (const auto Value = PreambleNumber(Line, "Timestamp is "); Value && *Value <= UINT32_MAX) {
        Map.Timestamp = uint32_t(*Value);
        HaveTimestamp = true;
      } else if (const auto Base = PreambleNumber(Line, "Preferred load address is ")) {
        Map.LoadAddress = *Base;
        HaveBase = true;
      } else if (Line.find("Publics by Value") != std::string::npos) {
        SawPublics = InPublics = true;
      }
      continue;
    }
    if (!InPublics) break;
    // " 0001:000003a4       ?ProbeController@@YA... 00000001800013a4     object.obj"
    std::istringstream Fields(Line);
    std::string Place, Symbol, Address;
    if (!(Fields >> Place)) continue;  // blank line
    if (Place == "entry" || Place == "Static") {
      InPublics = false;  // the statics that follow are no public symbols
      continue;
    }
    // A place is four hex digits, a colon and eight more, 13 characters in all. Whatever follows
    // the address on the line is ignored.
    if (!(Fields >> Symbol >> Address) || Place.size() != 13 || Place[4] != ':') {
      Error = "unexpected line among the public symbols: \"" + Line + "\"";
      return std::nullopt;
    }
    const auto Section = HexNumber(Place.substr(0, 4));
    const auto Va = HexNumber(Address);
    if (!Section || !HexNumber(Place.substr(5)) || !Va) {
      Error = "unexpected line among the public symbols: \"" + Line + "\"";
      return std::nullopt;
    }
    // This must come before the range check, because an absolute symbol's value may lie below the
    // load address and would fail the whole map.
    if (*Section == 0) continue;  // an absolute symbol, not a place in the image
    const auto Name = SourceNameOf(Symbol);
    if (!Name) continue;
    // The comparison comes before the subtraction so that the difference cannot wrap. With base
    // 0x180000000, address 0x1800013a4 becomes RVA 0x13a4.
    if (!HaveBase || *Va < Map.LoadAddress || *Va - Map.LoadAddress > UINT32_MAX) {
      Error = "symbol " + Symbol + " at " + Address + " lies below or far above the load address";
      return std::nullopt;
    }
    const auto Rva = uint32_t(*Va - Map.LoadAddress);
    const auto [Entry, Added] = Map.Rvas.emplace(*Name, Rva);
    // emplace keeps the first RVA. The same name at the same RVA again is harmless; only a
    // different one makes it ambiguous.
    if (!Added && Entry->second != Rva) Map.Ambiguous.insert(*Name);
  }
  if (!HaveTimestamp || !HaveBase || !SawPublics) {
    Error = "not a link map: no timestamp, preferred load address or public symbols";
    return std::nullopt;
  }
  return Map;
}

std::optional<LinkMap> LinkMap::ReadFile(const std::string &Path, std::string &Error) {
  // A huge file named like the map is refused before it is read, a device or FIFO before
  // anything waits on it.
  constexpr uint64_t LargestMap = 64 << 20;  // far above the map of any driver image
  const WHOLE_FILE File = ReadWholeFile(Path, LargestMap);
  if (!File) {
    Error = File.Fault == FILE_FAULT::CannotOpen ? "cannot open the link map " + Path
            : File.Fault == FILE_FAULT::TooLarge
                ? "cannot read the link map " + Path + ": it is larger than 64 MiB"
            : File.Fault == FILE_FAULT::NotRegular
                ? "cannot read the link map " + Path + ": " + File.Error.Reason
                : "cannot read the link map " + Path;
    return std::nullopt;
  }
  const std::string_view Text(reinterpret_cast<const char *>(File.Bytes.data()), File.Bytes.size());
  auto Map = Parse(Text, Error);
  if (!Map) Error = "link map " + Path + ": " + Error;
  return Map;
}

std::optional<uint32_t> LinkMap::Find(std::string_view Name) const {
  // Rvas still holds the first RVA of an ambiguous name, so this test has to come before the
  // lookup.
  if (Ambiguous.find(Name) != Ambiguous.end()) return std::nullopt;
  const auto Found = Rvas.find(Name);
  if (Found == Rvas.end()) return std::nullopt;
  return Found->second;
}

std::string LinkMapPathFor(const std::string &ImagePath) {
  const size_t Slash = ImagePath.rfind('/');
  const size_t Dot = ImagePath.rfind('.');
  // A dot counts only within the last path component and not as its first character after a slash:
  // "out/driver.efi" gives "out/driver.map", "a.b/driver" gives "a.b/driver.map" and "out/.driver"
  // gives "out/.driver.map".
  const bool HasExtension =
      Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash + 1);
  return (HasExtension ? ImagePath.substr(0, Dot) : ImagePath) + ".map";
}
