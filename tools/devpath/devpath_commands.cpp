// SPDX-License-Identifier: MIT
#include "tools/devpath/devpath_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "devicepath/text_to_path.h"
#include "include/efi_device_path.h"
#include "support/support.h"
#include "tools/common/shown_text.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/library_environment.h"
#include "tools/devpath/load_option_report.h"
#include "tools/devpath/text_encoding.h"

namespace {

// Carries out the commands once their input is in memory: it shows binary paths and load options
// as text, a table or JSON, and builds binary ones from text. Bytes go through ConvertPathList,
// which splits them into paths with their start offsets; texts go through PathFromText, which
// returns a copy the caller owns. Results go to Out, messages to Err, and the exit status is
// returned. The Run functions make a LIBRARY_ENVIRONMENT before any conversion; PathFromText and
// BuildLoadOption leave that to their callers. Notes on what a text does not carry become failures
// only under --strict.
const char *VerdictNote(NODE_VERDICT Verdict) {
  switch (Verdict) {
    case NODE_RENDERED:
    case NODE_END_OF_PATH:
      return "";
    case NODE_WITHOUT_ROW:
      return "no renderer for this type and subtype: shown generically";
    case NODE_FAILS_CHECKS:
      return "too short for its fields, or a text without its NUL: shown generically";
    case NODE_TEXT_LOSES_BYTES:
      return "its keyword text cannot hold all of its bytes: shown generically";
    case NODE_BAD_LENGTH:
      return "Length below 4 or beyond the end of the data";
    case NODE_HEADER_TRUNCATED:
      return "fewer than 4 bytes left for a node header";
  }
  // Reached only by a value that is none of the enumerators above. An empty note makes RunNodes
  // print no brackets and leave out the JSON key.
  return "";
}

// One JSON document, always valid UTF-8.
void WriteJson(const nlohmann::ordered_json &Json, std::ostream &Out) {
  WriteJsonDocument(Json, Out);
}

// Returns false once it has written the reason to Err. The terminal test compares the address of
// Out with std::cout, so a caller that passes another stream is not refused.
bool WriteBytes(const std::vector<uint8_t> &Bytes, const std::string &OutFile, std::ostream &Out,
                std::ostream &Err) {
  // Binary bytes would garble a terminal: there they go only when --out - asks for them.
  if (OutFile.empty() && &Out == &std::cout && isatty(STDOUT_FILENO)) {
    Err << "devpath: the output is binary and standard output is a terminal: give --out FILE, "
           "or --out - to write it there anyway\n";
    return false;
  }
  // An empty name gets here only when Out is not a terminal; "-" gets here either way.
  if (OutFile.empty() || OutFile == "-") {
    Out.write(reinterpret_cast<const char *>(Bytes.data()), (std::streamsize)Bytes.size());
    return true;
  }
  std::ofstream File(OutFile, std::ios::binary);
  File.write(reinterpret_cast<const char *>(Bytes.data()), (std::streamsize)Bytes.size());
  // Closing before the test flushes the buffered bytes, so a write that fails only then is noticed
  // as well; the destructor would drop that error. A failed open also leaves the stream in a
  // failed state, so one test covers opening, writing and closing.
  File.close();
  if (!File)
    Err << "devpath: cannot write " << ShownText(OutFile) << ": " << std::strerror(errno) << "\n";
  return (bool)File;
}

// The header fields of the node at Offset as far as the bytes reach: -1 where they end.
struct HEADER_BYTES {
  // Wider than a byte, so that -1 can never be mistaken for a value read from the path.
  int Type, SubType, Length;
};

HEADER_BYTES HeaderBytes(const std::vector<uint8_t> &Path, size_t Offset) {
  // Offset must not be beyond the end of Path, or this unsigned subtraction wraps to a huge count.
  const size_t Left = Path.size() - Offset;
  // Length is two bytes, low byte first: 2a 01 is 0x2a | 0x01 << 8 = 298. With three bytes left,
  // the type and subtype are given and Length is -1, since half a length says nothing.
  return {Left >= 1 ? Path[Offset] : -1, Left >= 2 ? Path[Offset + 1] : -1,
          Left >= 4 ? Path[Offset + 2] | Path[Offset + 3] << 8 : -1};
}

}  // namespace

