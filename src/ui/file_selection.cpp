/*
 * Fills in the dialog form's defaults, sends one request to the platform's open-file dialog and
 * splits the returned path into file name and folder; SelectFile builds a fresh form around a
 * single Browse call and copies those parts out to the caller.
 */
#include "ui/file_selection.h"

#include "ui/paths.h"

namespace ui {

std::string frmCommonDialog::Browse() {
  if (title_.empty()) title_ = kDefaultTitle;
  if (filter_.empty()) filter_ = platform_.dialog_texts().data_file_filter;
  // An empty start folder, or one that no longer exists, falls back to the program's folder.
  if (!FolderExists(init_dir_)) init_dir_ = platform_.AppFolder();

  platform::FileDialogRequest request;
  request.title = title_;
  request.filter = filter_;
  request.filter_index = 1;
  request.flags = flags_;
  request.initial_dir = init_dir_;
  file_and_path_ = platform_.OpenFileDialog(request);
  file_name_ = ExtractFileName(file_and_path_);
  path_ = ExtractPath(file_and_path_);
  return file_and_path_;
}

std::string SelectFile(platform::Platform& platform, std::string& file_name, std::string& folder,
                       const std::string& start_folder, const std::string& title) {
  frmCommonDialog form(platform);
  if (!start_folder.empty()) form.SetInitDir(start_folder);
  if (!title.empty()) form.SetTitle(title);
  std::string result = form.Browse();
  file_name = form.FileName();
  folder = form.Path();
  return result;
}

}  // namespace ui
