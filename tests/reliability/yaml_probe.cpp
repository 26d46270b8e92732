/*
 * Parses a YAML file by running Python's yaml.safe_load through popen and reading its JSON output.
 * A failed run throws with whatever Python printed.
 */
#include "reliability/yaml_probe.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "common/shell_quote.h"

namespace quorvel::testing {

json parse_yaml_file(const std::string& path) {
  const std::string command =
      "python3 -c 'import json, sys, yaml; print(json.dumps(yaml.safe_load(open(sys.argv[1], encoding=\"utf-8\"))))' " +
      shell_quote(path) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start python3");
  std::string output;
  char buffer[4096];
  // The output is read to its end before pclose waits for the child.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(path + " is not YAML: " + output);
  return json::parse(output);
}

}  // namespace quorvel::testing
