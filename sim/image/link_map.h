// SPDX-License-Identifier: MIT
// The linker map lld-link writes beside the driver image (/map): the link's timestamp and
// preferred load address, and every public symbol of the image with its RVA. The runner and the
// tests find the image's globals, functions and tables here by their names in the source, so
// the shipped image needs no exports.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class LinkMap {
 public:
  // Nullopt with Error when the text is not a link map.
  static std::optional<LinkMap> Parse(std::string_view Text, std::string &Error);
  static std::optional<LinkMap> ReadFile(const std::string &Path, std::string &Error);

  uint32_t TimeDateStamp() const { return Timestamp; }
  uint64_t PreferredBase() const { return LoadAddress; }
  // The RVA of the public symbol named Name in the source ("ProbeController", "Scope::Name",
  // an extern "C" name as it is), or nullopt when the map names none or several (overloads).
  std::optional<uint32_t> Find(std::string_view Name) const;
  bool IsAmbiguous(std::string_view Name) const { return Ambiguous.find(Name) != Ambiguous.end(); }
  const std::map<std::string, uint32_t, std::less<>> &Symbols() const { return Rvas; }

 private:
  uint32_t Timestamp = 0;
  uint64_t LoadAddress = 0;
  std::map<std::string, uint32_t, std::less<>> Rvas;
  std::set<std::string, std::less<>> Ambiguous;
};

// The name a public symbol has in the source: an undecorated name as it is, a Microsoft C++
// name of a function or variable ("?Name@Scope@@type") as "Scope::Name"; nullopt for the
// compiler's own symbols (operators, templates, string literals, anonymous namespaces).
std::optional<std::string> SourceNameOf(std::string_view Symbol);

// Where the build writes the map of an image: the image's path with ".map" for its extension.
std::string LinkMapPathFor(const std::string &ImagePath);
