// SPDX-License-Identifier: MIT
// devpath changing boot entries in a folder of efivarfs files: create (from texts or from a
// disk's partition table), delete, order, next, timeout, activate and deactivate each change
// exactly the variables they name, --dry-run changes nothing, nothing is replaced without
// --force, no order is left naming a missing entry, and the immutable flag efivarfs sets is
// cleared for a change and set again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/common/program_run.h"
#include "tests/common/test_files.h"
#include "tools/devpath/partition_table.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char GlobalGuid[] = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";
// The partitions' unique GUIDs, given to sfdisk so the texts below are fixed.
const char EspGuid[] = "C09EF762-C1B6-6147-9975-FD463D471723";

PROGRAM_RUN Devpath(const std::string &Arguments) { return RunProgram("tools/devpath", Arguments); }

bool HaveSfdisk() {
  return RunShellCommand("command -v sfdisk || test -x /usr/sbin/sfdisk").ExitCode == 0;
}

// Writes a disk image with a partition table sfdisk builds from Script.
bool MakeDisk(const fs::path &Image, unsigned MiB, const std::string &Script) {
  std::ofstream(Image, std::ios::binary).close();
  fs::resize_file(Image, uint64_t(MiB) << 20);
  const PROGRAM_RUN Run =
      RunShellCommand("printf '" + Script + "' | PATH=$PATH:/usr/sbin sfdisk -q " + Image.string());
  return Run.ExitCode == 0;
}

// The immutable flag of a file: set or cleared; false when the file system or the privilege
// does not allow it.
bool SetImmutable(const fs::path &Path, bool Immutable) {
  const int Descriptor = open(Path.c_str(), O_RDONLY);
  if (Descriptor < 0) return false;
  int Flags = 0;
  bool Done = ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0;
  Flags = Immutable ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
  Done = Done && ioctl(Descriptor, FS_IOC_SETFLAGS, &Flags) == 0;
  close(Descriptor);
  return Done;
}

bool IsImmutable(const fs::path &Path) {
  const int Descriptor = open(Path.c_str(), O_RDONLY);
  int Flags = 0;
  const bool Read = Descriptor >= 0 && ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0;
  if (Descriptor >= 0) close(Descriptor);
  return Read && (Flags & FS_IMMUTABLE_FL) != 0;
}

class BootWriting : public testing::Test {
 protected:
  void SetUp() override {
    Root = fs::path(testing::TempDir()) /
           ("boot_writing_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root / "vars");
    Dir = (Root / "vars").string();
  }
  void TearDown() override {
    for (const auto &Entry : fs::recursive_directory_iterator(Root))
      SetImmutable(Entry.path(), false);
    SetImmutable(Root / "vars", false);
    fs::remove_all(Root);
  }

  fs::path Variable(const std::string &Name) const { return fs::path(Dir) / (Name + GlobalGuid); }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> Files;
    for (const auto &Entry : fs::directory_iterator(Dir))
      Files[Entry.path().filename().string()] = ReadTestText(Entry.path().string());
    return Files;
  }

  // The names of the variables that differ between two snapshots.
  static std::vector<std::string> Changed(const std::map<std::string, std::string> &Before,
                                          const std::map<std::string, std::string> &After) {
    std::map<std::string, bool> Names;
    for (const auto &[File, Bytes] : Before)
      if (!After.count(File) || After.at(File) != Bytes) Names[File] = true;
    for (const auto &[File, Bytes] : After)
      if (!Before.count(File)) Names[File] = true;
    std::vector<std::string> Result;
    for (const auto &[File, Unused] : Names) Result.push_back(File.substr(0, File.find('-')));
    return Result;
  }

  // Runs a command that must succeed, and checks it changed exactly Expected (sorted).
  PROGRAM_RUN Change(const std::string &Arguments, const std::vector<std::string> &Expected) {
    const auto Before = Snapshot();
    // --dry-run first: it tells and changes nothing.
    const PROGRAM_RUN Dry = Devpath(Arguments + " --dry-run --dir " + Dir);
    EXPECT_EQ(Dry.ExitCode, 0) << Arguments << ": " << Dry.Err;
    EXPECT_EQ(Snapshot(), Before) << Arguments << " --dry-run changed the folder";
    for (const std::string &Name : Expected)
      EXPECT_NE(Dry.Out.find(Name + GlobalGuid), std::string::npos) << Arguments << "\n" << Dry.Out;
    const PROGRAM_RUN Run = Devpath(Arguments + " --dir " + Dir);
    EXPECT_EQ(Run.ExitCode, 0) << Arguments << ": " << Run.Err;
    EXPECT_EQ(Changed(Before, Snapshot()), Expected) << Arguments;
    return Run;
  }

  std::string Listing() const { return Devpath("boot " + Dir).Out; }

