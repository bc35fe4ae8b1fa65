// SPDX-License-Identifier: MIT
#include "tools/devpath/efi_variables.h"

#include <dirent.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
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
  std::map<std::string, std::vector<std::string>> FileNames;  // the files each name came from
  while (const dirent *Entry = readdir(Listing)) {
    const std::string File = Entry->d_name;
    if (File.size() <= SuffixLength ||
        strcasecmp(File.c_str() + File.size() - SuffixLength, GlobalVariableSuffix) != 0) {
      continue;
    }
    const std::string Name = File.substr(0, File.size() - SuffixLength);
    FileNames[Name].push_back(File);
    EFI_VARIABLE_FILE &Variable = Variables[Name];
    // efivarfs holds regular files only; a FIFO or a device would block or never end, so it is
    // refused by the descriptor the read opens, with no moment between a check and the read.
    const std::string Path = Folder + "/" + File;
    Variable.Bytes =
        ReadInputFile(Path, LargestVariableFile, &Variable.Error, FILE_SOURCE::RegularFile);
    if (Variable.Bytes && Variable.Bytes->size() < 4) {
      Variable.Error = std::to_string(Variable.Bytes->size()) +
                       " bytes: an efivarfs file starts with a 4-byte attribute word";
      Variable.Bytes.reset();
    }
  }
  closedir(Listing);
  // efivarfs writes the GUID in lower case; a copied folder may hold more files whose GUIDs
  // differ only in case. None is taken over the others unseen.
  for (auto &[Name, Files] : FileNames) {
    if (Files.size() < 2) continue;
    std::sort(Files.begin(), Files.end());
    std::string Listed;
    for (const std::string &File : Files) Listed += (Listed.empty() ? "" : ", ") + File;
    Variables[Name] = {std::nullopt, std::to_string(Files.size()) +
                                         " files hold this variable, their GUIDs differing only "
                                         "in case: " +
                                         Listed};
  }
  return Variables;
}

std::string OptionNumberText(unsigned Number) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "%04X", Number);
  return Text;
}