// Where is put in front of each message, so that a caller with several texts can say which one
// failed; it may be empty. On failure the message is already on Err when nothing is returned.
std::optional<std::vector<uint8_t>> PathFromText(const std::string &Text, const std::string &Where,
                                                 std::ostream &Err, bool Strict) {
  // The library reads a text up to its first NUL: one inside would cut the path short unseen.
  if (const size_t Nul = Text.find('\0'); Nul != std::string::npos) {
    Err << "devpath: " << Where << "a NUL character at byte " << Nul
        << " would end the text there\n";
    return std::nullopt;
  }
  std::string Error;
  const auto Wide = DecodeUtf8(Text, &Error);
  if (!Wide) {
    Err << "devpath: " << Where << ShownText(Error) << "\n";
    return std::nullopt;
  }
  // Starts zeroed, so Message tests as null below if the library sets none.
  TEXT_TO_PATH_RESULT Result{};
  // A boot entry is written for the device the text names: nothing is changed to fit.
  EFI_DEVICE_PATH_PROTOCOL *Path = Strict ? TextToDevicePathStrict(Wide->c_str(), &Result)
                                          : TextToDevicePath(Wide->c_str(), &Result);
  if (Path == nullptr) {
    Err << "devpath: " << Where << "node " << Result.NodeIndex << ", character " << Result.Position
        << ": " << (Result.Message != nullptr ? Result.Message : "cannot convert") << "\n";
    // Show where: the text, escaped as every message quotes it, with a caret under the
    // character (one column per character shown).
    const std::string Before =
        ShownText(Utf16ToUtf8(Wide->substr(0, std::min<size_t>(Result.Position, Wide->size()))));
    // Counts the bytes that start a UTF-8 character and skips continuation bytes, which have the
    // form 10xxxxxx. An é is c3 a9: c3 counts and a9 does not, so it takes one column. Before is
    // escaped like the line it is measured against, so the width of an escape counts too.
    const size_t Columns = (size_t)std::count_if(Before.begin(), Before.end(), [](char Byte) {
      return ((unsigned char)Byte & 0xC0) != 0x80;
    });
    Err << "  " << ShownText(Text) << "\n  " << std::string(Columns, ' ') << "^\n";
    return std::nullopt;
  }
  // The path ends at its End-of-entire-path node.
  size_t Size = 0;
  const uint8_t *Bytes = reinterpret_cast<const uint8_t *>(Path);
  // Nothing but the End node stops this walk, so it is meant for paths the library has just built
  // and not for bytes from input.
  for (;;) {
    // The length in a node's header covers the header itself, so adding it leads to the next node.
    const size_t Length = Bytes[Size + 2] | Bytes[Size + 3] << 8;
    // Both fields are compared because an End-of-instance node has the same type with another
    // subtype; a path of several instances is copied whole.
    const bool End =
        Bytes[Size] == END_DEVICE_PATH_TYPE && Bytes[Size + 1] == END_ENTIRE_DEVICE_PATH_SUBTYPE;
    // Added before the test so that the End node is part of the copy: a 12-byte node and the
    // 4-byte End node take Size from 0 to 12 to 16.
    Size += Length;
    if (End) break;
  }
  std::vector<uint8_t> Copy(Bytes, Bytes + Size);
  // The bytes are in Copy by now. The library's allocation is released here, as the caller gets
  // only the vector.
  FreeBootPool(Path);
  return Copy;
}

// The message for bytes after the last End node that are not a path; empty when none are.
std::string TrailingBytesMessage(const std::vector<uint8_t> &Bytes, size_t Start) {
  // A Start equal to the size means that the last path used up all the bytes. With 20 bytes and
  // Start 16, the message below speaks of 4 bytes at byte offset 16.
  if (Start >= Bytes.size()) return "";
  const size_t Count = Bytes.size() - Start;
  return std::to_string(Count) + (Count == 1 ? " byte" : " bytes") +
         " after the End node, at byte offset " + std::to_string(Start) +
         ", are not a device path: " + FormatHexBytes(Bytes.data() + Start, Count);
}

