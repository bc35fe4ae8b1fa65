#include "tools/devpath/devpath_commands.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "support/support.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/library_environment.h"
#include "tools/devpath/load_option.h"
#include "tools/devpath/text_encoding.h"

namespace {

std::string Hex(uint64_t Value, int Digits = 0) {
  std::ostringstream Text;
  Text << "0x" << std::hex << std::setfill('0') << std::setw(Digits) << Value;
  return Text.str();
}

// Takes a pool text from the library and releases it.
std::string TakeText(CHAR16 *Text) {
  std::string Result = Utf16ToUtf8(Text);
  if (Text != nullptr) FreeBootPool(Text);
  return Result;
}

void CollectNode(VOID *Context, const PATH_NODE_REPORT *Report) {
  static_cast<std::vector<PATH_NODE_REPORT> *>(Context)->push_back(*Report);
}

const char *VerdictNote(NODE_VERDICT Verdict) {
  switch (Verdict) {
    case NODE_RENDERED:
    case NODE_END_OF_PATH:
      return "";
    case NODE_WITHOUT_ROW:
      return "no renderer for this type and subtype: shown generically";
    case NODE_FAILS_CHECKS:
      return "too short for its fields, or a text field without its NUL: shown generically";
    case NODE_BAD_LENGTH:
      return "Length below 4 or beyond the end of the data";
    case NODE_HEADER_TRUNCATED:
      return "fewer than 4 bytes left for a node header";
  }
  return "";
}

struct PATH_TEXT {
  EFI_STATUS Status;
  std::string Text;
  UINT32 Findings;
  std::vector<PATH_NODE_REPORT> Nodes;
};

PATH_TEXT ConvertPath(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options) {
  PATH_TEXT Result{};
  CHAR16 *Text = nullptr;
  Result.Status =
      DevicePathToText(Path.data(), Path.size(), Options.DisplayOnly, Options.AllowShortcuts, &Text,
                       &Result.Findings, CollectNode, &Result.Nodes);
  Result.Text = TakeText(Text);
  return Result;
}

// One message for a path the converter could not walk to its end: false when there is none.
bool ReportPathFault(const PATH_TEXT &Converted, size_t Size, const std::string &Where,
                     std::ostream &Err) {
  if (Converted.Status != EFI_SUCCESS) {
    Err << "devpath: " << Where << "out of memory while converting the path\n";
    return true;
  }
  for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
    if (Node.Verdict == NODE_BAD_LENGTH) {
      Err << "devpath: " << Where << "node at byte offset " << Node.Offset << " has Length "
          << Node.Length << ", " << (Node.Length < 4 ? "below the minimum of 4" : "")
          << (Node.Length >= 4 ? "beyond the end of the data (" +
                                     std::to_string(Size - Node.Offset) + " bytes left)"
                               : "")
          << "\n";
      return true;
    }
    if (Node.Verdict == NODE_HEADER_TRUNCATED) {
      Err << "devpath: " << Where << "truncated node at byte offset " << Node.Offset << ": "
          << (Size - Node.Offset) << " bytes left, a node header needs 4\n";
      return true;
    }
  }
  if (Converted.Findings & PATH_TEXT_NO_END_NODE) {
    Err << "devpath: " << Where << "the path ends at byte " << Size
        << " without an End-of-entire-path node (7f ff 04 00); text so far: " << Converted.Text
        << "\n";
    return true;
  }
  return false;
}

}  // namespace

int RunToText(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options, std::ostream &Out,
              std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const PATH_TEXT Converted = ConvertPath(Path, Options);
  if (ReportPathFault(Converted, Path.size(), "", Err)) return EXIT_BAD_INPUT;
  Out << Converted.Text << "\n";
  return EXIT_DONE;
}

