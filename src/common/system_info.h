#pragma once
// The few facts about the running system that the pickers and the terminal
// branch on. Tests stand in another system's name to reach every branch.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The system's name as uname reports it: "Linux", "Darwin", "Windows" or any other.
std::string operating_system_name();

// Replaces the reported name until reset with std::nullopt.
void set_operating_system_name_for_testing(std::optional<std::string> name);

// The full path of the first executable file named name on the search path
// (PATH, or the system's default path when PATH is unset). A name holding a
// separator is taken as a path and checked as it is.
std::optional<std::string> find_program(std::string_view name);

}  // namespace quorvel
