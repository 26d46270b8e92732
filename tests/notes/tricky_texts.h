#pragma once
// Texts that a careless YAML writer would let a reader take for something
// else: special words, numbers, dates, indicators, quotes, blanks at the
// ends, line breaks, escapes and characters outside ASCII.
namespace quorvel::notes::testing {

inline constexpr const char* kTrickyTexts[] = {
    "", "yes", "No", "on", "null", "~", "y", "N", "1.0", "0x10", "012", "1e5", "1_000", "1:30", "2001-12-14", ".inf",
    "+1", ": ", "a: b", "key:", "a:b", "a,b", "#", "a #b", "- x", "-", "- ", "[x]", "{x}", "&a", "*a", "!t", "|", ">",
    "'q'", "\"dq\"", "it's", "say \"hi\"", "%x", "@x", "`x", "=", "<<", "?", "http://x.y/z?q=1&r=2",
    "  leading spaces", "trailing ", "tab\there", "multi\nline\n\n  text", "end\n", "\r\n", "back\\slash",
    "é ü 漢字 🎉", "\xc2\x85", "\xe2\x80\xa8", "\xef\xbb\xbf", "\x7f",
    "a long text that a writer with a narrow width folds over several lines, with   runs of   spaces",
};

}  // namespace quorvel::notes::testing