// What the text does not carry: each node whose text reads back as other bytes, then the
// bytes after the last path.
std::vector<std::string> PathListNotes(const std::vector<uint8_t> &Bytes, const PATH_LIST &List,
                                       const RENDER_OPTIONS &Options) {
  std::vector<std::string> Notes;
  // Each path is compared from its own start, so the notes come in the order of the bytes, with
  // the trailing bytes last.
  for (size_t Index = 0; Index < List.Paths.size(); Index++) {
    for (std::string &Note :
         ReadBackDifferences(Bytes, List.Starts[Index], List.Paths[Index], Options))
      Notes.push_back(std::move(Note));
  }
  if (std::string Trailing = TrailingBytesMessage(Bytes, List.TrailingStart); !Trailing.empty())
    Notes.push_back(std::move(Trailing));
  return Notes;
}

// Reports the notes: warnings, or under --strict a failure.
int ReportNotes(const std::vector<std::string> &Notes, bool Strict, std::ostream &Err) {
  for (const std::string &Note : Notes)
    Err << "devpath: " << (Strict ? "" : "warning: ") << ShownText(Note) << "\n";
  // Strict alone does not fail: without notes the status is EXIT_DONE in both modes.
  return Strict && !Notes.empty() ? EXIT_BAD_INPUT : EXIT_DONE;
}

int RunToText(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options,
              const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const PATH_LIST List = ConvertPathList(Path, Options);
  // Paths[0] is read without a test, so ConvertPathList has to return at least one path, even for
  // empty input. The fault is looked for before anything is printed, so a broken path leaves Out
  // empty; RunNodes prints its table first.
  const std::string Fault = PathFault(List.Paths[0], Path.size());
  if (!Fault.empty()) {
    Err << "devpath: " << ShownText(Fault) << "\n";
    return EXIT_BAD_INPUT;
  }
  // A path list shows a path a line.
  for (const PATH_TEXT &Converted : List.Paths) Out << Utf16ToUtf8(Converted.Text) << "\n";
  return ReportNotes(PathListNotes(Path, List, Options), Report.Strict, Err);
}

int RunFromText(const std::string &Text, const std::string &OutFile, std::ostream &Out,
                std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const auto Path = PathFromText(Text, "", Err);
  if (!Path) return EXIT_BAD_INPUT;
  // Without --out the bytes are printed as hex, so the terminal test in WriteBytes, which needs an
  // empty name, never applies to this command.
  if (OutFile.empty()) {
    Out << FormatHexBytes(Path->data(), Path->size()) << "\n";
    return EXIT_DONE;
  }
  return WriteBytes(*Path, OutFile, Out, Err) ? EXIT_DONE : EXIT_BAD_INPUT;
}

