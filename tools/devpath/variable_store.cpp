// SPDX-License-Identifier: MIT
#include "tools/devpath/variable_store.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Writes and deletes variable files in a folder, one change after another, and stops at the first
// failure. ApplyVariableChanges finds out once whether the folder is efivarfs and hands each
// change to ApplyChange, which clears the file's immutable flag, then unlinks the file or writes
// it with WriteEfivarfs or WriteReplacing, and puts the flag back where needed. The helpers report
// failure as false with a reason in Why, to which the outer function adds the action and the path.
constexpr long EfivarfsMagic = 0xde5e81e4;
constexpr char GlobalVariableGuid[] = "8be4df61-93ca-11d2-aa0d-00e098032b8c";

std::string Reason() { return std::strerror(errno); }

// The file's inode flags, or nullopt when the file system keeps none (or it is absent).
bool GetFlags(const std::string &Path, int &Flags) {
  // A read-only descriptor is enough for the flag ioctls, and an immutable file could not be
  // opened for writing.
  const int Descriptor = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Descriptor < 0) return false;
  const bool Done = ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0;
  close(Descriptor);
  return Done;
}

// The ioctl replaces the whole set of flags, so callers pass the flags they have read with one bit
// changed.
bool SetFlags(const std::string &Path, int Flags, std::string &Why) {
  const int Descriptor = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Descriptor < 0) {
    Why = Reason();
    return false;
  }
  const bool Done = ioctl(Descriptor, FS_IOC_SETFLAGS, &Flags) == 0;
  if (!Done) Why = Reason();
  close(Descriptor);
  return Done;
}

// Clears the immutable flag of an existing file; Was tells whether it was set.
bool ClearImmutable(const std::string &Path, bool &Was, std::string &Why) {
  int Flags = 0;
  // Unreadable flags count as not immutable, so a file that does not exist yet passes and can be
  // created.
  Was = GetFlags(Path, Flags) && (Flags & FS_IMMUTABLE_FL) != 0;
  if (!Was) return true;
  if (!SetFlags(Path, Flags & ~FS_IMMUTABLE_FL, Why)) {
    Why = "cannot clear its immutable flag: " + Why;
    return false;
  }
  return true;
}

bool SetImmutable(const std::string &Path, std::string &Why) {
  int Flags = 0;
  // With no readable flags the immutable bit is set alone; otherwise the file's other flags are
  // kept.
  if (!GetFlags(Path, Flags)) Flags = 0;
  if (!SetFlags(Path, Flags | FS_IMMUTABLE_FL, Why)) {
    Why = "cannot set its immutable flag again: " + Why;
    return false;
  }
  return true;
}

bool WriteAll(int Descriptor, const std::vector<uint8_t> &Bytes, std::string &Why) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Wrote = write(Descriptor, Bytes.data() + Done, Bytes.size() - Done);
    // A signal before any byte was written is no failure. After a short write the loop goes on
    // from Done.
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0) {
      Why = Wrote < 0 ? Reason() : "nothing was written";
      return false;
    }
    Done += size_t(Wrote);
  }
  return true;
}

std::vector<uint8_t> FileBytes(const VARIABLE_CHANGE &Change) {
  // The attribute word goes first, low byte first whatever the host's byte order: 0x00000007
  // becomes 07 00 00 00.
  std::vector<uint8_t> Bytes = {uint8_t(Change.Attributes), uint8_t(Change.Attributes >> 8),
                                uint8_t(Change.Attributes >> 16), uint8_t(Change.Attributes >> 24)};
  Bytes.insert(Bytes.end(), Change.Data.begin(), Change.Data.end());
  return Bytes;
}

// efivarfs: the variable in one write() of attributes and data.
bool WriteEfivarfs(const std::string &Path, const std::vector<uint8_t> &Bytes, std::string &Why) {
  const int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (Descriptor < 0) {
    Why = Reason();
    return false;
  }
  // WriteAll must not be used here: a second write() would be taken as another whole variable, not
  // as the rest of this one. A short count is therefore a failure.
  ssize_t Wrote;
  do {
    Wrote = write(Descriptor, Bytes.data(), Bytes.size());
  } while (Wrote < 0 && errno == EINTR);
  bool Done = Wrote == ssize_t(Bytes.size());
  if (!Done) Why = Wrote < 0 ? Reason() : "the variable was written in part";
  if (close(Descriptor) != 0 && Done) {
    Why = Reason();
    Done = false;
  }
  return Done;
}

