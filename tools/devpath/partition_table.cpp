// SPDX-License-Identifier: MIT
#include "tools/devpath/partition_table.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Finds one partition of a disk and formats it as an HD node. ReadDiskPartition opens the disk,
// checks the MBR signature, and either hands over to GptPartition when an entry has type 0xEE or
// reads the MBR entry itself. The GPT route accepts a partition only after the primary header, its
// entry array, the backup header and the backup's array have passed their checks, in that order.
// Disk keeps its first failure as text in Problem, and the callers turn it into their own message.
constexpr uint64_t LogicalBlock = 512;            // disk images; a block device tells its own
constexpr uint32_t LargestEntryArray = 1u << 20;  // 1 MiB: 8,192 entries of 128 bytes

// Builds the value from single bytes, so neither host byte order nor alignment matters: 00 08 00
// 00 gives 0x800. The top byte is widened to unsigned first, because shifting it as an int could
// reach the sign bit.
uint32_t Le32(const uint8_t *At) {
  return At[0] | At[1] << 8 | At[2] << 16 | uint32_t(At[3]) << 24;
}
uint64_t Le64(const uint8_t *At) { return Le32(At) | uint64_t(Le32(At + 4)) << 32; }

// A disk opened for reading, with its size and logical block size.
class Disk {
 public:
  // Does not throw on failure: the reason is left in Problem, which must be checked before the
  // disk is used.
  explicit Disk(const std::string &Path) : Path(Path) {
    // O_NONBLOCK: a FIFO named as the disk must not hold the open.
    Descriptor = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Descriptor < 0) {
      Problem = std::strerror(errno);
      return;
    }
    struct stat Status;
    if (fstat(Descriptor, &Status) != 0) {
      Problem = std::strerror(errno);
    } else if (S_ISREG(Status.st_mode)) {
      Size = uint64_t(Status.st_size);
    } else if (S_ISBLK(Status.st_mode)) {
      int Block = 0;
      // fstat gives no usable size for a block device, so the kernel is asked for the size in
      // bytes and for the logical block size.
      if (ioctl(Descriptor, BLKGETSIZE64, &Size) != 0 || ioctl(Descriptor, BLKSSZGET, &Block) != 0)
        Problem = std::strerror(errno);
      // BlockSize is a divisor later on, so it must not become zero even when the query fails.
      BlockSize = Block > 0 ? uint64_t(Block) : LogicalBlock;
    } else {
      Problem = "not a disk image or block device";
    }
  }
  ~Disk() {
    if (Descriptor >= 0) close(Descriptor);
  }
  // A copy would close the same descriptor a second time.
  Disk(const Disk &) = delete;
  Disk &operator=(const Disk &) = delete;

  // Count bytes at Offset, all of them or false with Problem set.
  bool Read(uint64_t Offset, size_t Count, std::vector<uint8_t> &Bytes) {
    // Comparing with Size - Offset avoids a sum that could wrap. With Size 1000, Offset 512 and
    // Count 512, only 488 bytes remain and the read is refused.
    if (Offset > Size || Count > Size - Offset) {
      Problem = "the disk ends before byte " + std::to_string(Offset + Count);
      return false;
    }
    Bytes.assign(Count, 0);
    size_t Done = 0;
    // pread may deliver fewer bytes than asked or be interrupted by a signal, so it is repeated
    // from where it stopped. A result of 0 means the end came before the size found at opening.
    while (Done < Count) {
      const ssize_t Got =
          pread(Descriptor, Bytes.data() + Done, Count - Done, off_t(Offset + Done));
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) {
        Problem = Got < 0 ? std::strerror(errno) : "the disk ended early";
        return false;
      }
      Done += size_t(Got);
    }
    return true;
  }

  const std::string Path;
  int Descriptor = -1;
  uint64_t Size = 0;
  uint64_t BlockSize = LogicalBlock;
  std::string Problem;
};

struct GPT_HEADER {
  uint64_t MyLba, AlternateLba, FirstUsable, LastUsable, EntriesLba;
  uint32_t EntryCount, EntrySize, EntriesCrc;
  std::array<uint8_t, 16> DiskGuid;
};

