// SPDX-License-Identifier: MIT
// fuzz/run-target on a stand-in target that prints its folder and arguments: what it passes to
// libFuzzer, and that it keeps every earlier finding and writes only into the work folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Script = I2CDXE_SOURCE_DIR "/fuzz/run-target";

// Prints its current folder and one line per argument, leaves a file in its current folder
// and fails for the seed named by FAKE_FAIL_SEED.
constexpr const char *StandIn = R"(#!/bin/sh
echo "cwd=$PWD"
for a in "$@"; do
  echo "arg=$a"
  [ "$a" = "-seed=$FAKE_FAIL_SEED" ] && exit 77
done
touch left-in-current-folder
exit 0
)";

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// expectation on its contents.
std::string ReadWhole(const fs::path &Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

std::vector<std::string> Arguments(const std::string &Output) {
  std::vector<std::string> Found;
  std::istringstream Lines(Output);
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.rfind("arg=", 0) == 0) Found.push_back(Line.substr(4));
  }
  return Found;
}

// Searching backwards from position 0 lets rfind match only at the start of the value; each match
// adds 1.
int Count(const std::vector<std::string> &Values, const std::string &Prefix) {
  int Found = 0;
  for (const std::string &Value : Values) Found += Value.rfind(Prefix, 0) == 0;
  return Found;
}

// Compares whole values, so -seed=1 is not found in -seed=10.
bool Has(const std::vector<std::string> &Values, const std::string &Value) {
  return std::find(Values.begin(), Values.end(), Value) != Values.end();
}

class RunTarget : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Root);
    fs::create_directories(Root / "caller");
    fs::create_directories(Corpus);
    // The dictionary the build writes beside a target.
    fs::create_directories(Root / "dict");
    std::ofstream(Root / "dict" / "text_to_path.dict") << "w0=\"x\"\n";
    std::ofstream(Target) << StandIn;
    // A newly written file has no execute permission, and the script could not start the target
    // without it.
    fs::permissions(Target, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(Root); }

  // Runs the script from the caller folder; its standard output and exit status.
  std::pair<int, std::string> Run(const std::string &Runs, const std::string &Options,
                                  const std::string &Environment = "") {
    const fs::path Out = Root / "out.txt";
    // Nothing is quoted, so the shell splits Options into separate arguments; for the same reason
    // the paths must not contain spaces. Environment stands directly before the script and so
    // applies to that one command. Error output goes to the same file and is part of the returned
    // text.
    const std::string Command = "cd " + (Root / "caller").string() + " && " + Environment + " " +
                                Script + " " + Target.string() + " " + Corpus.string() + " " +
                                Work.string() + " " + Runs + " " + Options + " >" + Out.string() +
                                " 2>&1";
    const int Status = std::system(Command.c_str());
    // A command that did not exit normally has no exit status; -1 keeps it from passing as
    // success.
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadWhole(Out)};
  }

  // The members below are built from Root, so it must stay declared first. The process ID keeps
  // test processes running at the same time out of each other's folders.
  const fs::path Root = fs::path(testing::TempDir()) / ("run_target_" + std::to_string(getpid()));
  const fs::path Target = Root / "stand-in-target";
  // Named like a checked-in corpus, so the script finds that target's dictionary.
  const fs::path Corpus = Root / "corpus" / "text_to_path";
  // SetUp does not create this folder: a test that needs earlier findings makes it, otherwise it
  // is left to the script.
  const fs::path Work = Root / "work";
};

TEST_F(RunTarget, KeepsEarlierFindingsAndWritesOnlyIntoTheWorkFolder) {
  fs::create_directories(Work / "new");
  std::ofstream(Work / "crash-earlier") << "x";
  std::ofstream(Work / "new" / "input-earlier") << "y";
  const auto [Status, Output] = Run("100", "");
  ASSERT_EQ(Status, 0) << Output;
  EXPECT_TRUE(fs::exists(Work / "crash-earlier"));
  EXPECT_TRUE(fs::exists(Work / "new" / "input-earlier"));
  EXPECT_NE(Output.find("cwd=" + Work.string() + "\n"), std::string::npos) << Output;
  EXPECT_TRUE(fs::exists(Work / "left-in-current-folder"));
  EXPECT_TRUE(fs::is_empty(Root / "caller"));
}

