// SPDX-License-Identifier: MIT
// The link map lld-link writes beside the image: its preamble, the public symbols by their
// names in the source, and where the map of an image lies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sim/image/link_map.h"

namespace {

// Cut down from a map of the driver image: two overloads of Scale, a scoped name, an extern
// "C" table, compiler symbols, and a static symbol (not public) named like a public one.
constexpr const char *MAP_TEXT = R"( I2cDxe

 Timestamp is 6b2d04c5 (Thu Dec 24 11:40:53 2026)

 Preferred load address is 0000000140000000

 Start         Length     Name                   Class
 0001:00000000 0000700fH .text                   CODE

  Address         Publics by Value              Rva+Base               Lib:Object

 0000:00000000       __ImageBase                0000000140000000     <linker-defined>
 0001:0000021c       ImageEntryPoint            000000014000121c     support_image_entry.cpp.obj
 0001:000003a4       ?ProbeController@@YA_KPEAUI2C_CONTROLLER_INSTANCE@@_K@Z 00000001400013a4     i2c_controller_probe.cpp.obj
 0001:00000500       ?Scale@@YAHH@Z             0000000140001500     a.cpp.obj
 0001:00000520       ?Scale@@YANN@Z             0000000140001520     a.cpp.obj
 0001:00000540       ?Width@Board@Sim@@3HA      0000000140001540     a.cpp.obj
 0001:00000560       ??_C@_05ABCDEFGH@Hello@    0000000140001560     a.cpp.obj
 0002:00001020       NodeRenderingTable         000000014000a020     devicepath_to_text_node_rendering_table.cpp.obj
 0003:00000008       ?BootServicesTable@@3PEAUEFI_BOOT_SERVICES@@EA 000000014000c008     support_globals.cpp.obj

 entry point at         0001:0000021c

 Static symbols

 0002:00000e90       ?Hidden@?A0x1B2254AE@@3QBHB 0000000140009e90     a.cpp.obj
 0002:00000ea0       Hidden2                    0000000140009ea0     a.cpp.obj
)";

TEST(LinkMap, ReadsThePreambleAndThePublicSymbolsByTheirSourceNames) {
  std::string Error;
  const auto Map = LinkMap::Parse(MAP_TEXT, Error);
  ASSERT_TRUE(Map) << Error;
  EXPECT_EQ(Map->TimeDateStamp(), 0x6b2d04c5u);
  EXPECT_EQ(Map->PreferredBase(), 0x140000000u);
  const struct {
    const char *Name;
    std::optional<uint32_t> Rva;
  } Cases[] = {
      {"ImageEntryPoint", 0x121c},   {"ProbeController", 0x13a4},
      {"Sim::Board::Width", 0x1540}, {"NodeRenderingTable", 0xa020},
      {"BootServicesTable", 0xc008}, {"Scale", std::nullopt},  // two overloads: no single answer
      {"__ImageBase", std::nullopt},                           // absolute, not a place in the image
      {"Hidden2", std::nullopt},                               // a static symbol
      {"Width", std::nullopt},
  };
  for (const auto &Case : Cases) EXPECT_EQ(Map->Find(Case.Name), Case.Rva) << Case.Name;
  EXPECT_TRUE(Map->IsAmbiguous("Scale"));
  EXPECT_FALSE(Map->IsAmbiguous("ProbeController"));
  // Scale once; neither the absolute symbol nor the string literal.
  EXPECT_EQ(Map->Symbols().size(), 6u);
}

