#include "workspace/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/path_join.h"

namespace quorvel::workspace {
namespace {

enum class Kind { file, folder, other };

struct Entry {
  std::string name;
  Kind kind;
};

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

// What an entry is, following links. The listing's own type saves a stat
// for plain files and folders; links and unknown types need one. An entry
// that cannot be stat'ed (a broken link) is neither file nor folder.
Kind kind_of(int folder_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return Kind::file;
    case DT_DIR: return Kind::folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::other;
  }
  struct stat status {};
  if (::fstatat(folder_fd, entry.d_name, &status, 0) != 0) return Kind::other;
  if (S_ISREG(status.st_mode)) return Kind::file;
  if (S_ISDIR(status.st_mode)) return Kind::folder;
  return Kind::other;
}

// Members are placed in the node's key order into storage reserved once:
// trees run to hundreds of thousands of nodes.
json node(std::string name, const char* type, std::string path, size_t member_count) {
  json result(json::value_t::object);
  auto& members = result.get_ref<json::object_t&>();
  members.reserve(member_count);
  members.emplace_back("name", std::move(name));
  members.emplace_back("type", type);
  members.emplace_back("path", std::move(path));
  return result;
}

class TreeWalk {
 public:
  json tree_of(const std::string& folder_path) {
    // The whole listing is read and the folder closed before descending, so
    // the walk holds one open folder at a time however deep the tree is.
    std::vector<Entry> entries = list(folder_path);
    json nodes(json::value_t::array);
    nodes.get_ref<json::array_t&>().reserve(entries.size());
    for (Entry& entry : entries) {
      std::string path = join_path(folder_path, entry.name);
      if (entry.kind == Kind::file) {
        nodes.push_back(node(std::move(entry.name), "file", std::move(path), 3));
      } else {
        json children = tree_of(path);
        json folder = node(std::move(entry.name), "folder", std::move(path), 5);
        auto& members = folder.get_ref<json::object_t&>();
        members.emplace_back("children", std::move(children));
        members.emplace_back("expanded", false);
        nodes.push_back(std::move(folder));
      }
    }
    folders_on_path_.pop_back();
    return nodes;
  }

 private:
  // Lists a folder's files and folders and pushes it onto the current path,
  // refusing a folder that is already on it (a link leading back up).
  std::vector<Entry> list(const std::string& folder_path) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_path.c_str()), ::closedir);
    if (!folder) throw_os_error(folder_path);
    const int folder_fd = ::dirfd(folder.get());
    struct stat status {};
    if (::fstat(folder_fd, &status) != 0) throw_os_error(folder_path);
    const FolderId id{status.st_dev, status.st_ino};
    if (std::find(folders_on_path_.begin(), folders_on_path_.end(), id) != folders_on_path_.end())
      throw OsError(ELOOP, folder_path);

    std::vector<Entry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const Kind kind = kind_of(folder_fd, *entry);
      if (kind != Kind::other) entries.push_back({std::string(name), kind});
      errno = 0;
    }
    if (errno != 0) throw_os_error(folder_path);
    folders_on_path_.push_back(id);
    return entries;
  }

  std::vector<FolderId> folders_on_path_;
};

}  // namespace

json folder_tree(const std::string& directory) { return TreeWalk().tree_of(directory); }

}  // namespace quorvel::workspace