// Any other folder: a temporary file beside it, flushed, then renamed over the old one.
bool WriteReplacing(const std::string &Path, const std::vector<uint8_t> &Bytes, std::string &Why) {
  const std::string Temporary = Path + ".devpath-" + std::to_string(getpid());
  // O_EXCL refuses a name already in use, and returning at once leaves that file alone, since the
  // unlink below is only for a file created here.
  const int Descriptor = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (Descriptor < 0) {
    Why = "cannot create " + Temporary + ": " + Reason();
    return false;
  }
  bool Done = WriteAll(Descriptor, Bytes, Why);
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (Done && fsync(Descriptor) != 0) {
    Why = Reason();
    Done = false;
  }
  // The descriptor is closed in either case, but its error is reported only when no earlier one is
  // already in Why.
  if (close(Descriptor) != 0 && Done) {
    Why = Reason();
    Done = false;
  }
  if (Done && rename(Temporary.c_str(), Path.c_str()) != 0) {
    Why = Reason();
    Done = false;
  }
  if (!Done) unlink(Temporary.c_str());
  return Done;
}

bool ApplyChange(const std::string &Folder, bool Efivarfs, const VARIABLE_CHANGE &Change,
                 std::string &Why) {
  const std::string Path = GlobalVariablePath(Folder, Change.Name);
  bool WasImmutable = false;
  // This comes before both branches because an immutable file can be neither unlinked, written nor
  // replaced by a rename.
  if (!ClearImmutable(Path, WasImmutable, Why)) return false;
  if (Change.Delete) {
    if (unlink(Path.c_str()) != 0) {
      Why = Reason();
      if (WasImmutable) {
        // The reason for the failed unlink is what the caller needs, so a second failure here does
        // not overwrite it.
        std::string Ignored;
        SetImmutable(Path, Ignored);
      }
      return false;
    }
    return true;
  }
  const std::vector<uint8_t> Bytes = FileBytes(Change);
  const bool Written =
      Efivarfs ? WriteEfivarfs(Path, Bytes, Why) : WriteReplacing(Path, Bytes, Why);
  // The flag comes back after a write, and after a failed one on the file that stayed.
  if (WasImmutable || (Written && Efivarfs)) {
    std::string FlagWhy;
    // A flag failure is reported only after a successful write; the new contents are then in place
    // although the result is false. After a failed write, Why keeps the write's own reason.
    if (!SetImmutable(Path, FlagWhy) && Written) {
      Why = FlagWhy;
      return false;
    }
  }
  return Written;
}

}  // namespace

std::string GlobalVariablePath(const std::string &Folder, const std::string &Name) {
  return Folder + "/" + Name + "-" + GlobalVariableGuid;
}

bool IsEfivarfs(const std::string &Folder) {
  struct statfs Status;
  return statfs(Folder.c_str(), &Status) == 0 && long(Status.f_type) == EfivarfsMagic;
}

bool ApplyVariableChanges(const std::string &Folder, const std::vector<VARIABLE_CHANGE> &Changes,
                          std::string *Error) {
  const bool Efivarfs = IsEfivarfs(Folder);
  for (const VARIABLE_CHANGE &Change : Changes) {
    std::string Why;
    if (!ApplyChange(Folder, Efivarfs, Change, Why)) {
      *Error = std::string(Change.Delete ? "cannot delete " : "cannot write ") +
               GlobalVariablePath(Folder, Change.Name) + ": " + Why;
      return false;
    }
  }
  return true;
}

void DescribeVariableChanges(const std::string &Folder, const std::vector<VARIABLE_CHANGE> &Changes,
                             std::ostream &Out) {
  for (const VARIABLE_CHANGE &Change : Changes) {
    Out << (Change.Delete ? "would delete " : "would write ")
        << GlobalVariablePath(Folder, Change.Name);
    // The 4 is the attribute word that FileBytes puts before the data, so this is the size of the
    // file.
    if (!Change.Delete) Out << " (" << Change.Data.size() + 4 << " bytes)";
    if (!Change.Summary.empty()) Out << ": " << Change.Summary;
    Out << "\n";
  }
}
