#pragma once
// Where the window program keeps its data files. They are opened by bare names in the
// working folder; a copy started from a desktop menu has the user's home there and no
// enzyme list. It then works in a folder of the user's own, first filled with the data
// files installed beside the program, so lists can be read and saved as in its own folder.
#include <string>

namespace cutbase {

// `workingDir` is left as it is when it holds an enzyme list (any letter case). Otherwise,
// when the program folder has one, `userDir` is made, every data file of `programDir` that
// `userDir` lacks is copied into it, and `userDir` is returned; when the program folder has
// none, `userDir` is returned if it holds an enzyme list. Empty on no change or when the
// folder cannot be made (the program then carries on in `workingDir`).
std::string ChooseDataFolder(const std::string& workingDir, const std::string& programDir,
                             const std::string& userDir);

// $XDG_DATA_HOME/cutbase, or ~/.local/share/cutbase.
std::string UserDataFolder();

}  // namespace cutbase
