#pragma once
// Stand-ins for outside programs: small shell scripts in a folder that is put
// first on PATH (or alone on it) for a test's lifetime.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

// Sets or removes an environment variable; puts the former value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> former_;
};

class FakePrograms {
 public:
  // folder is created. With alone, PATH holds only the folder, so no real
  // program of the same name can be reached.
  explicit FakePrograms(std::string folder, bool alone = false);
  // A /bin/sh script running body. It records its arguments first, each
  // followed by a NUL byte, in <folder>/<name>.args.
  void add(const std::string& name, std::string_view body) const;
  // The arguments of the last run of name; empty when it never ran.
  std::vector<std::string> arguments_of(const std::string& name) const;
  bool ran(const std::string& name) const;
  std::string path_of(const std::string& name) const;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  ScopedEnvironment path_;
};

}  // namespace quorvel::testing
