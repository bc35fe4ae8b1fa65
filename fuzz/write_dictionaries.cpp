// SPDX-License-Identifier: MIT
// Writes the dictionary of the fuzz targets that read device path text: every keyword of the
// node kinds' list, the parameter words the parsers know and the separators, each as UTF-16LE.
//   write_dictionaries FILE...   (the same dictionary into each FILE)
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "devicepath/node_kinds.h"

namespace {

// Words of the parameters (special values, sample numbers and addresses) and separators.
const char16_t *const ParameterWords[] = {
    u"(",
    u")",
    u",",
    u"-",
    u".",
    u"/",
    u":",
    u"\\",
    u"0x",
    u"1",
    u"1.5",
    u"2",
    u"192.168.0.1",
    u"fe80::1",
    u"ffff",
    u"8C8CE578-8A3D-4F1C-9935-896185C32DD3",
    u"CHAP_UNI",
    u"CRC32C",
    u"D",
    u"DEFAULT",
    u"Direct",
    u"Expanded",
    u"External",
    u"GPT",
    u"Hardware",
    u"Internal",
    u"MBR",
    u"Master",
    u"Network",
    u"NoTopology",
    u"None",
    u"PCMCIA",
    u"Primary",
    u"SATA",
    u"Secondary",
    u"Slave",
    u"StatelessAutoConfigure",
    u"Static",
    u"TCP",
    u"UDP",
    u"XonXoff",
};

}  // namespace

int main(int Count, char **Arguments) {
  if (Count < 2) {
    std::fprintf(stderr, "usage: write_dictionaries FILE...\n");
    return 2;
  }
  std::set<std::u16string> Words(std::begin(ParameterWords), std::end(ParameterWords));
  for (const NODE_KEYWORD_DESCRIPTION &Keyword : NodeKeywordDescriptions)
    Words.insert(Keyword.Keyword);
  std::string Text =
      "# UTF-16LE keywords, parameter words and separators of the device path text form.\n";
  unsigned Index = 0;
  for (const std::u16string &Word : Words) {
    char Name[16];
    std::snprintf(Name, sizeof(Name), "w%03u=\"", Index++);
    Text += Name;
    for (char16_t Character : Word) {
      char Bytes[16];
      std::snprintf(Bytes, sizeof(Bytes), "\\x%02X\\x%02X", Character & 0xFF, Character >> 8);
      Text += Bytes;
    }
    Text += "\"\n";
  }
  for (int File = 1; File < Count; File++) {
    std::ofstream Out(Arguments[File], std::ios::binary);
    Out << Text;
    if (!Out.flush()) {
      std::fprintf(stderr, "write_dictionaries: cannot write %s\n", Arguments[File]);
      return 1;
    }
  }
  return 0;
}
