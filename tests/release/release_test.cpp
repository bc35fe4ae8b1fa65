// SPDX-License-Identifier: MIT
// What a release hands over: one version in both tools and the image's PE header, an install
// that puts every file in its place, a Debian package of the same files that runs where it is
// unpacked, manual pages that render cleanly and completions that complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim/image/pe_format.h"
#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

namespace fs = std::filesystem;

// The build passes these in as string macros. IMAGE_FILE may be empty, which ImageBuilt() takes to
// mean that no driver image is made, and VERSION is compared as text, so its exact spelling
// matters.
const std::string BUILD_DIR = I2CDXE_BINARY_DIR;
const std::string SOURCE_DIR = I2CDXE_SOURCE_DIR;
const std::string IMAGE_FILE = I2CDXE_IMAGE_FILE;
const std::string VERSION = I2CDXE_VERSION;

// Wraps Text in single quotes so that the shell takes it as one literal word. A quote inside
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// Text gives '', which still counts as a word.
std::string Quoted(const std::string &Text) {
  std::string Out = "'";
  for (char C : Text) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

// A command line's exit status and its standard output and error together.
PROGRAM_RUN Shell(const std::string &Command) {
  return RunShellCommand(Command, PROGRAM_STREAMS::Merged);
}

// A fresh folder below the test's temporary folder, removed when the test ends.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string &Name)
      : Path(fs::path(testing::TempDir()) / (Name + "_" + std::to_string(getpid()))) {
    // The process id keeps parallel runs apart, but ids are reused, so leftovers of an earlier run
    // with the same id are cleared first. Both calls throw on failure, which ends the test before
    // it works in a stale folder.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~ScratchFolder() {
    // The error_code overload is used because an exception leaving a destructor would terminate
    // the whole test program.
    std::error_code Ignored;
    fs::remove_all(Path, Ignored);
  }
  const fs::path Path;
};

// Decides in one place whether image checks apply: the tests skip on it, and ReleaseFiles()
// lengthens its list by it.
bool ImageBuilt() { return !IMAGE_FILE.empty() && fs::exists(IMAGE_FILE); }

TEST(ReleaseVersion, BothToolsAndTheImageHeaderCarryTheSameVersion) {
  for (const char *Tool : {"i2c-board", "devpath"}) {
    const PROGRAM_RUN Run = RunProgram(std::string("tools/") + Tool, "--version");
    EXPECT_EQ(Run.ExitCode, 0) << Tool << ": " << Run.Err;
    EXPECT_EQ(Run.Out, std::string(Tool) + " " + VERSION + "\n");
  }
  // Skipping returns from the test, so this stands after the tool checks, which apply to a build
  // without an image too.
  if (!ImageBuilt()) GTEST_SKIP() << "this build makes no driver image";
  const std::string Bytes = ReadTestText(IMAGE_FILE);
  pe::DosHeader Dos;
  // ASSERT rather than EXPECT: a short file must stop the test before memcpy reads past the end of
  // Bytes.
  ASSERT_GE(Bytes.size(), sizeof Dos);
  std::memcpy(&Dos, Bytes.data(), sizeof Dos);
  // e_lfanew is the file offset of the 4-byte PE signature, followed by the file header and then
  // the optional header. With e_lfanew at 128 and the 20-byte file header, the optional header
  // starts at 128 + 4 + 20 = 152.
  const size_t OptionalAt = Dos.e_lfanew + 4 + sizeof(pe::FileHeader);
  pe::OptionalHeader64 Optional;
  ASSERT_GE(Bytes.size(), OptionalAt + sizeof Optional);
  std::memcpy(&Optional, Bytes.data() + OptionalAt, sizeof Optional);
  // The header holds just a major and a minor number, so VERSION must have the form 1.2; a third
  // part such as 1.2.0 would fail here.
  EXPECT_EQ(
      std::to_string(Optional.MajorImageVersion) + "." + std::to_string(Optional.MinorImageVersion),
      VERSION);
}

// The files an install or the package must hold, below its prefix.
std::vector<std::string> ReleaseFiles() {
  std::vector<std::string> Files = {"bin/i2c-board",
                                    "bin/devpath",
                                    "share/man/man1/i2c-board.1.gz",
                                    "share/man/man1/devpath.1.gz",
                                    "share/bash-completion/completions/i2c-board",
                                    "share/bash-completion/completions/devpath",
                                    "share/doc/i2cdxe/copyright",
                                    "share/doc/i2cdxe/CHANGELOG.md"};
  if (ImageBuilt()) {
    Files.push_back("share/i2cdxe/I2cDxe.efi");
    Files.push_back("share/i2cdxe/I2cDxe.efi.sha256");
  }
  return Files;
}