  fs::path Root;
  std::string Dir;
};

TEST_F(BootWriting, EachCommandChangesExactlyTheVariablesItNames) {
  if (!HaveSfdisk())
    GTEST_SKIP() << "sfdisk (Debian fdisk) is not installed to build the disk image";
  const fs::path Disk = Root / "disk.img";
  ASSERT_TRUE(
      MakeDisk(Disk, 64,
               "label: gpt\\nstart=2048, size=65536, type=C12A7328-F81F-11D2-BA4B-00A0C93EC93B, "
               "uuid="s +
                   EspGuid + "\\nstart=67584, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\\n"));
  const std::string Hd = "HD(1,GPT,"s + EspGuid + ",0x800,0x10000)/\\EFI\\debian\\shimx64.efi";

  PROGRAM_RUN Run = Change("create --description Debian --disk " + Disk.string() +
                               " --part 1 --loader '\\EFI\\debian\\shimx64.efi'",
                           {"Boot0000", "BootOrder"});
  EXPECT_EQ(Run.Out, "Boot0000\n");
  Run = Change(
      "create --description Network --path 'PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)'",
      {"Boot0001", "BootOrder"});
  EXPECT_EQ(Run.Out, "Boot0001\n");
  Change("create --description Spare --number 0x7 --no-order --path 'PciRoot(0x0)'", {"Boot0007"});
  EXPECT_EQ(Listing(),
            "BootOrder: 0001,0000\n"
            "Boot0001* Network\tPciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)\n"
            "Boot0000* Debian\t" +
                Hd +
                "\n"
                "Boot0007* Spare\tPciRoot(0x0)\n");

  Change("order 0,1,7", {"BootOrder"});
  Change("next 1", {"BootNext"});
  Change("timeout 3", {"Timeout"});
  Change("deactivate 7", {"Boot0007"});
  EXPECT_EQ(Listing(),
            "Timeout: 3 seconds\n"
            "BootNext: 0001\n"
            "BootOrder: 0000,0001,0007\n"
            "Boot0000* Debian\t" +
                Hd +
                "\n"
                "Boot0001* Network\tPciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)\t(BootNext)\n"
                "Boot0007  Spare\tPciRoot(0x0)\n");

  // delete takes the entry out of the order, and BootNext with it when it named the entry.
  Change("delete 1", {"Boot0001", "BootNext", "BootOrder"});
  Change("activate Boot0007", {"Boot0007"});
  Change("next --clear", {});
  Change("timeout 65535", {"Timeout"});
  EXPECT_EQ(Listing(),
            "Timeout: wait indefinitely\n"
            "BootOrder: 0000,0007\n"
            "Boot0000* Debian\t" +
                Hd +
                "\n"
                "Boot0007* Spare\tPciRoot(0x0)\n");
  // The last entry of an order gone, the order goes too (a variable holds at least one byte).
  Change("delete 0", {"Boot0000", "BootOrder"});
  Change("delete 7", {"Boot0007", "BootOrder"});
  EXPECT_EQ(Snapshot().count("Timeout"s + GlobalGuid), 1u);
  // The other kinds have their own order.
  Change("create --kind driver --description D --path 'PciRoot(0x0)'",
         {"Driver0000", "DriverOrder"});
}

TEST_F(BootWriting, WhatWouldBreakTheStoreIsRefusedAndChangesNothing) {
  ASSERT_EQ(Devpath("create --dir " + Dir + " --description A --path 'PciRoot(0x0)'").ExitCode, 0);
  const auto Before = Snapshot();
  struct CASE {
    const char *Arguments;
    int ExitCode;
    const char *Why;
  };
  const CASE Cases[] = {
      {"create --number 0 --description B --path 'PciRoot(0x1)'", 1,
       "Boot0000 exists; give --force to replace it"},
      {"order 0,3", 1, "there is no Boot0003"},
      {"order 0,0", 1, "0000 is given twice"},
      {"order 0,x", 1, "'x' is not an entry number"},
      {"next 5", 1, "there is no Boot0005"},
      {"delete 12345", 1, "'12345' is not an entry number"},
      {"activate 9", 1, "there is no Boot0009"},
      {"timeout 65536", 1, "'65536' is not a timeout"},
      {"timeout -1", 1, "'-1' is not a timeout"},
      {"create --description B --path 'Bogus(1)'", 1, "--path 1: node 0"},
      // An entry is written for the device named, or not at all.
      {"create --description B --path 'Pci(0x100,0x0)'", 1, "number larger than its field holds"},
      {"create --description B --path 'IPv4(999.1.1.1)'", 1, "--path 1: node 0"},
      {"create --description B", 2, "either with --path or with --disk"},
      {"create --description B --disk d.img --path 'PciRoot(0x0)'", 2, "either with --path"},
      {"create --description B --disk d.img --loader x", 2, "go together"},
      {"next", 2, "either NUMBER or --clear"},
      {"create --description B --disk /nonexistent --part 1 --loader x", 1, "/nonexistent: "},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const PROGRAM_RUN Run = Devpath(std::string(Case.Arguments) + " --dir " + Dir);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode);
    EXPECT_NE(Run.Err.find(Case.Why), std::string::npos) << Run.Err;
    EXPECT_EQ(Snapshot(), Before);
  }
  // With --force the entry is replaced, and keeps its one place in the order.
  ASSERT_EQ(
      Devpath("create --force --number 0 --dir " + Dir + " --description B --path 'PciRoot(0x1)'")
          .ExitCode,
      0);
  EXPECT_EQ(Listing(), "BootOrder: 0000\nBoot0000* B\tPciRoot(0x1)\n");
  // An order variable that does not hold UINT16s is not overwritten unseen.
  std::ofstream(Variable("BootOrder"), std::ios::binary) << "\x07\x00\x00\x00\x01"s;
  const PROGRAM_RUN Broken =
      Devpath("create --dir " + Dir + " --description C --path 'PciRoot(0x2)'");
  EXPECT_EQ(Broken.ExitCode, 1);
  EXPECT_NE(Broken.Err.find("BootOrder holds 1 bytes, not UINT16s"), std::string::npos)
      << Broken.Err;
}