int RunNodes(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options,
             const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const bool Json = Report.Json;
  const PATH_LIST List = ConvertPathList(Path, Options);
  // Every path is checked before the first line goes out, so running out of memory does not leave
  // half a table.
  for (const PATH_TEXT &Converted : List.Paths) {
    if (Converted.Status != EFI_SUCCESS) {
      Err << "devpath: out of memory while converting the path\n";
      return EXIT_BAD_INPUT;
    }
  }
  nlohmann::ordered_json Document;
  // Made an array up front, so that a document without nodes has [] here and not a missing key.
  Document["nodes"] = nlohmann::ordered_json::array();
  if (!Json) Out << "offset  type subtype length  text\n";
  for (size_t Index = 0; Index < List.Paths.size(); Index++) {
    const PATH_TEXT &Converted = List.Paths[Index];
    // Node is a copy because its offset is changed: a node at 12 in a path that starts at 20
    // becomes 32. HeaderBytes needs that same offset, as it indexes the whole input.
    for (PATH_NODE_REPORT Node : Converted.Nodes) {
      // Offsets count from the start of the bytes, over every path of a list.
      Node.Offset += List.Starts[Index];
      // Stays empty for a truncated header, which has no text to show.
      std::string Text;
      if (Node.Verdict == NODE_END_OF_PATH) {
        Text = "(end of path)";
      } else if (Node.Verdict != NODE_HEADER_TRUNCATED) {
        // substr throws when its start is beyond the end, hence the min; a count that is too large
        // it cuts off itself.
        Text = Utf16ToUtf8(Converted.Text.substr(
            std::min<size_t>(Node.TextStart, Converted.Text.size()), Node.TextCount));
      }
      // A truncated header shows the bytes that are there.
      const HEADER_BYTES Header = HeaderBytes(Path, Node.Offset);
      const char *Note = VerdictNote(Node.Verdict);
      if (Json) {
        nlohmann::ordered_json Entry;
        Entry["offset"] = Node.Offset;
        // A field the bytes do not reach is null, so the key is there for every node.
        Entry["type"] = Header.Type >= 0 ? nlohmann::ordered_json(Header.Type) : nullptr;
        Entry["subtype"] = Header.SubType >= 0 ? nlohmann::ordered_json(Header.SubType) : nullptr;
        Entry["length"] = Header.Length >= 0 ? nlohmann::ordered_json(Header.Length) : nullptr;
        // The words "(end of path)" are for the table only; JSON marks that node with end_of_path
        // and leaves its text empty.
        Entry["text"] = Node.Verdict == NODE_END_OF_PATH ? "" : Text;
        Entry["end_of_path"] = Node.Verdict == NODE_END_OF_PATH;
        if (*Note != 0) Entry["note"] = Note;
        Document["nodes"].push_back(Entry);
        continue;
      }
      char Line[64];
      // The placeholders for type and subtype are padded to four characters, the width of "0x7f",
      // so the columns stay aligned when a header is cut short.
      char Type[8] = "--  ", SubType[8] = "--  ", Length[8] = "--";
      if (Header.Type >= 0) std::snprintf(Type, sizeof Type, "0x%02x", Header.Type);
      if (Header.SubType >= 0) std::snprintf(SubType, sizeof SubType, "0x%02x", Header.SubType);
      if (Header.Length >= 0) std::snprintf(Length, sizeof Length, "%u", (unsigned)Header.Length);
      // Only the short columns go through the fixed buffer; the text can have any length and is
      // streamed after it. Offset 12, type 4, subtype 4 and length 40 give "0x000c  0x04 0x04
      // 40      ".
      std::snprintf(Line, sizeof Line, "0x%04zx  %s %s    %-6s  ", (size_t)Node.Offset, Type,
                    SubType, Length);
      Out << Line << Text;
      if (*Note != 0) Out << "  [" << Note << "]";
      Out << "\n";
    }
  }
  // Looked for only after the nodes are listed, so the output shows how far the path could be read
  // before the fault.
  const std::string Fault = PathFault(List.Paths[0], Path.size());
  const std::string Trailing = TrailingBytesMessage(Path, List.TrailingStart);
  // TrailingStart may equal the size, which gives an empty vector, but must not exceed it.
  const std::vector<uint8_t> TrailingBytes(Path.begin() + (long)List.TrailingStart, Path.end());
  if (!Json && !Trailing.empty()) {
    char Line[64];
    std::snprintf(Line, sizeof Line, "0x%04zx  (%zu %s not a path)  ", List.TrailingStart,
                  TrailingBytes.size(), TrailingBytes.size() == 1 ? "byte" : "bytes");
    Out << Line << FormatHexBytes(TrailingBytes.data(), TrailingBytes.size()) << "\n";
  }
  // The document is written even when there is a fault, which it then carries as "error";
  // "trailing_bytes" and "error" are left out when there is nothing to say.
  if (Json) {
    // "text" stays the first path's; "paths" has every path of a list.
    Document["text"] = Utf16ToUtf8(List.Paths[0].Text);
    Document["paths"] = nlohmann::ordered_json::array();
    for (const PATH_TEXT &Converted : List.Paths)
      Document["paths"].push_back(Utf16ToUtf8(Converted.Text));
    if (!Trailing.empty()) Document["trailing_bytes"] = JsonHex(TrailingBytes);
    if (!Fault.empty()) Document["error"] = Fault;
    WriteJson(Document, Out);
  }
  // A fault fails the command with or without --strict, and the notes are then skipped.
  if (Fault.empty()) return ReportNotes(PathListNotes(Path, List, Options), Report.Strict, Err);
  Err << "devpath: " << ShownText(Fault) << "\n";
  return EXIT_BAD_INPUT;
}

