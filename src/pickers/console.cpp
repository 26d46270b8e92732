/*
 * Serializes console exchanges behind one mutex. Each call holds it from printing the prompt to
 * reading its last answer, and the same lock guards the stream swap in set_console_for_testing.
 * Each line is flushed, so a prompt shows before the read blocks.
 */
#include "pickers/console.h"

#include <iostream>
#include <mutex>
#include <stdexcept>

#include "common/text.h"

namespace quorvel::pickers {
namespace {

std::mutex console_mutex;
std::istream* console_input = &std::cin;
std::ostream* console_output = &std::cout;

void write_line(std::string_view text) { *console_output << text << '\n' << std::flush; }

std::string read_trimmed_line() {
  std::string line;
  // Clears any fail or end flag left by an earlier read, so each ask tries the stream afresh
  // instead of failing at once.
  console_input->clear();
  if (!std::getline(*console_input, line)) throw std::runtime_error("EOF when reading a line");
  return trim(decode_text(line));
}

}  // namespace

void print_line(std::string_view text) {
  std::lock_guard guard(console_mutex);
  write_line(text);
}

std::string ask_line(std::string_view prompt) {
  std::lock_guard guard(console_mutex);
  write_line(prompt);
  return read_trimmed_line();
}

std::vector<std::string> ask_lines(std::string_view prompt) {
  std::lock_guard guard(console_mutex);
  write_line(prompt);
  std::vector<std::string> lines;
  // A line of only spaces trims to empty and so also ends the list. Input that ends first throws
  // from read_trimmed_line.
  for (std::string line = read_trimmed_line(); !line.empty(); line = read_trimmed_line()) lines.push_back(line);
  return lines;
}

void set_console_for_testing(std::istream* input, std::ostream* output) {
  std::lock_guard guard(console_mutex);
  console_input = input ? input : &std::cin;
  console_output = output ? output : &std::cout;
}

}  // namespace quorvel::pickers