TEST_F(BootWriting, TheImmutableFlagIsClearedForAChangeAndSetAgain) {
  ASSERT_EQ(Devpath("create --dir " + Dir + " --description A --path 'PciRoot(0x0)'").ExitCode, 0);
  if (!SetImmutable(Variable("Boot0000"), true)) {
    GTEST_SKIP() << "this file system or user cannot set the immutable flag (it needs "
                    "CAP_LINUX_IMMUTABLE); the other tests check the writes without it";
  }
  ASSERT_TRUE(SetImmutable(Variable("BootOrder"), true));
  EXPECT_EQ(Devpath("deactivate 0 --dir " + Dir).ExitCode, 0);
  EXPECT_TRUE(IsImmutable(Variable("Boot0000")));
  EXPECT_EQ(Listing(), "BootOrder: 0000\nBoot0000  A\tPciRoot(0x0)\n");
  const PROGRAM_RUN Run = Devpath("create --dir " + Dir + " --description B --path 'PciRoot(0x1)'");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_TRUE(IsImmutable(Variable("BootOrder")));
  EXPECT_EQ(Devpath("delete 0 --dir " + Dir).ExitCode, 0);
  EXPECT_FALSE(fs::exists(Variable("Boot0000")));
  EXPECT_EQ(Listing(), "BootOrder: 0001\nBoot0001* B\tPciRoot(0x1)\n");

  // A write that cannot be made keeps the old variable whole, and says why.
  const std::string Before = ReadTestText(Variable("BootOrder").string());
  ASSERT_TRUE(SetImmutable(Dir, true));  // no temporary file can be made beside it
  const PROGRAM_RUN Failed = Devpath("order 1 --dir " + Dir);
  SetImmutable(Dir, false);
  EXPECT_EQ(Failed.ExitCode, 1);
  EXPECT_NE(Failed.Err.find("cannot write " + Variable("BootOrder").string() + ": cannot create"),
            std::string::npos)
      << Failed.Err;
  EXPECT_EQ(ReadTestText(Variable("BootOrder").string()), Before);
  EXPECT_TRUE(IsImmutable(Variable("BootOrder")));
}

