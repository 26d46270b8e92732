#pragma once
// The seven app-data paths. They are computed once at start from the home
// folder and never change while the host runs.
#include <string>

namespace quorvel {

struct AppPaths {
  std::string FOLDER;    // the app-data root in the user's home
  std::string LFOLDER;   // the event log
  std::string NFOLDER;   // note files
  std::string DFOLDER;   // dictionary files
  std::string DAFOLDER;  // JSON data files
  std::string WFOLDER;   // the page's files
  std::string IFOLDER;   // the picture the page shows
};

AppPaths app_paths_for_home(const std::string& home);

// The user's home folder as the system reports it: HOME, else the user database.
std::string home_folder();

// The paths in force; set once at start (tests set their own).
const AppPaths& app_paths();
void set_app_paths(const AppPaths& paths);

}  // namespace quorvel