// Shared by the install and the package test, which differ in how the tree came about. Its checks
// are EXPECTs, so one missing file does not hide the others.
void ExpectReleaseTree(const fs::path &Prefix) {
  for (const std::string &File : ReleaseFiles())
    EXPECT_TRUE(fs::is_regular_file(Prefix / File)) << "missing " << (Prefix / File);
  for (const char *Tool : {"i2c-board", "devpath"}) {
    // Shell() merges both streams, so a warning on standard error would also break the exact
    // comparison below.
    const PROGRAM_RUN Run = Shell(Quoted((Prefix / "bin" / Tool).string()) + " --version");
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Out, std::string(Tool) + " " + VERSION + "\n");
  }
  if (ImageBuilt()) {
    const fs::path Shared = Prefix / "share/i2cdxe";
    // sha256sum -c looks up relative names from the working folder, hence the cd.
    const PROGRAM_RUN Check =
        Shell("cd " + Quoted(Shared.string()) + " && sha256sum -c I2cDxe.efi.sha256");
    EXPECT_EQ(Check.ExitCode, 0) << Check.Out;
    // The checksum shows that the two installed files agree with each other; this ties them to the
    // image the build made.
    EXPECT_EQ(ReadTestText(Shared / "I2cDxe.efi"), ReadTestText(IMAGE_FILE));
    // The installed tool runs the installed image on its own, with no link map beside it.
    EXPECT_FALSE(fs::exists(Shared / "I2cDxe.map"));
    const PROGRAM_RUN Info = Shell(Quoted((Prefix / "bin/i2c-board").string()) + " --image " +
                                   Quoted((Shared / "I2cDxe.efi").string()) + " info");
    EXPECT_EQ(Info.ExitCode, 0) << Info.Out;
    EXPECT_NE(Info.Out.find("controller 0  00:15.0  probe EFI_SUCCESS"), std::string::npos)
        << Info.Out;
  }
}

TEST(ReleaseInstall, PutsToolsImageManualsAndCompletionsBelowThePrefix) {
  ScratchFolder Prefix("install");
  const PROGRAM_RUN Install =
      Shell("cmake --install " + Quoted(BUILD_DIR) + " --prefix " + Quoted(Prefix.Path.string()));
  ASSERT_EQ(Install.ExitCode, 0) << Install.Out;
  ExpectReleaseTree(Prefix.Path);
}

