/*
 * Lists folders for a modal file chooser and runs that chooser frame by frame. open() creates the
 * result channel and starts a listing through go_to(); each draw() then polls for that listing,
 * draws the rows and reacts to taps. A typed path takes the same route as a tapped folder, so the
 * listing decides whether it names a folder to show or a file to choose. A choice or a cancel ends
 * in finish(), which sends the one outcome and drops sender_. That sender is also the open flag,
 * so code that may have finished the pick tests it again before drawing on.
 */
#include "app/owner_center/file_picker.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "app/owner_center/drawing.h"
#include "base/ascii.h"
#include "base/utf8.h"
#include "gui/context.h"
#include "gui/guards.h"
#include "gui/widgets.h"

namespace fs = std::filesystem;

namespace kavlon::owner {

namespace {

// Dear ImGui takes the popup's id from the part after "###", so the visible title can change
// without the popup losing its identity.
constexpr std::string_view kTitle = "Choose a file###file_picker";
constexpr float kRowHeight = 48;  // a finger's width and then some

// For display and for the outgoing result only: replaced bytes cannot be turned back, so folders
// are entered through the entry's own path.
std::string shown(const fs::path& p) { return utf8_replace_invalid(p.string()); }

// A filter's name inside a sentence: "Image" reads "image"; "QR image" stays as it is.
std::string in_sentence(std::string name) {
  if (name.size() >= 2 && name[0] >= 'A' && name[0] <= 'Z' && name[1] >= 'a' && name[1] <= 'z') name[0] = ascii_lower(name[0]);
  return name;
}

// By name without regard to letter case; names equal that way in byte order.
void sort_by_name(std::vector<FolderEntry>& entries) {
  // "banner" comes before "Logo" because b is below l. "Logo.png" and "logo.png" tie without case,
  // and byte order then puts the capital first, so the result does not depend on the order the
  // folder was read in.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const auto less = std::lexicographical_compare(
        a.shown.begin(), a.shown.end(), b.shown.begin(), b.shown.end(),
        [](char x, char y) { return ascii_lower(x) < ascii_lower(y); });
    if (less) return true;
    if (equal_ignoring_ascii_case(a.shown, b.shown)) return a.shown < b.shown;
    return false;
  });
}

// The order matters: open() takes the first entry as its default. The list is never empty, since
// the three mount folders are added without checking that they exist.
std::vector<std::pair<std::string, fs::path>> places(const fs::path& assets) {
  std::vector<std::pair<std::string, fs::path>> out;
  if (!assets.empty()) out.emplace_back("Assets", assets);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') out.emplace_back("Home", home);
  for (const char* p : {"/media", "/run/media", "/mnt"}) out.emplace_back(p, p);
  return out;
}

}  // namespace

bool has_extension(std::string_view name, const std::vector<std::string>& extensions) {
  const auto dot = name.rfind('.');
  // ".png" (only a leading dot) and "photo." (nothing after the dot) have no extension;
  // "a.tar.png" is judged by "png" alone.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  const std::string_view ext = name.substr(dot + 1);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return equal_ignoring_ascii_case(ext, e); });
}

Result<ListingOutcome> list_for_picker(const fs::path& path, const FileFilter& filter) {
  std::error_code ec;
  // Links are followed here, so a link to a folder is listed like the folder itself.
  const fs::file_status status = fs::status(path, ec);
  if (ec) return make_error("Cannot open " + shown(path) + ": " + ec.message());
  ListingOutcome out;
  if (fs::is_regular_file(status)) {
    if (!has_extension(path.filename().string(), filter.extensions)) {
      return make_error(shown(path) + " is not a " + filter.name + " file");
    }
    out.chosen_file = path;
    return out;
  }
  if (!fs::is_directory(status)) return make_error("Cannot open " + shown(path) + ": not a folder or a file");
  FolderListing listing;
  listing.folder = path;
  fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  if (ec) return make_error("Cannot open " + shown(path) + ": " + ec.message());
  // The error_code form of increment does not throw on a read error; it ends the loop, and the
  // entries gathered by then are still sorted and returned.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& entry = it->path();
    const std::string name = entry.filename().string();
    if (name.empty() || name.front() == '.') continue;
    // An entry whose kind cannot be read counts as neither folder nor file: it is left out and the
    // listing goes on.
    std::error_code kind_ec;
    if (it->is_directory(kind_ec)) {
      listing.folders.push_back({utf8_replace_invalid(name), entry});
    } else if (it->is_regular_file(kind_ec) && has_extension(name, filter.extensions)) {
      listing.files.push_back({utf8_replace_invalid(name), entry});
    }
  }
  sort_by_name(listing.folders);
  sort_by_name(listing.files);
  out.listing = std::move(listing);
  return out;
}

