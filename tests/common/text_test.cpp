/*
 * Checks three text rules. trim strips Unicode white space and the four information separators
 * from both ends only. decode_text accepts only strict UTF-8 and turns CR LF and lone CR into LF.
 * drop_invalid_utf8 removes bytes that form no valid sequence and keeps the rest.
 */
#include <gtest/gtest.h>

#include "common/text.h"

namespace quorvel {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAndInformationSeparatorsAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"  \t\r\n", ""},
      {" a b ", "a b"},
      {"\x1c\x1d\x1e\x1f" "x\x1f", "x"},
      {"\xc2\x85x\xc2\xa0", "x"},                          // NEL, NO-BREAK SPACE
      {"\xe2\x80\x83x\xe3\x80\x80", "x"},                  // EM SPACE, IDEOGRAPHIC SPACE
      {"\xe2\x80\xa8x\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f", "x"},  // line/paragraph sep, narrow nbsp, math space
      {"\xe1\x9a\x80x", "x"},                              // OGHAM SPACE MARK
      {"a \xc2\xa0 b", "a \xc2\xa0 b"},                     // inside stays
      {"\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b"},  // ZERO WIDTH SPACE is not White_Space
      {"\x0b\x0cx", "x"},
      {"caf\xc3\xa9 ", "caf\xc3\xa9"},
      {"\xf0\x9f\x98\x80 ", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(DecodeText, StrictUtf8AndLineEndsReadAsLineFeeds) {
  // CR LF counts as one line end, so "c\n\r\n" becomes "c\n\n".
  EXPECT_EQ(decode_text("a\r\nb\rc\n\r\n"), "a\nb\nc\n\n");
  // A lone CR gives one LF, and the CR LF after it gives a second.
  EXPECT_EQ(decode_text("\r\r\n"), "\n\n");
  EXPECT_EQ(decode_text("caf\xc3\xa9 \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  const char* invalid[] = {
      "\xff", "a\x80", "\xc3", "\xc0\xaf",  // stray continuation, truncated, overlong
      "\xe0\x80\xaf", "\xed\xa0\x80",       // overlong, surrogate
      "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
  };
  for (const char* bytes : invalid) EXPECT_THROW(decode_text(bytes), DecodeError) << bytes;
  try {
    decode_text("ab\xff");
  } catch (const DecodeError& failure) {
    // The position is zero-based: 'a' is 0 and 'b' is 1, so the 0xff is at 2.
    EXPECT_STREQ(failure.what(), "'utf-8' codec can't decode byte 0xff in position 2: invalid start byte");
  }
}

TEST(DropInvalidUtf8, KeepsEveryValidSequence) {
  // The stray 0xff and the truncated lead at the end are dropped, and the complete two-byte
  // sequence between them stays.
  EXPECT_EQ(drop_invalid_utf8("a\xff" "b\xc3\xa9\xc3"), "ab\xc3\xa9");
  // A surrogate encoding is dropped as a whole three-byte sequence.
  EXPECT_EQ(drop_invalid_utf8("\xed\xa0\x80x"), "x");
  EXPECT_EQ(drop_invalid_utf8("\xe2\x82\xac"), "\xe2\x82\xac");
}

}  // namespace
}  // namespace quorvel
