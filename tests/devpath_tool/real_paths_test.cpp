// SPDX-License-Identifier: MIT
// Device paths and load options that real firmware measured or stored, read in place: every
// path's text reads back as its bytes, or the difference is reported; nothing changes unseen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

const std::string Real = I2CDXE_REALWORLD_DIR "/";

PROGRAM_RUN RunDevpath(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/devpath", Arguments, Input);
}

std::string WithoutBlanks(std::string Text) {
  std::erase_if(Text, [](char C) { return C == ' ' || C == '\n'; });
  return Text;
}

// How many nodes of a text are in the generic form (a type keyword or Path, then a number).
size_t GenericNodes(const std::string &Text) {
  size_t Count = 0;
  for (const char *Keyword :
       {"HardwarePath(0x", "AcpiPath(0x", "Msg(0x", "MediaPath(0x", "BbsPath(0x", "Path(0x"}) {
    for (size_t At = Text.find(Keyword); At != std::string::npos; At = Text.find(Keyword, At + 1))
      Count += At == 0 || !std::isalpha((unsigned char)Text[At - 1]);
  }
  return Count;
}

// The text, read back, is the bytes (hex without blanks), or a note names the difference.
void ExpectReadBackOrReported(const std::string &Text, const std::string &Hex,
                              const std::string &Notes, const std::string &Where) {
  const PROGRAM_RUN Back = RunProgram("tools/devpath", "from-text --file -", Text);
  ASSERT_EQ(Back.ExitCode, 0) << Where << ": " << Text << ": " << Back.Err;
  if (WithoutBlanks(Back.Out) == Hex) return;
  EXPECT_NE(Notes.find("reads back as"), std::string::npos)
      << Where << ": " << Text << " changed unreported";
}

// The damaged ones are refused, as their firmware wrote them.
const char *const Damaged[] = {"tpmtool-tpm20_efi_agile-ev30-bsa", "fwupd-capsule-updateinfo"};

TEST(RealPaths, MeasuredPathsAndLoadOptionsReadBackOrAreReported) {
  std::ifstream Index(Real + "measured/index.tsv");
  if (!Index) GTEST_SKIP() << "no real device paths at " << Real;
  std::string Line;
  std::getline(Index, Line);
  size_t Paths = 0, Options = 0, Reported = 0, Generic = 0, GenericOffsets = 0;
  while (std::getline(Index, Line)) {
    std::istringstream Fields(Line);
    std::string Name, Kind, File;
    std::getline(Fields, Name, '\t');
    std::getline(Fields, Kind, '\t');
    std::getline(Fields, File, '\t');
    const std::string Hex = WithoutBlanks(ReadTestText(Real + "measured/" + File));
    if (Kind == "path") {
      const PROGRAM_RUN Run = RunDevpath("to-text -", Hex);
      if (std::find(std::begin(Damaged), std::end(Damaged), Name) != std::end(Damaged)) {
        EXPECT_EQ(Run.ExitCode, 1) << Name;
        continue;
      }
      ASSERT_EQ(Run.ExitCode, 0) << Name << ": " << Run.Err;
      std::string Text = Run.Out;
      while (!Text.empty() && Text.back() == '\n') Text.pop_back();
      ExpectReadBackOrReported(Text, Hex, Run.Err, Name);
      Generic += GenericNodes(Text);
      for (size_t At = Text.find("MediaPath(0x8,"); At != std::string::npos;
           At = Text.find("MediaPath(0x8,", At + 1))
        GenericOffsets++;
      Paths++;
      Reported += !Run.Err.empty();
      continue;
    }
    std::string Bytes;
    for (size_t At = 0; At + 1 < Hex.size(); At += 2)
      Bytes += (char)std::stoi(Hex.substr(At, 2), nullptr, 16);
    const PROGRAM_RUN Run = RunDevpath("load-option --json --form bare -", Bytes);
    ASSERT_EQ(Run.ExitCode, 0) << Name << ": " << Run.Err;
    const nlohmann::json Document = nlohmann::json::parse(Run.Out);
    for (const auto &Path : Document["file_paths"]) {
      ExpectReadBackOrReported(Path["text"], Path["hex"], Run.Err, Name);
      Generic += GenericNodes(Path["text"]);
    }
    Options++;
  }
  EXPECT_GT(Paths, 100u);
  EXPECT_GT(Options, 100u);
  // Every one reads back: the option-ROM paths of one server, whose Offset nodes set the
  // reserved field, render in the generic form.
  EXPECT_EQ(Reported, 0u);
  // And every other node keeps its keyword text: only those Offset nodes hold bytes a keyword
  // text cannot.
  EXPECT_EQ(Generic, 3u);
  EXPECT_EQ(GenericOffsets, 3u);
}

// A relative-offset node whose reserved field is set keeps every byte through its text.
TEST(RealPaths, AnOffsetNodeWithItsReservedFieldSetRoundTripsByteForByte) {
  const std::string Hex =
      "04 08 18 00 01 00 00 00 00 10 00 00 00 00 00 00 ff 1f 00 00 00 00 00 00 7f ff 04 00";
  const PROGRAM_RUN Text = RunDevpath("to-text --strict " + Hex);
  ASSERT_EQ(Text.ExitCode, 0) << Text.Err;
  EXPECT_EQ(Text.Out.rfind("MediaPath(0x8,", 0), 0u) << Text.Out;
  std::string Line = Text.Out.substr(0, Text.Out.find('\n'));
  const PROGRAM_RUN Back = RunDevpath("from-text '" + Line + "'");
  ASSERT_EQ(Back.ExitCode, 0) << Back.Err;
  EXPECT_EQ(Back.Out, Hex + "\n");
}

TEST(RealPaths, BootEntriesReadBack) {
  size_t Entries = 0;
  for (const char *Folder : {"go-uefi", "fwupd"}) {
    if (!std::filesystem::is_directory(Real + Folder)) GTEST_SKIP() << "no " << Real << Folder;
    for (const auto &Entry : std::filesystem::directory_iterator(Real + Folder)) {
      const PROGRAM_RUN Run = RunDevpath("load-option --json " + Entry.path().string());
      ASSERT_EQ(Run.ExitCode, 0) << Entry.path() << ": " << Run.Err;
      const nlohmann::json Document = nlohmann::json::parse(Run.Out);
      for (const auto &Path : Document["file_paths"])
        ExpectReadBackOrReported(Path["text"], Path["hex"], Run.Err, Entry.path());
      EXPECT_EQ(Run.Err, "") << Entry.path();
      Entries++;
    }
  }
  EXPECT_EQ(Entries, 25u);
}

}  // namespace