// Reads the disk on the calling thread and reports no error: a folder that cannot be opened gives
// an empty list, and a failure partway gives the names read so far.
std::vector<std::string> list_image_paths(std::string_view folder) {
  static const std::vector<std::string> kImages = {"png", "jpg", "jpeg"};
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it{fs::path(folder), ec};
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code kind_ec;
    if (!it->is_regular_file(kind_ec)) continue;
    const std::string name = it->path().filename().string();
    const auto dot = name.rfind('.');
    // An extension that is not valid text is no image extension.
    if (dot == std::string::npos || !is_valid_utf8(std::string_view(name).substr(dot + 1))) continue;
    if (!has_extension(name, kImages)) continue;
    out.push_back(utf8_replace_invalid((fs::path(folder) / it->path().filename()).string()));
  }
  std::stable_sort(out.begin(), out.end());
  return out;
}

FilePicker::FilePicker(StartListing start_listing) : start_listing_(std::move(start_listing)) {}

Receiver<PickedFile> FilePicker::open(FileFilter filter, fs::path start_folder) {
  // An earlier pick ends unheard: its receiver disconnects.
  sender_.reset();
  auto [tx, rx] = make_channel<PickedFile>();
  sender_.emplace(std::move(tx));
  filter_ = std::move(filter);
  // go_to() leaves the old listing in place, so it is cleared here to keep an earlier pick's rows,
  // perhaps under another filter, from showing. filter_ must be set before go_to(), which hands it
  // to the listing.
  listing_.reset();
  popup_requested_ = true;
  if (start_folder.empty()) start_folder = places(assets_).front().second;
  go_to(std::move(start_folder));
  return std::move(rx);
}

void FilePicker::cancel() { finish(std::nullopt); }

// Without a sender this sends nothing, so a cancel with no pick open does no harm. The result of
// try_send is ignored, as the caller may have dropped its receiver. Selection and listing are
// cleared here, so callers must not use references into them afterwards.
void FilePicker::finish(PickedFile outcome) {
  if (sender_) sender_->try_send(std::move(outcome));
  sender_.reset();
  listing_rx_.reset();
  listing_.reset();
  selected_.reset();
  error_.reset();
}

// Replacing listing_rx_ drops the receiver of any listing still on its way, so a slow answer for
// an earlier folder cannot replace a newer one. listing_ stays, and the old rows remain in sight
// until the new ones arrive.
void FilePicker::go_to(fs::path path) {
  folder_ = std::move(path);
  path_text_ = shown(folder_);
  selected_.reset();
  error_.reset();
  if (start_listing_) {
    listing_rx_.emplace(start_listing_(folder_, filter_));
  } else {
    // Nothing to list with: the receiver of a listing that never comes.
    listing_rx_.emplace(make_channel<Result<ListingOutcome>>().second);
  }
}

// Takes at most one message and never waits; with nothing there yet, the receiver is kept for the
// next frame. On an error folder_ is already the path that failed, so "Up" starts from there.
void FilePicker::poll_listing() {
  if (!listing_rx_) return;
  auto message = listing_rx_->try_recv();
  if (!message) {
    if (message.error() == RecvError::Disconnected) {
      listing_rx_.reset();
      error_ = "The folder could not be read.";
    }
    return;
  }
  listing_rx_.reset();
  if (!message->ok()) {
    error_ = message->error();
  } else if (message->value().chosen_file) {
    finish(shown(*message->value().chosen_file));
  } else {
    listing_ = std::move(message->value().listing);
    folder_ = listing_->folder;
    path_text_ = shown(folder_);
  }
}

void FilePicker::draw() {
  if (!sender_) return;
  if (popup_requested_) {
    gui::open_popup(kTitle);
    popup_requested_ = false;
  }
  const gui::Context* ctx = gui::Context::current();
  const gui::Vec2 display = ctx != nullptr ? ctx->display_size() : gui::Vec2{1280, 720};
  // The display less 40 points, held within 320 to 860 by 300 to 660: 1280x720 gives 860x660, and
  // 800x480 gives 760x440.
  const gui::Vec2 size{std::min(860.0f, std::max(320.0f, display.x - 40)),
                       std::min(660.0f, std::max(300.0f, display.y - 40))};
  gui::Style frame;
  frame.color(ImGuiCol_PopupBg, kOwnerPalette.ink)
      .color(ImGuiCol_TitleBg, kOwnerPalette.ink)
      .color(ImGuiCol_TitleBgActive, kOwnerPalette.ink)
      .color(ImGuiCol_Border, kOwnerPalette.gold)
      .var(ImGuiStyleVar_WindowBorderSize, 2.0f)
      .var(ImGuiStyleVar_WindowRounding, 0.0f)
      .var(ImGuiStyleVar_WindowPadding, gui::Vec2{12, 12});
  gui::Modal modal(kTitle, nullptr, size);
  if (!modal) {
    // Not shown this frame (it was just asked for, or the toolkit dropped it): ask again.
    popup_requested_ = true;
    return;
  }
  poll_listing();
  // A typed file path may have finished the pick in poll_listing(), so the body is skipped then.
  // The popup is closed while the modal is still the current window, which ImGui needs to know
  // which popup is meant.
  if (sender_) draw_body();
  if (!sender_) gui::close_current_popup();
}