// The GPT header at Lba, checked: signature, size, its own CRC, where it says it is.
std::optional<GPT_HEADER> ReadGptHeader(Disk &Disk, uint64_t Lba, std::string &Why) {
  std::vector<uint8_t> Block;
  if (!Disk.Read(Lba * Disk.BlockSize, size_t(Disk.BlockSize), Block)) {
    Why = Disk.Problem;
    return std::nullopt;
  }
  if (std::memcmp(Block.data(), "EFI PART", 8) != 0) {
    Why = "no GPT header signature at LBA " + std::to_string(Lba);
    return std::nullopt;
  }
  const uint32_t HeaderSize = Le32(&Block[12]);
  // The fields read below end at byte 92, and the CRC runs over HeaderSize bytes, which must lie
  // within the one block that was read.
  if (HeaderSize < 92 || HeaderSize > Block.size()) {
    Why = "GPT header at LBA " + std::to_string(Lba) + " gives a size of " +
          std::to_string(HeaderSize) + " bytes";
    return std::nullopt;
  }
  const uint32_t Stored = Le32(&Block[16]);
  // The header's CRC is computed with its own field as zero, so the stored value is saved before
  // it is cleared.
  std::memset(&Block[16], 0, 4);
  if (Crc32(Block.data(), HeaderSize) != Stored) {
    Why = "GPT header at LBA " + std::to_string(Lba) + " fails its CRC check";
    return std::nullopt;
  }
  GPT_HEADER Header{Le64(&Block[24]), Le64(&Block[32]), Le64(&Block[40]),
                    Le64(&Block[48]), Le64(&Block[72]), Le32(&Block[80]),
                    Le32(&Block[84]), Le32(&Block[88]), {}};
  std::memcpy(Header.DiskGuid.data(), &Block[56], 16);
  // A header copied to another block still has a valid CRC; only its own LBA field gives it away.
  if (Header.MyLba != Lba) {
    Why = "GPT header at LBA " + std::to_string(Lba) + " says it is at LBA " +
          std::to_string(Header.MyLba);
    return std::nullopt;
  }
  // At least 128 bytes per entry keeps the entry fields GptPartition reads inside the array. The
  // product is taken in 64 bits: 0x02000000 entries of 128 bytes would wrap to 0 in 32 bits and
  // pass the limit. The usual 128 entries of 128 bytes take 16,384 bytes.
  if (Header.EntrySize < 128 || Header.EntrySize % 8 != 0 ||
      uint64_t(Header.EntryCount) * Header.EntrySize > LargestEntryArray) {
    Why = "GPT header at LBA " + std::to_string(Lba) + " gives " +
          std::to_string(Header.EntryCount) + " entries of " + std::to_string(Header.EntrySize) +
          " bytes";
    return std::nullopt;
  }
  return Header;
}

// The header's entry array, checked against its CRC.
bool ReadGptEntries(Disk &Disk, const GPT_HEADER &Header, std::vector<uint8_t> &Entries,
                    std::string &Why) {
  if (!Disk.Read(Header.EntriesLba * Disk.BlockSize, size_t(Header.EntryCount) * Header.EntrySize,
                 Entries)) {
    Why = Disk.Problem;
    return false;
  }
  if (Crc32(Entries.data(), Entries.size()) != Header.EntriesCrc) {
    Why = "the GPT partition entries at LBA " + std::to_string(Header.EntriesLba) +
          " fail their CRC check";
    return false;
  }
  return true;
}

std::optional<DISK_PARTITION> GptPartition(Disk &Disk, unsigned Number, std::string &Why) {
  const auto Primary = ReadGptHeader(Disk, 1, Why);
  if (!Primary) return std::nullopt;
  std::vector<uint8_t> Entries;
  if (!ReadGptEntries(Disk, *Primary, Entries, Why)) return std::nullopt;
  // The backup header sits at the disk's last block and must describe the same table.
  const uint64_t LastLba = Disk.Size / Disk.BlockSize - 1;
  if (Primary->AlternateLba != LastLba) {
    Why = "the GPT header gives its backup at LBA " + std::to_string(Primary->AlternateLba) +
          ", but the disk's last block is LBA " + std::to_string(LastLba);
    return std::nullopt;
  }
  std::string BackupWhy;
  const auto Backup = ReadGptHeader(Disk, LastLba, BackupWhy);
  if (!Backup) {
    Why = "backup GPT header: " + BackupWhy;
    return std::nullopt;
  }
  std::vector<uint8_t> BackupEntries;
  // The cheap field comparisons come first and leave BackupWhy empty; it gets a reason only when
  // the backup's entry array fails. That array is read just to check it, and the partition is
  // taken from the primary one.
  if (Backup->AlternateLba != 1 || Backup->DiskGuid != Primary->DiskGuid ||
      Backup->EntriesCrc != Primary->EntriesCrc || Backup->EntryCount != Primary->EntryCount ||
      !ReadGptEntries(Disk, *Backup, BackupEntries, BackupWhy)) {
    Why = "the backup GPT header does not match the primary one" +
          (BackupWhy.empty() ? "" : ": " + BackupWhy);
    return std::nullopt;
  }
  // Numbers start at 1, and 0 must be refused before the subtraction below would wrap it.
  if (Number == 0 || Number > Primary->EntryCount) {
    Why = "there is no partition " + std::to_string(Number) + " (the GPT has " +
          std::to_string(Primary->EntryCount) + " entries)";
    return std::nullopt;
  }
  // Partition 3 with 128-byte entries starts at byte 256.
  const uint8_t *Entry = &Entries[size_t(Number - 1) * Primary->EntrySize];
  static const uint8_t Unused[16] = {};
  // The first 16 bytes are the partition type GUID, and all zeros mark a free entry.
  if (std::memcmp(Entry, Unused, 16) == 0) {
    Why = "partition " + std::to_string(Number) + " is not in use";
    return std::nullopt;
  }
  DISK_PARTITION Partition;
  Partition.Number = Number;
  Partition.Gpt = true;
  std::memcpy(Partition.Guid, Entry + 16, 16);
  const uint64_t First = Le64(Entry + 32), Last = Le64(Entry + 40);
  // Both LBAs are inclusive, hence the + 1 in the size: 2048 to 4095 is 2048 blocks. Refusing Last
  // < First here keeps that subtraction from wrapping.
  if (Last < First || Last > Primary->LastUsable || First < Primary->FirstUsable) {
    Why = "partition " + std::to_string(Number) + " lies outside the disk's usable blocks";
    return std::nullopt;
  }
  Partition.StartLba = First;
  Partition.SizeLbas = Last - First + 1;
  return Partition;
}

}  // namespace