TEST(LinkMap, TextThatIsNoMapIsRefused) {
  const struct {
    const char *Text;
    const char *Message;
  } Cases[] = {
      {"", "not a link map"},
      {" Timestamp is 6b2d04c5\n Preferred load address is 0000000140000000\n", "not a link map"},
      {" Timestamp is 6b2d04c5\n Preferred load address is 0000000140000000\n Publics by Value\n"
       " 0001:00000010 ImageEntryPoint\n",
       "unexpected line among the public symbols"},
      {" Timestamp is 6b2d04c5\n Preferred load address is 0000000140000000\n Publics by Value\n"
       " 0001:00000010 ImageEntryPoint 0000000100000010 a.obj\n",
       "lies below or far above the load address"},
  };
  for (const auto &Case : Cases) {
    std::string Error;
    EXPECT_FALSE(LinkMap::Parse(Case.Text, Error)) << Case.Text;
    EXPECT_NE(Error.find(Case.Message), std::string::npos) << Error;
  }
}

TEST(LinkMap, AFileThatCannotBeReadIsNamed) {
  std::string Error;
  EXPECT_FALSE(LinkMap::ReadFile("/nonexistent/I2cDxe.map", Error));
  EXPECT_EQ(Error, "cannot open the link map /nonexistent/I2cDxe.map");
  // A folder opens as a file and fails at its first read: no "not a link map".
  const std::string Folder = testing::TempDir();
  EXPECT_FALSE(LinkMap::ReadFile(Folder, Error));
  EXPECT_EQ(Error, "cannot read the link map " + Folder);
  // A file larger than a map can be is refused by its size, before it is read.
  const std::string Large = testing::TempDir() + "large-" + std::to_string(getpid()) + ".map";
  std::ofstream(Large, std::ios::binary) << "x";
  ASSERT_EQ(truncate(Large.c_str(), (64 << 20) + 1), 0);
  EXPECT_FALSE(LinkMap::ReadFile(Large, Error));
  EXPECT_EQ(Error, "cannot read the link map " + Large + ": it is larger than 64 MiB");
  std::remove(Large.c_str());
  // A device named like the map (here through a link), or a FIFO, is not read: nothing waits.
  const std::string Device = testing::TempDir() + "zero-" + std::to_string(getpid()) + ".map";
  ASSERT_EQ(symlink("/dev/zero", Device.c_str()), 0);
  EXPECT_FALSE(LinkMap::ReadFile(Device, Error));
  EXPECT_EQ(Error, "cannot read the link map " + Device + ": not a regular file");
  std::remove(Device.c_str());
  const std::string Fifo = testing::TempDir() + "fifo-" + std::to_string(getpid()) + ".map";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LinkMap::ReadFile(Fifo, Error));
  EXPECT_EQ(Error, "cannot read the link map " + Fifo + ": not a regular file");
  std::remove(Fifo.c_str());
}

TEST(LinkMap, SourceNamesOfSymbols) {
  const struct {
    const char *Symbol;
    std::optional<std::string> Name;
  } Cases[] = {
      {"memcpy", "memcpy"},
      {"?SetMode@@YA_KPEAUI2C_HOST_PROTOCOL@@I@Z", "SetMode"},
      {"?HobList@@3PEAXEA", "HobList"},
      {"?Run@Inner@Outer@@YAXXZ", "Outer::Inner::Run"},
      {"??0Widget@@QEAA@XZ", std::nullopt},          // a constructor
      {"??$Get@H@@YAHXZ", std::nullopt},             // a template instance
      {"?Table@?A0x1B2254AE@@3QBHB", std::nullopt},  // an anonymous namespace
      {"?Truncated", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &Case : Cases) EXPECT_EQ(SourceNameOf(Case.Symbol), Case.Name) << Case.Symbol;
}

TEST(LinkMap, LiesBesideTheImageUnderItsName) {
  EXPECT_EQ(LinkMapPathFor("build/host/image/I2cDxe.efi"), "build/host/image/I2cDxe.map");
  EXPECT_EQ(LinkMapPathFor("/tmp/copy"), "/tmp/copy.map");
  EXPECT_EQ(LinkMapPathFor("/tmp/a.b/copy"), "/tmp/a.b/copy.map");
  EXPECT_EQ(LinkMapPathFor("/tmp/.hidden"), "/tmp/.hidden.map");
}

}  // namespace
