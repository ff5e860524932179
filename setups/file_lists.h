#pragma once
// The three lists of the file chooser: drives (mount points), the folders of the current
// folder, and the files of a folder that match a name pattern. They are list controls of the
// control model that fill themselves from the file system.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace setups {

// True when the name matches one of the patterns, separated by ";" ("*.SST;*.txt"), with "*"
// for any run of characters and "?" for one; letters match without regard to case. An empty
// pattern list and "*.*" match every name.
bool MatchesPattern(std::string_view name, std::string_view patterns);

// A folder and a name joined by "/", without doubling the separator at the root.
std::string JoinPath(std::string_view folder, std::string_view name);

// The mount points of disks ("/" first), for the drive list.
std::vector<std::string> MountPoints();

// The drive list: one entry a mount point. Choosing an entry sets Drive; a change of Drive
// raises Change.
class DriveListBox : public ui::ComboBox {
 public:
  DriveListBox(ui::Control& parent, std::string name);
  ui::Property<std::string> Drive;
  // Fills the list and selects the mount point that holds the folder.
  void Fill(const std::string& folder);

 protected:
  void IndexChanged() override;
};

// The folder list: the current folder's ancestors from the root down to it, then its
// sub-folders. A double click opens the entry; a change of Path (an existing folder;
// other texts are refused) raises Change.
class DirListBox : public ui::ListBox {
 public:
  DirListBox(ui::Control& parent, std::string name);
  ui::Property<std::string> Path;
  vb::Event<> Change;
  // The folder an entry stands for ("" out of range).
  std::string EntryPath(int index) const;
  // Opens the selected entry (what a double click does).
  void OpenSelected();

 private:
  void Fill();
  std::vector<std::string> paths_;
};

// The file list: the files of Path (an existing folder; other texts are refused) that match
// Pattern, in name order; hidden files (".name") are left out.
class FileListBox : public ui::ListBox {
 public:
  FileListBox(ui::Control& parent, std::string name);
  ui::Property<std::string> Path;
  ui::Property<std::string> Pattern;
  // The selected file's name, "" with none.
  std::string FileName() const { return List(ListIndex()); }
  // Reads the folder again.
  void Fill();
};

}  // namespace setups