int RunLoadOption(const std::vector<uint8_t> &Data, LOAD_OPTION_FORM Form,
                  const RENDER_OPTIONS &Options, const REPORT_OPTIONS &Report, std::ostream &Out,
                  std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  std::string Error;
  const auto Decoded = ReportLoadOption(Data, Form, Options, &Error);
  if (!Decoded) {
    // With --json the reason is a document too, as nodes and boot give it.
    if (Report.Json) WriteJson({{"error", Error}}, Out);
    // Written with --json too, so Err has the reason in both modes.
    Err << "devpath: " << ShownText(Error) << "\n";
    return EXIT_BAD_INPUT;
  }
  if (Report.Json) {
    WriteJson(LoadOptionJson(*Decoded), Out);
  } else {
    PrintLoadOption(*Decoded, Out);
  }
  for (const std::string &Warning : Decoded->View.Warnings) {
    Err << "devpath: warning: " << ShownText(Warning) << "\n";
  }
  // Strict changes only the exit status here; unlike in ReportNotes, the lines above keep the word
  // "warning".
  return Report.Strict && !Decoded->View.Warnings.empty() ? EXIT_BAD_INPUT : EXIT_DONE;
}

std::optional<std::vector<uint8_t>> BuildLoadOption(const LOAD_OPTION_SPEC &Spec,
                                                    std::ostream &Err) {
  std::string Error;
  const auto Description = DecodeUtf8(Spec.Description, &Error);
  if (!Description) {
    Err << "devpath: --description: " << ShownText(Error) << "\n";
    return std::nullopt;
  }
  std::vector<std::vector<uint8_t>> Paths;
  for (size_t Index = 0; Index < Spec.Paths.size(); Index++) {
    // Paths are numbered from 1 in messages, so the second one fails as "--path 2: ". The final
    // argument selects the strict conversion, and the first text that fails ends the build.
    auto Path =
        PathFromText(Spec.Paths[Index], "--path " + std::to_string(Index + 1) + ": ", Err, true);
    if (!Path) return std::nullopt;
    Paths.push_back(std::move(*Path));
  }
  // Two different words are passed: Spec.Attributes belongs to the entry itself, while the
  // optional one is the variable's attribute word that goes in front for efivarfs. Without
  // --efivarfs it is nullopt and nothing is put in front.
  auto Bytes = EncodeLoadOption(
      Spec.Attributes, *Description, Paths, Spec.OptionalData,
      Spec.Efivarfs ? std::optional<uint32_t>(LOAD_OPTION_VARIABLE_ATTRIBUTES) : std::nullopt,
      &Error);
  if (!Bytes) Err << "devpath: " << ShownText(Error) << "\n";
  return Bytes;
}

int RunMakeLoadOption(const LOAD_OPTION_SPEC &Spec, const std::string &OutFile, std::ostream &Out,
                      std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  const auto Bytes = BuildLoadOption(Spec, Err);
  if (!Bytes) return EXIT_BAD_INPUT;
  // OutFile may be empty here, and the bytes then go to Out unless that is a terminal, where
  // WriteBytes refuses and the status is EXIT_BAD_INPUT.
  return WriteBytes(*Bytes, OutFile, Out, Err) ? EXIT_DONE : EXIT_BAD_INPUT;
}
