// SPDX-License-Identifier: MIT
// The built files keep to the general-purpose registers: firmware may run them with SSE and the
// x87 unit off (an SSE instruction then faults or hangs without a word), and they must never
// touch a caller's vector state. Checked on llvm-objdump's disassembly of every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An instruction line of the disassembly ("   1400010a0:  movq %rcx, %rax") that names an
// SSE/AVX register (xmm, ymm, zmm), an MMX register, the x87 stack, or is an x87, FP-state or
// MXCSR instruction (x86 has no general-purpose mnemonic starting with "f").
bool UsesFloatingPointOrVectorState(const std::string &Line) {
  static const std::regex Instruction(R"(^\s*[0-9a-f]+:\s+(\S+)(.*)$)");
  static const std::regex Register(R"(%([xyz]mm[0-9]+|mm[0-7]|st\b|st\())");
  static const std::regex Mnemonic(
      R"(^(f[a-z0-9]*|emms|femms|ldmxcsr|stmxcsr|vldmxcsr|vstmxcsr)$)");
  std::smatch Match;
  if (!std::regex_match(Line, Match, Instruction)) return false;
  const std::string Name = Match[1], Operands = Match[2];
  return std::regex_match(Name, Mnemonic) || std::regex_search(Operands, Register);
}

TEST(InstructionScan, FlagsVectorAndX87InstructionsOnly) {
  struct CASE {
    const char *Line;
    bool Flagged;
  };
  const CASE Cases[] = {
      {"   140001000:\tmovaps\t%xmm0, (%rcx)", true},
      {"   140001000:\tmovups\t16(%rsp), %xmm15", true},
      {"   140001000:\tvmovdqu\t%ymm1, (%rax)", true},
      {"   140001000:\tvpxord\t%zmm2, %zmm2, %zmm2", true},
      {"   140001000:\tmovq\t%mm0, %rax", true},
      {"   140001000:\tfldt\t8(%rsp)", true},
      {"   140001000:\tfstp\t%st(1)", true},
      {"   140001000:\tfnstcw\t(%rsp)", true},
      {"   140001000:\tfxsave\t(%rcx)", true},
      {"   140001000:\tldmxcsr\t(%rsp)", true},
      {"   140001000:\temms", true},
      {"   140001000:\tmovq\t%rcx, %rax", false},
      {"   140001000:\trep\t\tmovsb\t(%rsi), %es:(%rdi)", false},
      {"   140001000:\tcallq\t0x140001234 <.text+0x234>", false},
      {"   140001000:\tmovl\t%esi, 8(%rsp)", false},
      {"0000000140001000 <.text>:", false},
  };
  for (const CASE &Case : Cases) {
    EXPECT_EQ(UsesFloatingPointOrVectorState(Case.Line), Case.Flagged) << Case.Line;
  }
}

struct BUILT_FILE {
  const char *Name;
  const char *Path;
};

void PrintTo(const BUILT_FILE &File, std::ostream *Out) { *Out << File.Name; }

class BuiltFileInstructions : public testing::TestWithParam<BUILT_FILE> {};

TEST_P(BuiltFileInstructions, UseNoFloatingPointOrVectorRegister) {
  const BUILT_FILE &File = GetParam();
  if (std::string(File.Path).empty()) GTEST_SKIP() << "this build makes no image";
  ASSERT_FALSE(std::string(I2CDXE_OBJDUMP).empty()) << "no llvm-objdump (scripts/ensure-tools)";
  const std::string Command =
      std::string(I2CDXE_OBJDUMP) + " -d --no-show-raw-insn '" + File.Path + "' 2>&1";
  FILE *Pipe = popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr) << Command;
  std::string Disassembly;
  char Chunk[4096];
  while (size_t Count = fread(Chunk, 1, sizeof(Chunk), Pipe)) Disassembly.append(Chunk, Count);
  ASSERT_EQ(pclose(Pipe), 0) << Command << "\n" << Disassembly;

  std::istringstream Lines(Disassembly);
  std::string Line;
  size_t Instructions = 0;
  std::vector<std::string> Offending;
  static const std::regex Instruction(R"(^\s*[0-9a-f]+:\s+\S+.*$)");
  while (std::getline(Lines, Line)) {
    if (std::regex_match(Line, Instruction)) Instructions++;
    if (UsesFloatingPointOrVectorState(Line)) Offending.push_back(Line);
  }
  EXPECT_GT(Instructions, 1000u) << "the disassembly holds no code:\n" << Disassembly;
  std::string Listed;
  for (const std::string &Each : Offending) Listed += Each + "\n";
  EXPECT_TRUE(Offending.empty()) << Offending.size() << " instructions in " << File.Name
                                 << " use floating-point or vector state:\n"
                                 << Listed;
}

INSTANTIATE_TEST_SUITE_P(Files, BuiltFileInstructions,
                         testing::Values(BUILT_FILE{"I2cDxe", I2CDXE_IMAGE_FILE},
                                         BUILT_FILE{"I2cCheck", I2CCHECK_IMAGE_FILE}),
                         [](const testing::TestParamInfo<BUILT_FILE> &Info) {
                           return std::string(Info.param.Name);
                         });

}  // namespace