int RunFromText(const std::string &Text, const std::string &OutFile, std::ostream &Out,
                std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const std::u16string Wide = Utf8ToUtf16(Text);
  TEXT_TO_PATH_RESULT Result{};
  EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Wide.c_str(), &Result);
  if (Path == nullptr) {
    Err << "devpath: node " << Result.NodeIndex << ", character " << Result.Position << ": "
        << (Result.Message != nullptr ? Result.Message : "cannot convert") << "\n";
    // Show where: the text with a caret under the character.
    const std::string Before =
        Utf16ToUtf8(Wide.substr(0, std::min<size_t>(Result.Position, Wide.size())));
    Err << "  " << Text << "\n  " << std::string(Before.size(), ' ') << "^\n";
    return EXIT_BAD_INPUT;
  }
  // The path ends at its End-of-entire-path node.
  size_t Size = 0;
  const uint8_t *Bytes = reinterpret_cast<const uint8_t *>(Path);
  for (;;) {
    const size_t Length = Bytes[Size + 2] | Bytes[Size + 3] << 8;
    const bool End = Bytes[Size] == 0x7F && Bytes[Size + 1] == 0xFF;
    Size += Length;
    if (End) break;
  }
  std::vector<uint8_t> Copy(Bytes, Bytes + Size);
  FreeBootPool(Path);
  if (OutFile.empty()) {
    Out << FormatHexBytes(Copy.data(), Copy.size()) << "\n";
    return EXIT_DONE;
  }
  std::ofstream File(OutFile, std::ios::binary);
  File.write(reinterpret_cast<const char *>(Copy.data()), (std::streamsize)Copy.size());
  File.close();
  if (!File) {
    Err << "devpath: cannot write " << OutFile << "\n";
    return EXIT_BAD_INPUT;
  }
  return EXIT_DONE;
}

int RunNodes(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options, std::ostream &Out,
             std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const PATH_TEXT Converted = ConvertPath(Path, Options);
  if (Converted.Status != EFI_SUCCESS) {
    Err << "devpath: out of memory while converting the path\n";
    return EXIT_BAD_INPUT;
  }
  const std::u16string Wide = Utf8ToUtf16(Converted.Text);
  Out << "offset  type subtype length  text\n";
  for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
    std::string Text;
    if (Node.Verdict == NODE_END_OF_PATH) {
      Text = "(end of path)";
    } else if (Node.Verdict != NODE_HEADER_TRUNCATED) {
      Text =
          Utf16ToUtf8(Wide.substr(std::min<size_t>(Node.TextStart, Wide.size()), Node.TextCount));
    }
    char Line[64];
    std::snprintf(Line, sizeof Line, "0x%04zx  0x%02x 0x%02x    %-6u  ", (size_t)Node.Offset,
                  Node.Type, Node.SubType, Node.Length);
    Out << Line << Text;
    const char *Note = VerdictNote(Node.Verdict);
    if (*Note != 0) Out << "  [" << Note << "]";
    Out << "\n";
  }
  return ReportPathFault(Converted, Path.size(), "", Err) ? EXIT_BAD_INPUT : EXIT_DONE;
}

int RunLoadOption(const std::vector<uint8_t> &Data, const RENDER_OPTIONS &Options,
                  std::ostream &Out, std::ostream &Err) {
  std::string Error;
  const auto View = DecodeLoadOption(Data, &Error);
  if (!View) {
    Err << "devpath: " << Error << "\n";
    return EXIT_BAD_INPUT;
  }
  LIBRARY_ENVIRONMENT Environment;
  if (View->HasVariableAttributes) {
    Out << "Variable attributes: " << Hex(View->VariableAttributes, 8) << "\n";
  }
  Out << "Attributes: " << Hex(View->Attributes, 8) << " ("
      << DescribeLoadOptionAttributes(View->Attributes) << ")\n";
  Out << "Description: " << Utf16ToUtf8(View->Description) << "\n";
  for (size_t Index = 0; Index < View->FilePaths.size(); Index++) {
    const PATH_TEXT Converted = ConvertPath(View->FilePaths[Index], Options);
    const std::string Where = "file path " + std::to_string(Index) + ": ";
    if (ReportPathFault(Converted, View->FilePaths[Index].size(), Where, Err)) {
      return EXIT_BAD_INPUT;
    }
    Out << "File path " << Index << ": " << Converted.Text << "\n";
  }
  Out << "Optional data: "
      << (View->OptionalData.empty()
              ? std::string("(none)")
              : FormatHexBytes(View->OptionalData.data(), View->OptionalData.size()))
      << "\n";
  return EXIT_DONE;
}
