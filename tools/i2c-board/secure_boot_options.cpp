// SPDX-License-Identifier: MIT
#include "tools/i2c-board/secure_boot_options.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "tools/common/file_input.h"

namespace {

// A certificate is a few KiB and a digest 64 digits; far more is no db or dbx entry.
constexpr uint64_t LargestEntryFile = 1 << 20;

// Adds the entry only when the bytes parse; on failure Entries is unchanged and Error gains the
// file's name in front.
bool AddEntry(const std::string &Name, std::span<const uint8_t> Bytes,
              std::vector<SIGNATURE_ENTRY> &Entries, std::string &Error) {
  auto Entry = SignatureEntryFromFile(Bytes, Error);
  if (!Entry) {
    Error = Name + ": " + Error;
    return false;
  }
  Entries.push_back(std::move(*Entry));
  return true;
}

// The board file's entries first, then the command line's.
bool ReadEntries(const std::vector<SECURE_BOOT_FILE> &Described,
                 const std::vector<std::string> &Files, std::vector<SIGNATURE_ENTRY> &Entries,
                 std::string &Error) {
  // The board file's entries already carry their bytes, while the command line's files are read
  // below. The first bad one ends the whole read.
  for (const SECURE_BOOT_FILE &File : Described)
    if (!AddEntry(File.Path, File.Bytes, Entries, Error)) return false;
  for (const std::string &File : Files) {
    const auto Bytes = ReadInputFile(File, LargestEntryFile, &Error);
    // The order of the || matters: Bytes is dereferenced only after it is known to hold data, and
    // a failed read keeps the Error that ReadInputFile set.
    if (!Bytes || !AddEntry(File, *Bytes, Entries, Error)) return false;
  }
  return true;
}

}  // namespace

bool ReadSecureBootDatabases(const BOARD_OPTIONS &Options, const BOARD_DESCRIPTION &Board,
                             std::optional<SECURE_BOOT_DATABASES> &Databases, std::string &Error) {
  // Clears any earlier value, so after a false return, or when nothing asks for Secure Boot, the
  // caller finds nullopt.
  Databases.reset();
  if (!Board.SecureBoot && Options.DbFiles.empty() && Options.DbxFiles.empty()) return true;
  if (!Options.ImageFile) {
    // When both the board file and the command line ask for Secure Boot, the message names the
    // board file.
    Error = std::string(Board.SecureBoot ? "the board file's [secure-boot] table needs"
                                         : "--db and --dbx need") +
            " --image: Secure Boot checks a loaded image, and the host build is linked in";
    return false;
  }
  // With only --db or --dbx given, the description is an empty one and the lists come from the
  // command line alone.
  const SECURE_BOOT_DESCRIPTION Described = Board.SecureBoot.value_or(SECURE_BOOT_DESCRIPTION{});
  std::vector<SIGNATURE_ENTRY> Db, Dbx;
  if (!ReadEntries(Described.Db, Options.DbFiles, Db, Error) ||
      !ReadEntries(Described.Dbx, Options.DbxFiles, Dbx, Error))
    return false;
  // Assigned only after both lists were read in full, so a caller never gets half of them. A dbx
  // entry alone is enough to turn Secure Boot on, with no db entries.
  Databases = SECURE_BOOT_DATABASES{BuildSignatureLists(Db), BuildSignatureLists(Dbx)};
  return true;
}

bool WriteEventLog(const TCG_EVENT_LOG &Log, const std::string &Path, std::ostream &Out,
                   std::string &Error) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  if (File) {
    File.write(reinterpret_cast<const char *>(Log.Bytes().data()),
               std::streamsize(Log.Bytes().size()));
    // Forces buffered bytes out now, so that a full disk shows in the stream's state tested below;
    // the destructor could not report it.
    File.flush();
  }
  if (!File) {
    Error = std::strerror(errno);
    return false;
  }
  // Reached only once the file is written. Each key pairs the PCR number with an index into
  // Banks().
  for (const auto &[Key, Value] : Log.Pcrs())
    Out << "pcr " << Key.first << " " << TCG_EVENT_LOG::Banks()[Key.second].Name << " "
        << HexDigits(Value) << "\n";
  return true;
}
