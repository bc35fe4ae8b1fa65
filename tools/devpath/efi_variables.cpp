#include "tools/devpath/efi_variables.h"

#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

#include "tools/common/file_input.h"

namespace {

// EFI_GLOBAL_VARIABLE, as efivarfs writes it in file names.
constexpr char GlobalVariableSuffix[] = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";
constexpr size_t SuffixLength = sizeof GlobalVariableSuffix - 1;

}  // namespace

std::optional<std::map<std::string, EFI_VARIABLE_FILE>> ReadGlobalVariables(
    const std::string &Folder, std::string *Error) {
  DIR *Listing = opendir(Folder.c_str());
  if (Listing == nullptr) {
    *Error = "cannot read " + Folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::map<std::string, EFI_VARIABLE_FILE> Variables;
  while (const dirent *Entry = readdir(Listing)) {
    const std::string File = Entry->d_name;
    if (File.size() <= SuffixLength ||
        strcasecmp(File.c_str() + File.size() - SuffixLength, GlobalVariableSuffix) != 0) {
      continue;
    }
    EFI_VARIABLE_FILE &Variable = Variables[File.substr(0, File.size() - SuffixLength)];
    // efivarfs holds regular files only; a FIFO or a device would block or never end.
    struct stat Status;
    const std::string Path = Folder + "/" + File;
    if (stat(Path.c_str(), &Status) == 0 && !S_ISREG(Status.st_mode) && !S_ISDIR(Status.st_mode)) {
      Variable.Bytes.reset();
      Variable.Error = "cannot read " + Path + ": not a regular file";
      continue;
    }
    Variable.Bytes = ReadInputFile(Path, &Variable.Error);
    if (Variable.Bytes && Variable.Bytes->size() < 4) {
      Variable.Error = std::to_string(Variable.Bytes->size()) +
                       " bytes: an efivarfs file starts with a 4-byte attribute word";
      Variable.Bytes.reset();
    }
  }
  closedir(Listing);
  return Variables;
}
