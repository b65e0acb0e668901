#pragma once
// Choosing a file inside the board's own window: a modal over the Owner Center with the
// folders and files of one folder, filtered by extension, rows a finger can hit, a path field
// and places to start from (the configuration's assets/, $HOME, /media, /run/media, /mnt).
// It needs no window manager or desktop portal and works full screen.
//
// Nothing here waits: a folder is listed on a worker and drawn when its listing arrives, and
// the chosen file reaches the caller like a job's result, on a Receiver that carries one
// message (the path, or none when the owner cancelled). The picker closing any other way (the
// Owner Center closed, another pick started) disconnects that receiver.
//
//   picker.open({"Image", {"png", "jpg", "jpeg"}}, start)  -> Receiver<PickedFile>
//   each frame, inside the window:  picker.draw();
//
// Pages use pick_file_with_filter / take_picked_file (config_ui.h), which keep the receiver in
// the Owner Center's state under the field's id. Frame-loop thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/result.h"

namespace kavlon::owner {

// One named filter: "Image" over png, jpg, jpeg. Extensions without the dot, in any case.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The outcome of one pick: the chosen file's path as text (bad UTF-8 bytes replaced), or none
// when the owner cancelled.
using PickedFile = std::optional<std::string>;

// True when `name`'s extension (after the last dot, not a leading one) equals one of
// `extensions` without regard to letter case. Names without an extension never match.
bool has_extension(std::string_view name, const std::vector<std::string>& extensions);

// One entry of a listed folder.
struct FolderEntry {
  std::string shown;           // the name as text (bad bytes replaced)
  std::filesystem::path path;  // the entry's own path, exactly
};

// A folder's sub-folders and the files that pass the filter, each sorted by name without
// regard to letter case. Hidden entries (a leading dot) and other kinds are left out.
struct FolderListing {
  std::filesystem::path folder;
  std::vector<FolderEntry> folders;
  std::vector<FolderEntry> files;
};

// What listing a path gave: a folder's listing, or, for a path that names a file that passes
// the filter, that file (a typed path chooses it).
struct ListingOutcome {
  std::optional<FolderListing> listing;
  std::optional<std::filesystem::path> chosen_file;
};

// Reads `path` (blocking: run it on a worker). The error is one readable line: "Cannot open
// {path}: {reason}" or "{path} is not a {filter} file".
Result<ListingOutcome> list_for_picker(const std::filesystem::path& path, const FileFilter& filter);

// The PNG and JPEG files of `folder` (relative to the working directory), each as the folder
// joined with the file's name, sorted by byte order (so "Logo.png" before "banner.png"). An
// unreadable folder gives none; entries that are not regular files are left out.
std::vector<std::string> list_image_paths(std::string_view folder);

class FilePicker {
 public:
  // Starts listing a folder and returns the receiver of its one outcome.
  using StartListing =
      std::function<Receiver<Result<ListingOutcome>>(std::filesystem::path, FileFilter)>;

  // `start_listing` lists on a job of the Owner Center's JobOwner (ConfigUi); tests hand in
  // their own. Without one no folder can be read.
  explicit FilePicker(StartListing start_listing = {});

  // Opens the picker in `start_folder` (or the first place that exists when it does not),
  // closing any earlier pick (its receiver disconnects). The modal shows from the next draw.
  Receiver<PickedFile> open(FileFilter filter, std::filesystem::path start_folder);
  // Closes without a choice; the receiver gets none.
  void cancel();
  bool is_open() const { return sender_.has_value(); }

  // Draws the modal while open; call once a frame inside the window that opened it.
  void draw();

  // The places row: the configuration's assets folder first, then $HOME, /media, /run/media
  // and /mnt. Set by the Owner Center from the configuration's path.
  void set_assets_folder(std::filesystem::path assets) { assets_ = std::move(assets); }

  // For tests: the folder shown or being listed, and whether its listing is still on its way.
  const std::filesystem::path& folder() const { return folder_; }
  bool listing_pending() const { return listing_rx_.has_value(); }

 private:
  void go_to(std::filesystem::path path);
  void finish(PickedFile outcome);
  void poll_listing();
  void draw_body();
  void draw_places();
  void draw_entries();

  StartListing start_listing_;
  std::filesystem::path assets_;
  std::optional<Sender<PickedFile>> sender_;
  FileFilter filter_;
  std::filesystem::path folder_;
  std::string path_text_;
  std::optional<Receiver<Result<ListingOutcome>>> listing_rx_;
  std::optional<FolderListing> listing_;
  std::optional<std::string> error_;
  std::optional<std::filesystem::path> selected_;
  bool popup_requested_ = false;
};

}  // namespace kavlon::owner