TEST(ReleasePackage, DebianPackageCarriesTheReleaseAndRunsWhereItIsUnpacked) {
  if (Shell("command -v dpkg-deb").ExitCode != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  ScratchFolder Work("package");
  const PROGRAM_RUN Pack = Shell("cpack --config " + Quoted(BUILD_DIR + "/CPackConfig.cmake") +
                                 " -B " + Quoted((Work.Path / "out").string()));
  ASSERT_EQ(Pack.ExitCode, 0) << Pack.Out;
  // For version 1.2 the name is i2cdxe_1.2_amd64.deb, so a change of the package's file name
  // pattern has to be followed here.
  const fs::path Deb = Work.Path / "out" / ("i2cdxe_" + VERSION + "_amd64.deb");
  ASSERT_TRUE(fs::is_regular_file(Deb)) << Pack.Out;

  const PROGRAM_RUN Control = Shell("dpkg-deb -I " + Quoted(Deb.string()));
  ASSERT_EQ(Control.ExitCode, 0) << Control.Out;
  for (const std::string &Field :
       {std::string("Package: i2cdxe"), "Version: " + VERSION, std::string("Architecture: amd64"),
        std::string("Maintainer: "), std::string("Depends: "), std::string("Description: ")})
    EXPECT_NE(Control.Out.find(Field), std::string::npos) << Field << " in\n" << Control.Out;
  EXPECT_NE(Control.Out.find("libc6"), std::string::npos) << Control.Out;

  // Unpacked into a folder of the test's own, never into the machine's /usr.
  const fs::path Root = Work.Path / "root";
  // dpkg-deb -x extracts the files without installing: no package database entry, no maintainer
  // scripts and no need for root.
  const PROGRAM_RUN Unpack =
      Shell("dpkg-deb -x " + Quoted(Deb.string()) + " " + Quoted(Root.string()));
  ASSERT_EQ(Unpack.ExitCode, 0) << Unpack.Out;
  ExpectReleaseTree(Root / "usr");
}

TEST(ReleaseManuals, RenderWithoutWarningsAndCarryEveryCommand) {
  if (Shell("command -v man").ExitCode != 0) GTEST_SKIP() << "man (man-db) is not installed";
  struct MANUAL {
    const char *Tool;
    std::vector<std::string> Commands;
  };
  // The commands are listed by hand, so a command added to a tool is checked in its manual once it
  // is added here.
  const std::vector<MANUAL> Manuals = {
      {"i2c-board", {"detect", "dump", "get", "info", "set", "shell", "speed", "transfer", "wait"}},
      {"devpath", {"to-text", "from-text", "nodes", "load-option", "boot", "make-load-option"}}};
  for (const MANUAL &Manual : Manuals) {
    const std::string Page = BUILD_DIR + "/release/man/" + Manual.Tool + ".1.gz";
    ASSERT_TRUE(fs::is_regular_file(Page)) << Page;
    // Warnings go to standard error; the rendered page is dropped.
    const PROGRAM_RUN Render =
        Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + Quoted(Page) + " 2>&1 >/dev/null");
    EXPECT_EQ(Render.ExitCode, 0) << Render.Out;
    // In the command, 2>&1 stands before >/dev/null, so standard error goes to the captured output
    // and the page alone is dropped. The other order would drop the warnings too, and this check
    // would pass whatever the page holds.
    EXPECT_EQ(Render.Out, "") << Manual.Tool;
    const PROGRAM_RUN Text =
        Shell("MANWIDTH=200 LC_ALL=C.UTF-8 man -l " + Quoted(Page) + " 2>/dev/null");
    // The newlines on both sides demand a heading that fills its line from the first column; the
    // same word within a sentence does not count.
    for (const char *Heading :
         {"NAME", "SYNOPSIS", "OPTIONS", "COMMANDS", "EXIT STATUS", "EXAMPLES"})
      EXPECT_NE(Text.Out.find(std::string("\n") + Heading + "\n"), std::string::npos)
          << Manual.Tool << " lacks " << Heading;
    // Commands are subsection headings, which man indents by three spaces. Matching the whole line
    // keeps a mention of "get" in running text from passing for its entry.
    for (const std::string &Command : Manual.Commands)
      EXPECT_NE(Text.Out.find("\n   " + Command + "\n"), std::string::npos)
          << Manual.Tool << " lacks the command " << Command;
    EXPECT_NE(Text.Out.find("i2cdxe " + VERSION), std::string::npos)
        << Manual.Tool << ": the version in the footer";
  }
}

TEST(ReleaseCompletion, CompletesCommandsOptionsAndChoices) {
  struct CASE {
    const char *Tool;
    std::vector<std::string> Words;  // the command line so far; the last word is completed
    std::string Expected;            // the completions, space-separated, in order
  };
  // The cases cover a command after an option that takes a value, an empty last word that lists
  // the choices, and a prefix with two matches, whose order counts.
  const std::vector<CASE> Cases = {
      {"i2c-board", {"i2c-board", "ge"}, "get"},
      {"i2c-board", {"i2c-board", "--board", "x.toml", "tr"}, "transfer"},
      {"i2c-board", {"i2c-board", "--pages", ""}, "low high none"},
      {"i2c-board", {"i2c-board", "--pci-enumeration", "a"}, "after"},
      {"i2c-board", {"i2c-board", "--fault", "vanished"}, "vanished-all-ones vanished-con-zero"},
      {"i2c-board", {"i2c-board", "--vers"}, "--version"},
      {"i2c-board", {"i2c-board", "shell", "--s"}, "--stop-on-error"},
      {"devpath", {"devpath", "to"}, "to-text"},
      {"devpath", {"devpath", "boot", "--j"}, "--json"},
      {"devpath", {"devpath", "--vers"}, "--version"},
  };
  for (const CASE &Case : Cases) {
    std::string Words;
    for (const std::string &Word : Case.Words) Words += " " + Quoted(Word);
    // Plays the part of bash's completion: it fills COMP_WORDS, points COMP_CWORD at the last word
    // (2 for i2c-board --pages ''), calls the function and prints COMPREPLY joined by spaces. If
    // complete -p finds nothing registered for the tool, the function is not called and the output
    // cannot match.
    const std::string Script = "source " + Quoted(BUILD_DIR + "/release/completions/" + Case.Tool) +
                               "; COMP_WORDS=(" + Words +
                               "); COMP_CWORD=" + std::to_string(Case.Words.size() - 1) +
                               "; complete -p " + Case.Tool + " >/dev/null && _" +
                               (std::string(Case.Tool) == "i2c-board" ? "i2c_board" : "devpath") +
                               "; echo \"${COMPREPLY[*]}\"";
    // Arrays need bash, so it is named explicitly. Script already holds quoted words, and the
    // second Quoted() escapes those quotes for the outer shell.
    const PROGRAM_RUN Run = Shell("bash -c " + Quoted(Script));
    // This is the status of the final echo; a failed registration or completion shows in the
    // output comparison instead.
    EXPECT_EQ(Run.ExitCode, 0) << Run.Out;
    EXPECT_EQ(Run.Out, Case.Expected + "\n") << Words;
  }
}

