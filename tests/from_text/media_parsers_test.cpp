// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/common/case_names.h"
#include "tests/from_text/node_parsing_fixture.h"

namespace {

// Runs the media and BBS parsers on parameter text and compares the nodes they build with expected
// bytes, given in hex with the header first. Both tables go through the same body. They matter
// most where the stored order differs from the text, where a keyword alone decides part of the
// node, and where bad input yields zeros in place of a refusal.
class MediaAndBbsParsers : public NodeParsing, public testing::WithParamInterface<PARSE_CASE> {};

TEST_P(MediaAndBbsParsers, BuildTheNode) { ExpectCase(GetParam()); }

#define ZERO_GUID "00000000000000000000000000000000"

// HD names its signature third but stores it after start and size, so 63 and 100 come first as 3F
// and 64. An MBR signature fills 4 of the 16 bytes. The scheme names are case-sensitive: "mbr" is
// read as a number and gives 0, while 7 is kept as the last byte with an empty signature. RamDisk
// takes its GUID last but stores it before the instance, which keeps 16 bits, so 0x10001 becomes
// 1. The four virtual disk and CD keywords bring their own GUID and ignore one in the text.
INSTANTIATE_TEST_SUITE_P(
    Media, MediaAndBbsParsers,
    testing::Values(
        PARSE_CASE{u"HD", u"1,MBR,0x1F,63,100",
                   "04 01 2A 00 01000000 3F00000000000000 6400000000000000"
                   " 1F000000 000000000000000000000000 01 01"},
        PARSE_CASE{u"HD", u"2,GPT," SAMPLE_GUID_TEXT u",34,100",
                   "04 01 2A 00 02000000 2200000000000000 6400000000000000 " SAMPLE_GUID_BYTES
                   " 02 02"},
        PARSE_CASE{u"HD", u"2,GPT,nonsense,34,100",
                   "04 01 2A 00 02000000 2200000000000000 6400000000000000 " ZERO_GUID " 02 02"},
        PARSE_CASE{u"HD", u"3,7,x,0,0",
                   "04 01 2A 00 03000000 0000000000000000 0000000000000000 " ZERO_GUID " 00 07"},
        PARSE_CASE{u"HD", u"1,mbr,5,0,0",
                   "04 01 2A 00 01000000 0000000000000000 0000000000000000 " ZERO_GUID " 00 00"},
        PARSE_CASE{u"CDROM", u"2,0x10,0x20",
                   "04 02 18 00 02000000 1000000000000000 2000000000000000"},
        PARSE_CASE{u"VenMedia", SAMPLE_GUID_TEXT u",01", "04 03 15 00 " SAMPLE_GUID_BYTES " 01"},
        PARSE_CASE{u"Media", SAMPLE_GUID_TEXT, "04 05 14 00 " SAMPLE_GUID_BYTES},
        PARSE_CASE{u"FvFile", SAMPLE_GUID_TEXT, "04 06 14 00 " SAMPLE_GUID_BYTES},
        PARSE_CASE{u"Fv", SAMPLE_GUID_TEXT, "04 07 14 00 " SAMPLE_GUID_BYTES},
        PARSE_CASE{u"Fv", u"{" SAMPLE_GUID_TEXT u"}", "04 07 14 00 " ZERO_GUID},
        PARSE_CASE{u"Offset", u"0x200", "04 08 18 00 00000000 0002000000000000 0000000000000000"},
        PARSE_CASE{u"Offset", u"1,2", "04 08 18 00 00000000 0100000000000000 0200000000000000"},
        PARSE_CASE{u"RamDisk", u"0x100,0x1FF,1," SAMPLE_GUID_TEXT,
                   "04 09 26 00 0001000000000000 FF01000000000000 " SAMPLE_GUID_BYTES " 01 00"},
        PARSE_CASE{u"RamDisk", u"0x100,0x1FF,1",
                   "04 09 26 00 0001000000000000 FF01000000000000 " ZERO_GUID " 01 00"},
        PARSE_CASE{u"VirtualDisk", u"1,2,3",
                   "04 09 26 00 0100000000000000 0200000000000000"
                   " 5A53AB77 FC45 4B62 5560F7B281D1F96E 03 00"},
        PARSE_CASE{u"VirtualCD", u"0x100,0x1FF,0," SAMPLE_GUID_TEXT,
                   "04 09 26 00 0001000000000000 FF01000000000000"
                   " 30BD5A3D 7541 CE87 6D64D2ADE523C4BB 00 00"},
        PARSE_CASE{u"PersistentVirtualDisk", u"0,0,0x10001",
                   "04 09 26 00 0000000000000000 0000000000000000"
                   " C902EA5C 074D D369 269F4496FBE096F9 01 00"},
        PARSE_CASE{u"PersistentVirtualCD", u"",
                   "04 09 26 00 0000000000000000 0000000000000000"
                   " 88810108 CD42 48BB 100F5387D53DED3D 00 00"},
        PARSE_CASE{u"MediaPath", u"6,AB", "04 06 05 00 AB"}),
    CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

// Device names map to numbers, HD to 2 for example, and match case-sensitively, so "hd" falls
// through to the number reading and gives 0. The flags come third in the text but are stored
// before the name. The length is 8 bytes plus the name and its terminator: "Disk 0" gives 8 + 6 +
// 1 = 15, or 0F, and an empty name 9.
INSTANTIATE_TEST_SUITE_P(
    Bbs, MediaAndBbsParsers,
    testing::Values(PARSE_CASE{u"BbsPath", u"1,0200", "05 01 06 00 02 00"},
                    PARSE_CASE{u"BBS", u"HD,Disk 0,0", "05 01 0F 00 0200 0000 4469736B2030 00"},
                    PARSE_CASE{u"BBS", u"Network,,0x10", "05 01 09 00 0600 1000 00"},
                    PARSE_CASE{u"BBS", u"7,x,0", "05 01 0A 00 0700 0000 78 00"},
                    PARSE_CASE{u"BBS", u"Floppy,a,1", "05 01 0A 00 0100 0100 61 00"},
                    PARSE_CASE{u"BBS", u"CDROM,,", "05 01 09 00 0300 0000 00"},
                    PARSE_CASE{u"BBS", u"PCMCIA,,", "05 01 09 00 0400 0000 00"},
                    PARSE_CASE{u"BBS", u"USB,,", "05 01 09 00 0500 0000 00"},
                    PARSE_CASE{u"BBS", u"hd,,", "05 01 09 00 0000 0000 00"},
                    // The low byte of each character is kept.
                    PARSE_CASE{u"BBS", u"1,\u0141", "05 01 0A 00 0100 0000 41 00"}),
    CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

}  // namespace
