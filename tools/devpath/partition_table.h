// SPDX-License-Identifier: MIT
// The partition table of a disk image or block device, read far enough to build the hard
// drive media node (HD) of one partition: GPT with its backup header checked, or MBR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DISK_PARTITION {
  unsigned Number = 0;    // 1-based, as the HD node and the partition table count
  uint64_t StartLba = 0;  // in logical blocks of the disk
  uint64_t SizeLbas = 0;
  bool Gpt = false;       // GPT: Guid is the partition's unique GUID; MBR: the disk signature
  uint8_t Guid[16] = {};  // as stored on disk (mixed-endian EFI_GUID)
  uint32_t MbrSignature = 0;
};

// Partition Number of the disk at Path; nullopt with the reason ("Path: ...") when the disk
// has no valid table, the GPT's headers or entry array fail their checks, or there is no such
// partition.
std::optional<DISK_PARTITION> ReadDiskPartition(const std::string &Path, unsigned Number,
                                                std::string *Error);

// The text of the HD node for the partition, as UEFI writes it:
// HD(1,GPT,<guid>,0x800,0x10000) or HD(1,MBR,0x12345678,0x800,0x2000).
std::string HardDriveNodeText(const DISK_PARTITION &Partition);

// The CRC-32 of IEEE 802.3 (reflected, polynomial 0x04C11DB7), as GPT headers carry it.
uint32_t Crc32(const uint8_t *Bytes, size_t Count, uint32_t Crc = 0);