// A build that fails shows the compiler's message and ends the demonstration with a failure.
TEST(ReleaseDemo, AFailingBuildPrintsTheCompilerMessageAndExitsNonZero) {
  if (!ImageBuilt()) GTEST_SKIP() << "runs once, in the build that makes the driver image";
  if (Shell("git -C " + Quoted(SOURCE_DIR) + " rev-parse --git-dir >/dev/null").ExitCode != 0)
    GTEST_SKIP() << "the source folder is not a git checkout, so its files cannot be listed";
  ScratchFolder Copy("demo_source");
  // Copies tracked files and untracked ones that are not ignored, so local edits are included and
  // ignored build output is not. The names are relative, hence the cd, and cp --parents rebuilds
  // their folders below the copy; -z and -0 keep names with blanks whole.
  const PROGRAM_RUN Copied =
      Shell("cd " + Quoted(SOURCE_DIR) +
            " && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t " +
            Quoted(Copy.Path.string()));
  ASSERT_EQ(Copied.ExitCode, 0) << Copied.Out;
  // Appends to the copy, leaving the real source alone. The leading newline puts #error on a line
  // of its own, and the temporary stream is closed at the end of the statement, before the build
  // reads the file.
  std::ofstream(Copy.Path / "tools/i2c-board/main.cpp", std::ios::app)
      << "\n#error a deliberate compile error\n";
  const PROGRAM_RUN Demo = Shell(Quoted((Copy.Path / "run-demo").string()));
  EXPECT_NE(Demo.ExitCode, 0);
  EXPECT_NE(Demo.Out.find("a deliberate compile error"), std::string::npos) << Demo.Out;
  EXPECT_NE(Demo.Out.find("run-demo: the build failed"), std::string::npos) << Demo.Out;
  EXPECT_EQ(Demo.Out.find("demonstration succeeded"), std::string::npos) << Demo.Out;
}

// Every source file names its licence in an SPDX line near its top.
TEST(ReleaseLicence, EverySourceFileCarriesItsSpdxLine) {
  const PROGRAM_RUN Files = Shell("git -C " + Quoted(SOURCE_DIR) + " ls-files");
  if (Files.ExitCode != 0) GTEST_SKIP() << "the source folder is not a git checkout";
  // A name counts as source by its ending, such as tools/i2c-board/main.cpp, or by its place from
  // the start of the path, for scripts without an extension. The lookahead leaves out names
  // beginning scripts/demo.i2c.
  const std::regex Source(
      R"((\.(cpp|h|py|cmake|toml|sh)|CMakeLists\.txt|\.1\.in|\.cpp\.in)$|^(scripts/(?!demo\.i2c)|run-demo$|run-tests$|\.ci/run$|fuzz/run-target$))");
  // Takes precedence over Source: a file below these folders is passed over even when its ending
  // matches.
  const std::regex Data("^(fuzz/corpus/|fuzz/dict/|tests/devpath_tool/data/)");
  std::istringstream Names(Files.Out);
  std::string Name;
  size_t Checked = 0;
  while (std::getline(Names, Name)) {
    if (!std::regex_search(Name, Source) || std::regex_search(Name, Data)) continue;
    std::ifstream File(fs::path(SOURCE_DIR) / Name);
    std::string Head, Line;
    for (int I = 0; I < 3 && std::getline(File, Line); I++) Head += Line + "\n";
    EXPECT_NE(Head.find("SPDX-License-Identifier: MIT"), std::string::npos) << Name;
    Checked++;
  }
  // Guards against a loop that passes because it checked nothing, for example when a changed
  // pattern no longer matches; at least 301 files must have been read.
  EXPECT_GT(Checked, 300u);
}

}  // namespace
