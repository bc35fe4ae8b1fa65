// SPDX-License-Identifier: MIT
#include "tests/secure_boot/signing_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sim/image/link_map.h"

// Gives the signing tests a folder with two key pairs and an unsigned image, and runs the tools
// through the shell. SetUpTestSuite fills the folder once per suite and returns quietly on
// failure; SetUp then skips or fails each test, so a test body can rely on the files being there.
// The static folder name is the shared state: the paths made by At depend on it, and an empty name
// means that there is no folder.
std::string SigningFixture::Temporary;
std::vector<uint8_t> SigningFixture::Original;

// The parentheses make 2>&1 cover the whole command, so in "x && y" or "x | y" the errors of both
// parts are caught. The exit code is -1 if the pipe cannot be opened or the shell is ended by a
// signal.
SHELL_RUN Shell(const std::string &Command) {
  FILE *Pipe = popen(("(" + Command + ") 2>&1").c_str(), "r");
  if (Pipe == nullptr) return {-1, ""};
  std::string Out;
  char Chunk[4096];
  // Reading to the end comes before pclose, or a command with much output could block on a full
  // pipe. Append takes the count, so NUL bytes are kept.
  size_t Count;
  while ((Count = fread(Chunk, 1, sizeof Chunk, Pipe)) > 0) Out.append(Chunk, Count);
  const int Status = pclose(Pipe);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

// A file that cannot be opened gives an empty vector, not an error; SetUp uses that to detect
// missing keys.
std::vector<uint8_t> ReadBytes(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &Path, const std::vector<uint8_t> &Bytes) {
  // The stream is a temporary, closed at the end of the statement, so a command started next sees
  // the whole file.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
}

void SigningFixture::SetUpTestSuite() {
  if (std::string(I2CDXE_IMAGE_FILE).empty()) return;
  std::string Template = testing::TempDir() + "secure-boot-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr) return;
  // Set before the loop, because At builds its paths from it.
  Temporary = Template;
  for (const char *Key : {"a", "b"}) {
    const std::string Stem = At(Key);
    Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -keyout " + Stem + ".key -out " +
          Stem + ".pem -subj '/CN=signer " + Key + "' && openssl x509 -in " + Stem +
          ".pem -outform DER -out " + Stem + ".der");
  }
  Original = ReadBytes(I2CDXE_IMAGE_FILE);
  CopyImage("unsigned.efi", Original);
}

void SigningFixture::TearDownTestSuite() {
  if (!Temporary.empty()) Shell("rm -rf " + Temporary);
  // Cleared so that a later suite in the same program cannot mistake the deleted folder for its
  // own: if making a new one fails, SetUp sees the empty name.
  Temporary.clear();
}

void SigningFixture::SetUp() {
  if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
  ASSERT_FALSE(Temporary.empty());
  // b.der is the last file the key loop makes, so its content shows that openssl worked up to the
  // end.
  ASSERT_FALSE(ReadBytes(At("b.der")).empty()) << "openssl made no throwaway keys";
}

std::string SigningFixture::CopyImage(const std::string &Name, const std::vector<uint8_t> &Bytes) {
  WriteBytes(At(Name), Bytes);
  // The link map belongs to the built image, and its path is derived from the image's path, so
  // each copy needs one under its own name.
  WriteBytes(LinkMapPathFor(At(Name)), ReadBytes(LinkMapPathFor(I2CDXE_IMAGE_FILE)));
  return At(Name);
}

// Key, In and Out are names in the folder, but the result is a full path, ready for Board. A
// failed signing is an EXPECT, since an ASSERT cannot return from a function with a value.
std::string SigningFixture::Sign(const std::string &Key, const std::string &In,
                                 const std::string &Out) {
  const SHELL_RUN Run = Shell(std::string(I2CDXE_SOURCE_DIR) + "/scripts/sign-image " + At(Key) +
                              ".key " + At(Key) + ".pem " + At(In) + " " + At(Out));
  EXPECT_EQ(Run.ExitCode, 0) << Run.Out;
  return At(Out);
}

SHELL_RUN SigningFixture::Board(const std::string &Arguments) {
  return Shell(std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board " + Arguments);
}
