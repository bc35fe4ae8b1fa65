// SPDX-License-Identifier: MIT
#include "tools/devpath/path_conversion.h"

#include "devicepath/text_to_path.h"
#include "include/efi_device_path.h"
#include "support/support.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/text_encoding.h"

namespace {

// Converts binary device paths to text through the library and judges the result. ConvertPath
// gathers the text and, through this callback, a copy of each node report; PathFault,
// ConvertPathList and ReadBackDifferences then work from those records. Node offsets count from
// the start of the bytes given to ConvertPath, so a caller that passes part of a buffer has to add
// its own start.
void CollectNode(VOID *Context, const PATH_NODE_REPORT *Report) {
  static_cast<std::vector<PATH_NODE_REPORT> *>(Context)->push_back(*Report);
}

}  // namespace

PATH_TEXT ConvertPath(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options) {
  PATH_TEXT Result{};
  CHAR16 *Text = nullptr;
  Result.Status =
      DevicePathToText(Path.data(), Path.size(), Options.DisplayOnly, Options.AllowShortcuts, &Text,
                       &Result.Findings, CollectNode, &Result.Nodes);
  // The library's buffer is copied and then released here, so the result owns its text. Without a
  // buffer the text stays empty.
  if (Text != nullptr) {
    Result.Text = Text;
    FreeBootPool(Text);
  }
  return Result;
}

// Returns the first fault found. The nodes are searched before the missing end node is reported,
// so a bad length or a cut-off header is named by its position.
std::string PathFault(const PATH_TEXT &Converted, size_t Size) {
  if (Converted.Status != EFI_SUCCESS) return "out of memory while converting the path";
  for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
    if (Node.Verdict == NODE_BAD_LENGTH) {
      return "node at byte offset " + std::to_string(Node.Offset) + " has Length " +
             std::to_string(Node.Length) + ", " +
             (Node.Length < 4 ? "below the minimum of 4"
                              : "beyond the end of the data (" +
                                    std::to_string(Size - Node.Offset) + " bytes left)");
    }
    if (Node.Verdict == NODE_HEADER_TRUNCATED) {
      return "truncated node at byte offset " + std::to_string(Node.Offset) + ": " +
             std::to_string(Size - Node.Offset) + " bytes left, a node header needs 4";
    }
  }
  if (Converted.Findings & PATH_TEXT_NO_END_NODE) {
    return "the path ends at byte " + std::to_string(Size) +
           " without an End-of-entire-path node (7f ff 04 00); text so far: " +
           Utf16ToUtf8(Converted.Text);
  }
  return "";
}

// Each round converts everything from Start on and uses the end node to learn where that path
// stops. If 24 bytes form a path and the 4 after it do not convert, Starts holds 0 and
// TrailingStart is 24.
PATH_LIST ConvertPathList(const std::vector<uint8_t> &Bytes, const RENDER_OPTIONS &Options) {
  PATH_LIST List;
  size_t Start = 0;
  // The body runs at least once, so even empty input gives one entry.
  do {
    const std::vector<uint8_t> Rest(Bytes.begin() + (long)Start, Bytes.end());
    PATH_TEXT Converted = ConvertPath(Rest, Options);
    const bool Faulty = !PathFault(Converted, Rest.size()).empty();
    if (Faulty && !List.Paths.empty()) break;
    size_t Size = Rest.size();
    for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
      if (Node.Verdict == NODE_END_OF_PATH) Size = Node.Offset + Node.Length;
    }
    List.Starts.push_back(Start);
    List.Paths.push_back(std::move(Converted));
    // A faulty first path takes all remaining bytes, which ends the loop and leaves no trailing
    // part.
    Start = Faulty ? Bytes.size() : Start + Size;
  } while (Start < Bytes.size());
  List.TrailingStart = Start;
  return List;
}

std::vector<std::string> ReadBackDifferences(const std::vector<uint8_t> &Bytes, size_t Start,
                                             const PATH_TEXT &Converted,
                                             const RENDER_OPTIONS &Options) {
  std::vector<std::string> Differences;
  if (Options.DisplayOnly) return Differences;
  for (size_t Index = 0; Index < Converted.Nodes.size(); Index++) {
    const PATH_NODE_REPORT &Node = Converted.Nodes[Index];
    const bool Whole = Node.Verdict == NODE_RENDERED || Node.Verdict == NODE_WITHOUT_ROW ||
                       Node.Verdict == NODE_FAILS_CHECKS || Node.Verdict == NODE_TEXT_LOSES_BYTES;
    // Nodes that were cut off have no complete bytes to compare, and end nodes are not compared.
    if (!Whole || Node.Type == END_DEVICE_PATH_TYPE) continue;
    // substr throws when its start lies past the end of the text, hence the clamp.
    const std::u16string Text = Converted.Text.substr(
        std::min<size_t>(Node.TextStart, Converted.Text.size()), Node.TextCount);
    const uint8_t *Original = Bytes.data() + Start + Node.Offset;
    TEXT_TO_PATH_RESULT Result{};
    EFI_DEVICE_PATH_PROTOCOL *Back = TextToDeviceNode(Text.c_str(), &Result);
    std::string Read =
        "nothing (" + std::string(Result.Message != nullptr ? Result.Message : "") + ")";
    bool Same = false;
    if (Back != nullptr) {
      const auto *Built = reinterpret_cast<const uint8_t *>(Back);
      const size_t Length = DevicePathNodeLength(Back);
      // The lengths are compared first, so std::equal does not read past the original node.
      Same = Length == Node.Length && std::equal(Built, Built + Length, Original);
      // The bytes are formatted before the node is freed, because the message below still needs
      // them.
      Read = FormatHexBytes(Built, Length);
      FreeBootPool(Back);
    }
    if (Same) continue;
    Differences.push_back("node " + std::to_string(Index) + " at byte offset " +
                          std::to_string(Start + Node.Offset) + ", " + Utf16ToUtf8(Text) +
                          ", reads back as " + Read + " instead of " +
                          FormatHexBytes(Original, Node.Length));
  }
  return Differences;
}