TEST(PartitionTable, GptAndMbrGiveTheirHdNodeAndDamageIsRefused) {
  if (!HaveSfdisk())
    GTEST_SKIP() << "sfdisk (Debian fdisk) is not installed to build the disk images";
  const fs::path Folder = fs::path(testing::TempDir()) / ("partition_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  const fs::path Gpt = Folder / "gpt.img", Mbr = Folder / "mbr.img";
  ASSERT_TRUE(MakeDisk(
      Gpt, 8,
      "label: gpt\\nstart=2048, size=4096, uuid="s + EspGuid + "\\nstart=6144, size=2048\\n"));
  ASSERT_TRUE(
      MakeDisk(Mbr, 8, "label: dos\\nlabel-id: 0x12345678\\nstart=2048, size=8192, type=ef\\n"));
  std::string Error;
  auto Partition = ReadDiskPartition(Gpt.string(), 1, &Error);
  ASSERT_TRUE(Partition) << Error;
  EXPECT_EQ(HardDriveNodeText(*Partition), "HD(1,GPT,"s + EspGuid + ",0x800,0x1000)");
  Partition = ReadDiskPartition(Mbr.string(), 1, &Error);
  ASSERT_TRUE(Partition) << Error;
  EXPECT_EQ(HardDriveNodeText(*Partition), "HD(1,MBR,0x12345678,0x800,0x2000)");

  struct CASE {
    const char *What;
    const fs::path *Disk;
    uint64_t Offset;  // a byte changed here; ~0: none
    unsigned Number;
    const char *Why;
  };
  const uint64_t LastBlock = (8u << 20) - 512;
  const CASE Cases[] = {
      {"no such partition", &Gpt, ~0ull, 3, "partition 3 is not in use"},
      {"past the entries", &Gpt, ~0ull, 129, "there is no partition 129"},
      {"MBR beyond four", &Mbr, ~0ull, 5, "an MBR holds partitions 1 to 4"},
      {"MBR slot unused", &Mbr, ~0ull, 2, "partition 2 is not in use"},
      {"primary header", &Gpt, 512 + 40, 1, "GPT header at LBA 1 fails its CRC check"},
      {"primary entries", &Gpt, 1024 + 40, 1, "entries at LBA 2 fail their CRC check"},
      {"backup header", &Gpt, LastBlock + 40, 1, "backup GPT header: GPT header at LBA 16383"},
      {"MBR signature", &Mbr, 510, 1, "no partition table"},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.What);
    const fs::path Copy = Folder / "copy.img";
    fs::copy_file(*Case.Disk, Copy, fs::copy_options::overwrite_existing);
    if (Case.Offset != ~0ull) {
      std::fstream File(Copy, std::ios::in | std::ios::out | std::ios::binary);
      File.seekg(std::streamoff(Case.Offset));
      const char Byte = char(File.get() ^ 0x5A);
      File.seekp(std::streamoff(Case.Offset));
      File.put(Byte);
    }
    EXPECT_FALSE(ReadDiskPartition(Copy.string(), Case.Number, &Error));
    EXPECT_NE(Error.find(Case.Why), std::string::npos) << Error;
  }
  // A FIFO named as the disk is refused without waiting for a writer.
  const fs::path Fifo = Folder / "fifo";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadDiskPartition(Fifo.string(), 1, &Error));
  EXPECT_NE(Error.find("not a disk image or block device"), std::string::npos) << Error;
  fs::remove_all(Folder);
}

TEST(PartitionTable, Crc32IsIeee8023) {
  const std::string Check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t *>(Check.data()), Check.size()), 0xCBF43926u);
}

TEST(DevpathJson, EveryDocumentStartsWithItsFormatVersion) {
  const fs::path Folder = fs::path(testing::TempDir()) / ("json_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  const std::string Option = (Folder / "Boot0000").string();
  ASSERT_EQ(
      Devpath("make-load-option --description A --path 'PciRoot(0x0)' --out " + Option).ExitCode,
      0);
  // A variable that does not decode is a document too, with its error.
  const std::string Garbage = (Folder / "garbage").string();
  std::ofstream(Garbage, std::ios::binary) << "\x01\x02\x03";
  for (const std::string Arguments :
       {"nodes --json 7fff0400"s, "load-option --json " + Option, "boot --json " + Folder.string(),
        "load-option --json " + Garbage}) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN Run = Devpath(Arguments);
    const nlohmann::ordered_json Document = nlohmann::ordered_json::parse(Run.Out);
    ASSERT_TRUE(Document.is_object());
    EXPECT_EQ(Document.begin().key(), "format_version");
    EXPECT_EQ(Document["format_version"], 1);
  }
  fs::remove_all(Folder);
}

TEST(DevpathBinaryOutput, ATerminalGetsNoBinaryUnlessAskedFor) {
  if (RunShellCommand("command -v script").ExitCode != 0)
    GTEST_SKIP() << "script (util-linux) is not installed to give the tool a terminal";
  const std::string Tool = std::string(I2CDXE_BINARY_DIR) + "/tools/devpath";
  const std::string Make = Tool + " make-load-option --description A --path 'PciRoot(0x0)'";
  // script gives the command a terminal for its standard output.
  const PROGRAM_RUN Refused = RunShellCommand("script -qec \"" + Make + "\" /dev/null");
  EXPECT_EQ(Refused.ExitCode, 1);
  EXPECT_NE(Refused.Out.find("standard output is a terminal"), std::string::npos) << Refused.Out;
  const PROGRAM_RUN Asked = RunShellCommand("script -qec \"" + Make + " --out -\" /dev/null");
  EXPECT_EQ(Asked.ExitCode, 0);
  EXPECT_EQ(Asked.Out.find("standard output is a terminal"), std::string::npos);
  // Into a pipe or a file the bytes go as before.
  EXPECT_EQ(RunShellCommand(Make + " | wc -c").Out, "26\n");
}

}  // namespace