TEST_F(RunTarget, ShortRunIsRepeatableWithSmallInputsAndMemoryLimits) {
  // The option is one the script has no default for, so it shows that further options reach the
  // target beside the defaults.
  const auto [Status, Output] = Run("100", "-only_ascii=1");
  ASSERT_EQ(Status, 0) << Output;
  const std::vector<std::string> Args = Arguments(Output);
  for (const char *Expected : {"-runs=100", "-seed=1", "-max_len=4096", "-rss_limit_mb=2048",
                               "-malloc_limit_mb=256", "-timeout=20", "-only_ascii=1"}) {
    EXPECT_TRUE(Has(Args, Expected)) << Expected << "\n" << Output;
  }
  EXPECT_TRUE(Has(Args, "-artifact_prefix=" + Work.string() + "/"));
  EXPECT_TRUE(Has(Args, "-dict=" + (Root / "dict" / "text_to_path.dict").string())) << Output;
  ASSERT_GE(Args.size(), 2u);
  // libFuzzer writes new inputs into the first folder it is given and only reads the others. With
  // the two swapped, a run would add files to the corpus.
  EXPECT_EQ(Args[Args.size() - 2], (Work / "new").string());
  EXPECT_EQ(Args.back(), Corpus.string());
}

TEST_F(RunTarget, LongRunTakesLargerInputsAndEveryDefaultCanBeReplaced) {
  // For libFuzzer -1 means no limit on the runs. The script then allows inputs of 2097152 bytes (2
  // MiB) instead of the 4096 of the 100-run case.
  std::vector<std::string> Args = Arguments(Run("-1", "").second);
  EXPECT_TRUE(Has(Args, "-runs=-1"));
  EXPECT_TRUE(Has(Args, "-max_len=2097152"));
  Args = Arguments(
      Run("-1", "-max_len=100 -seed=9 -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=5").second);
  for (const char *Expected :
       {"-max_len=100", "-seed=9", "-rss_limit_mb=512", "-malloc_limit_mb=64", "-timeout=5"}) {
    EXPECT_TRUE(Has(Args, Expected)) << Expected;
  }
  // A replaced default must be gone, not passed beside the new value, so each option may occur
  // just once.
  for (const char *Option :
       {"-max_len=", "-seed=", "-rss_limit_mb=", "-malloc_limit_mb=", "-timeout="}) {
    EXPECT_EQ(Count(Args, Option), 1) << Option;
  }
}

TEST_F(RunTarget, EveryJobHasItsOwnSeedAndItsLogInTheWorkFolder) {
  const auto [Status, Output] = Run("-1", "-jobs=3 -workers=2 -seed=5");
  ASSERT_EQ(Status, 0) << Output;
  for (int Job = 1; Job <= 3; Job++) {
    const std::vector<std::string> Args =
        Arguments(ReadWhole(Work / ("fuzz-" + std::to_string(Job) + ".log")));
    // The given seed belongs to job 1 and each further job adds one: 5, 6 and 7 for the three
    // jobs.
    EXPECT_TRUE(Has(Args, "-seed=" + std::to_string(4 + Job))) << "job " << Job;
    EXPECT_EQ(Count(Args, "-seed="), 1);
    // The script starts the jobs itself. If these two options reached the target, libFuzzer would
    // start jobs of its own inside every job.
    EXPECT_EQ(Count(Args, "-jobs="), 0);
    EXPECT_EQ(Count(Args, "-workers="), 0);
  }
  EXPECT_FALSE(fs::exists(Work / "fuzz-4.log"));
  EXPECT_TRUE(fs::is_empty(Root / "caller"));
}

TEST_F(RunTarget, AJobThatFindsSomethingFailsTheRun) {
  // Without a -seed option the jobs count from seed 1, so seed 2 makes job 2 alone exit with 77.
  const auto [Status, Output] = Run("100", "-jobs=3", "FAKE_FAIL_SEED=2");
  EXPECT_NE(Status, 0) << Output;
  // The failure of job 2 does not keep job 3 from running.
  EXPECT_TRUE(fs::exists(Work / "fuzz-3.log"));
  // The same call without the failing seed succeeds, so the status above came from the job.
  EXPECT_EQ(Run("100", "-jobs=3").first, 0);
}

}  // namespace