// Works a byte at a time with a table built on the first call. The inversions on entry and exit
// cancel between calls, so passing an earlier result as Crc continues it over the next bytes. The
// ASCII digits "123456789" give 0xCBF43926, and zero bytes return Crc unchanged.
uint32_t Crc32(const uint8_t *Bytes, size_t Count, uint32_t Crc) {
  static const auto Table = [] {
    std::array<uint32_t, 256> Values{};
    for (uint32_t I = 0; I < 256; I++) {
      uint32_t Value = I;
      // 0xEDB88320 is the polynomial with its bits reversed, which matches shifting to the right.
      for (int Bit = 0; Bit < 8; Bit++) Value = Value & 1 ? 0xEDB88320u ^ (Value >> 1) : Value >> 1;
      Values[I] = Value;
    }
    return Values;
  }();
  Crc = ~Crc;
  for (size_t I = 0; I < Count; I++) Crc = Table[(Crc ^ Bytes[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

std::optional<DISK_PARTITION> ReadDiskPartition(const std::string &Path, unsigned Number,
                                                std::string *Error) {
  Disk Disk(Path);
  std::vector<uint8_t> Mbr;
  // The MBR fields end at byte 512 whatever the block size is. A failed read shows in Problem,
  // tested next.
  if (Disk.Problem.empty()) Disk.Read(0, 512, Mbr);
  if (!Disk.Problem.empty()) {
    *Error = Path + ": " + Disk.Problem;
    return std::nullopt;
  }
  if (Mbr[510] != 0x55 || Mbr[511] != 0xAA) {
    *Error = Path + ": no partition table (the MBR signature 0x55 0xAA at byte 510 is missing)";
    return std::nullopt;
  }
  // A protective MBR (one entry of type 0xEE) stands in front of a GPT.
  bool Protective = false;
  // The four 16-byte entries start at byte 446 with the type at offset 4, so bytes 450, 466, 482
  // and 498 are looked at.
  for (int Slot = 0; Slot < 4; Slot++) Protective |= Mbr[446 + 16 * Slot + 4] == 0xEE;
  std::string Why;
  if (Protective) {
    auto Partition = GptPartition(Disk, Number, Why);
    if (!Partition) *Error = Path + ": " + Why;
    return Partition;
  }
  if (Number < 1 || Number > 4) {
    *Error = Path + ": there is no partition " + std::to_string(Number) +
             " (an MBR holds partitions 1 to 4)";
    return std::nullopt;
  }
  const uint8_t *Entry = &Mbr[446 + 16 * (Number - 1)];
  // An entry with type 0 or with a length of zero blocks counts as empty.
  if (Entry[4] == 0 || Le32(Entry + 12) == 0) {
    *Error = Path + ": partition " + std::to_string(Number) + " is not in use";
    return std::nullopt;
  }
  DISK_PARTITION Partition;
  Partition.Number = Number;
  Partition.StartLba = Le32(Entry + 8);
  Partition.SizeLbas = Le32(Entry + 12);
  Partition.MbrSignature = Le32(&Mbr[440]);
  // Both values come from 32-bit fields but are added in 64 bits, so the sum cannot wrap. A
  // partition ending exactly at the last block passes: 2048 + 2048 on a disk of 4096 blocks.
  if (Partition.StartLba + Partition.SizeLbas > Disk.Size / Disk.BlockSize) {
    *Error = Path + ": partition " + std::to_string(Number) + " runs past the end of the disk";
    return std::nullopt;
  }
  return Partition;
}

std::string HardDriveNodeText(const DISK_PARTITION &Partition) {
  char Text[128];
  if (Partition.Gpt) {
    const uint8_t *G = Partition.Guid;
    // The first three GUID fields are stored little-endian and the last eight bytes in reading
    // order, so a GUID starting 78 56 34 12 prints as 12345678.
    std::snprintf(Text, sizeof Text,
                  "HD(%u,GPT,%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X,0x%llX,0x%llX)",
                  Partition.Number, Le32(G), unsigned(G[4] | G[5] << 8), unsigned(G[6] | G[7] << 8),
                  G[8], G[9], G[10], G[11], G[12], G[13], G[14], G[15],
                  (unsigned long long)Partition.StartLba, (unsigned long long)Partition.SizeLbas);
  } else {
    std::snprintf(Text, sizeof Text, "HD(%u,MBR,0x%08X,0x%llX,0x%llX)", Partition.Number,
                  Partition.MbrSignature, (unsigned long long)Partition.StartLba,
                  (unsigned long long)Partition.SizeLbas);
  }
  return Text;
}
