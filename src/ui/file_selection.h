// File selection: the open-file dialog through which the operator picks a
// step bar data file, behind one call, SelectFile. The dialog form lives for
// one selection only, so nothing carries over from one selection to the next.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace ui {

inline constexpr char kDefaultTitle[] = "Select Data File";

// The hidden form that holds the open-file dialog. Every member starts
// empty (or 0); Browse fills in the defaults it needs.
class frmCommonDialog {
 public:
  static constexpr char kCaption[] = "CommonDialog";

  explicit frmCommonDialog(platform::Platform& platform) : platform_(platform) {}

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // Description and pattern pairs, every item separated by "|".
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  const std::string& InitDir() const { return init_dir_; }
  void SetInitDir(std::string folder) { init_dir_ = std::move(folder); }
  // Option bits handed to the dialog unchanged.
  std::int32_t Flags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }

  // The full path the dialog returned ("" after a cancel) and its parts.
  const std::string& FileAndPath() const { return file_and_path_; }
  const std::string& FileName() const { return file_name_; }
  const std::string& Path() const { return path_; }

  // Shows the dialog (default title and filter when none is set, the data
  // files selected, the program's folder when InitDir is not an existing
  // folder), waits for the operator and returns FileAndPath.
  std::string Browse();

 private:
  platform::Platform& platform_;
  std::string title_;
  std::string filter_;
  std::string init_dir_;
  std::int32_t flags_ = 0;
  std::string file_and_path_;
  std::string file_name_;
  std::string path_;
};

// Lets the operator choose a file, starting in `start_folder` (when not "")
// under `title` (when not ""). Returns the full path, "" when the operator
// cancelled; sets `file_name` and `folder` to its parts.
std::string SelectFile(platform::Platform& platform, std::string& file_name, std::string& folder,
                       const std::string& start_folder, const std::string& title);

}  // namespace ui