void FilePicker::draw_body() {
  owner_text("Showing folders and " + in_sentence(filter_.name) + " files", {.size = 15, .color = kOwnerPalette.mute});
  draw_places();
  {
    InkText ink;
    const float go = gui::button_width("Go") + 10;
    gui::text_field("##picker_path", path_text_,
                    {.hint = "Type a folder or file path", .width = -go, .kind = gui::FieldKind::latin});
  }
  const bool entered = field_entered();
  gui::same_line();
  // The button stands first in the condition so that it is drawn even in the frame where the field
  // was entered; the other way round, the short circuit would skip it.
  if (owner_button("Go") || entered) go_to(fs::path(path_text_));
  if (error_) owner_text(*error_, {.color = kOwnerPalette.error, .wrap = true});
  draw_entries();
  // A second tap on a row may have finished the pick inside draw_entries(), leaving nothing to
  // select or open.
  if (!sender_) return;

  const std::string chosen = selected_ ? shown(selected_->filename()) : std::string();
  owner_text(selected_ ? "Selected: " + chosen : "Select a file, then Open.", {.size = 15, .color = kOwnerPalette.mute});
  if (owner_button("Open", {.kind = ButtonKind::primary,
                            .min_size = {120, kRowHeight},
                            .emphasised = true,
                            .enabled = selected_.has_value()})) {
    finish(shown(*selected_));
    return;
  }
  gui::same_line();
  if (owner_button("Cancel", {.kind = ButtonKind::secondary, .min_size = {120, kRowHeight}})) finish(std::nullopt);
}

void FilePicker::draw_places() {
  bool first = true;
  for (const auto& [name, path] : places(assets_)) {
    if (!first) gui::same_line_if_fits(gui::button_width(name));
    first = false;
    gui::IdScope place(name);
    if (owner_button(name, {.min_size = {0, kRowHeight}})) go_to(path);
  }
  gui::same_line_if_fits(gui::button_width("Up"));
  const fs::path parent = folder_.parent_path();
  // The root is its own parent and a bare relative name has an empty one; "Up" is disabled for
  // both.
  if (owner_button("Up", {.min_size = {0, kRowHeight}, .enabled = !parent.empty() && parent != folder_})) go_to(parent);
}

void FilePicker::draw_entries() {
  // The rows fill what is left above the bottom bar (its note line and buttons).
  const float bottom = kRowHeight + 60;
  // With 400 points left the rows get 292 (400 less 108); with 200 left they get the minimum of
  // 120 instead of 92.
  gui::ScrollArea area("picker_entries", {.max_height = std::max(120.0f, gui::available().y - bottom), .border = true});
  if (!area) return;
  if (!listing_) {
    if (listing_rx_) owner_text("Reading the folder...", {.color = kOwnerPalette.mute});
    return;
  }
  const float width = gui::available().x;
  gui::Style left;
  left.var(ImGuiStyleVar_ButtonTextAlign, gui::Vec2{0, 0.5f});
  // Taps are noted here and acted on after the loops, because finish() clears listing_, whose
  // entries the loops are still walking.
  std::optional<fs::path> enter;
  // One counter runs through folders and files, so rows keep distinct ids even when two names read
  // the same after bad bytes are replaced.
  int row = 0;
  for (const FolderEntry& f : listing_->folders) {
    gui::IdScope id(row++);
    if (gui::button(f.shown + "/", {.fill = kOwnerPalette.bark,
                                    .hover_fill = kOwnerPalette.subtitle,
                                    .text = kOwnerPalette.paper,
                                    .min_size = {width, kRowHeight}})) {
      enter = f.path;
    }
  }
  std::optional<PickedFile> chosen;
  for (const FolderEntry& f : listing_->files) {
    gui::IdScope id(row++);
    // Taken before the button is drawn, so the tap that first selects a file does not also count
    // as the second tap that opens it.
    const bool selected = selected_ == f.path;
    if (gui::toggle_button(f.shown, selected,
                           {.fill = selected ? kOwnerPalette.gold : kOwnerPalette.mute,
                            .text = kOwnerPalette.ink,
                            .min_size = {width, kRowHeight}})) {
      // A second tap on the selected file opens it.
      if (selected) chosen = shown(f.path);
      selected_ = f.path;
    }
  }
  if (listing_->folders.empty() && listing_->files.empty()) {
    owner_text("No folders or " + in_sentence(filter_.name) + " files here.", {.color = kOwnerPalette.mute});
  }
  if (enter) go_to(*enter);
  if (chosen) finish(std::move(*chosen));
}

}  // namespace kavlon::owner
