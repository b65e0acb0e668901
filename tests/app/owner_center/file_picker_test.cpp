/*
 * Exercises the file picker at three levels: the extension and listing functions alone, the picker
 * drawn inside the Owner Center, and a listing made by the picker's own worker. A pick is opened
 * under a key such as "owner_logo"; the picker asks for a folder listing, receives it through a
 * channel while frames are stepped, and hands the chosen path to take_picked_file. HeldListings
 * stands in for the worker, so a test decides when each listing arrives. That makes the order
 * matter: step so the request is made, deliver, then step again so the result is drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "app/owner_center/file_picker.h"
#include "support/temp_folder.h"
#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

namespace fs = std::filesystem;
using kavlon::test::TempFolder;
using kavlon::test::write_file;
using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

const std::vector<std::string> kImage = {"png", "jpg", "jpeg"};

TEST(FilePicker, ExtensionsMatchInAnyCase) {
  // The text after the last dot decides, so "a.b.jpg" matches. A name that is only the extension,
  // with or without its dot, does not, and neither does an empty or longer extension.
  const std::pair<const char*, bool> cases[] = {
      {"logo.png", true},  {"LOGO.PNG", true},  {"photo.JpEg", true}, {"a.b.jpg", true},
      {"logo.gif", false}, {"png", false},      {".png", false},      {"logo.", false},
      {"logo.pngx", false}, {"logo_png", false},
  };
  for (const auto& [name, match] : cases) EXPECT_EQ(has_extension(name, kImage), match) << name;
}

TEST(FilePicker, ListImagePathsKeepsImageFilesInByteOrder) {
  TempFolder dir;
  for (const char* f : {"b.PNG", "a.jpg", "c.gif", "banner.png", "Logo.png", "noext"}) {
    write_file(dir / ("assets/logos/" + std::string(f)), "x");
  }
  // A folder whose name ends in .png must stay out of the result: the extension alone does not
  // make an image file.
  fs::create_directories(dir / "assets/logos/d.png");
  // The path given to list_image_paths is relative, so it resolves against the working folder, and
  // the results keep that relative form.
  kavlon::test::ScopedWorkingFolder cwd(dir.path());
  // Byte order puts capitals first, so Logo.png leads. "b.PNG" comes before "banner.png" because
  // '.' (0x2E) sorts below 'a' (0x61).
  const std::vector<std::string> expected = {"assets/logos/Logo.png", "assets/logos/a.jpg", "assets/logos/b.PNG",
                                             "assets/logos/banner.png"};
  EXPECT_EQ(list_image_paths("assets/logos"), expected);
  EXPECT_TRUE(list_image_paths("assets/missing").empty());
}

TEST(FilePicker, ListingShowsFoldersAndFilteredFilesAndChoosesATypedFile) {
  TempFolder dir;
  for (const char* f : {"b.PNG", "a.jpg", "notes.txt", ".hidden.png", "Zed.jpeg"}) write_file(dir / f, "x");
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "Photos");
  fs::create_directories(dir / ".cache");
  auto listed = list_for_picker(dir.path(), {"Image", kImage});
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_TRUE(listed->listing);
  std::vector<std::string> folders, files;
  for (const auto& e : listed->listing->folders) folders.push_back(e.shown);
  for (const auto& e : listed->listing->files) files.push_back(e.shown);
  EXPECT_EQ(folders, (std::vector<std::string>{"Photos", "sub"}));
  // Unlike list_image_paths, the picker sorts without regard to case: Zed.jpeg comes last, where
  // byte order would put it first. Names starting with a dot are left out, and so is notes.txt,
  // which the filter rejects.
  EXPECT_EQ(files, (std::vector<std::string>{"a.jpg", "b.PNG", "Zed.jpeg"}));

  // A path to a file gives chosen_file instead of a listing, provided the filter accepts it;
  // otherwise the error carries the filter's name.
  auto typed = list_for_picker(dir / "b.PNG", {"Image", kImage});
  ASSERT_TRUE(typed.ok());
  EXPECT_EQ(typed->chosen_file, dir / "b.PNG");
  auto wrong = list_for_picker(dir / "notes.txt", {"Image", kImage});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), (dir / "notes.txt").string() + " is not a Image file");
  auto missing = list_for_picker(dir / "gone", {"Image", kImage});
  ASSERT_FALSE(missing.ok());
  // Only the beginning is compared, which leaves the reason after the colon free to differ.
  EXPECT_TRUE(missing.error().starts_with("Cannot open " + (dir / "gone").string() + ": ")) << missing.error();
}

// Listings the test hands over when it chooses, as a worker would send them.
struct HeldListings {
  // Requests not yet answered, oldest first: the path asked for and the sending end of the channel
  // the picker is waiting on. Tests also read its size to see whether a request was made.
  std::vector<std::pair<fs::path, Sender<Result<ListingOutcome>>>> pending;
  FilePicker::StartListing starter() {
    // The lambda keeps a pointer to this object, so a HeldListings must stay in place for as long
    // as a picker uses its starter. The filter is ignored here because deliver is given one.
    return [this](fs::path path, FileFilter) {
      auto [tx, rx] = make_channel<Result<ListingOutcome>>();
      pending.emplace_back(std::move(path), std::move(tx));
      // The move is needed: rx is a structured binding, which a return statement does not move by
      // itself.
      return std::move(rx);
    };
  }
  // Lists the oldest request for real and sends it.
  void deliver(const FileFilter& filter) {
    // Needs a pending request, since front() on an empty vector is undefined. The entry is moved
    // out before the erase destroys its slot.
    auto [path, tx] = std::move(pending.front());
    pending.erase(pending.begin());
    tx.try_send(list_for_picker(path, filter));
  }
};

class PickerInOwnerCenter : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"assets/b.PNG", "assets/a.jpg", "assets/readme.txt", "assets/logos/logo.png"}) {
      write_file(dir / f, "x");
    }
    state = open_owner_center(applied_config(), dir / "config.toml");
    state.file_picker = FilePicker(held.starter());
    // Set after the picker is replaced, since the assignment above would discard a folder set
    // earlier.
    state.file_picker.set_assets_folder(dir / "assets");
  }

  TempFolder dir;
  // Declared before state so that it is destroyed after it: the picker's starter points into this
  // object.
  HeldListings held;
  ConfigUi state;
  const FileFilter image{"Image", kImage};
};

TEST_F(PickerInOwnerCenter, ListingArrivesLikeAJobAndAFileIsChosen) {
  OwnerHarness h(state);
  pick_file_with_filter(state, "owner_logo", "Image", kImage);
  h.owner().step(2);
  ASSERT_EQ(held.pending.size(), 1u);
  EXPECT_EQ(held.pending.front().first, dir / "assets");  // starts in the configuration's assets folder
  EXPECT_TRUE(h.shows("Reading the folder..."));
  EXPECT_FALSE(h.owner().find_if_any("a.jpg"));
  // Asking too early gives nothing and does not end the pick, which is still answered further
  // down.
  EXPECT_FALSE(take_picked_file(state, "owner_logo"));

  held.deliver(image);
  h.owner().step(2);
  EXPECT_TRUE(h.owner().find_if_any("a.jpg"));
  EXPECT_TRUE(h.owner().find_if_any("b.PNG"));
  EXPECT_FALSE(h.owner().find_if_any("readme.txt"));
  EXPECT_FALSE(h.owner().find("Open").enabled);

  // Into a folder, a file there, Open.
  h.owner().click("logos/");
  // Entering a folder makes a new request, so it needs a delivery of its own.
  held.deliver(image);
  h.owner().step(2);
  EXPECT_EQ(state.file_picker.folder(), dir / "assets/logos");
  h.owner().click("logo.png");
  EXPECT_TRUE(h.owner().find("Open").enabled);
  h.owner().click("Open");
  EXPECT_EQ(take_picked_file(state, "owner_logo"), (dir / "assets/logos/logo.png").string());
  EXPECT_FALSE(take_picked_file(state, "owner_logo"));  // once
  EXPECT_FALSE(state.file_picker.is_open());
  EXPECT_FALSE(h.owner().find_if_any("logo.png"));
  // The window behind takes clicks again.
  h.owner().click("Location");
  EXPECT_EQ(state.page, static_cast<int>(OwnerPageId::location));
}

TEST_F(PickerInOwnerCenter, CancelEscapeAndClosingAnswerNothing) {
  OwnerHarness h(state);
  pick_file_with_filter(state, "owner_logo", "Image", kImage);
  h.owner().step(2);
  held.deliver(image);
  h.owner().step(2);
  h.owner().click("Cancel");
  // A cancelled pick looks the same to the caller as one still waiting, but this call also removes
  // its entry from file_picks.
  EXPECT_FALSE(take_picked_file(state, "owner_logo"));
  EXPECT_TRUE(state.file_picks.empty());

  // Escape lets go of the picker only; a second Escape closes the Owner Center.
  pick_file_with_filter(state, "owner_background", "Image", kImage);
  // No listing is delivered this time, so Escape has to work while the request is still
  // unanswered.
  h.owner().step(2);
  state.escape();
  h.owner().step(2);
  EXPECT_TRUE(state.open);
  EXPECT_FALSE(state.file_picker.is_open());
  EXPECT_FALSE(take_picked_file(state, "owner_background"));
  h.owner().click("Advanced");  // nothing modal is left over the window
  EXPECT_EQ(state.page, static_cast<int>(OwnerPageId::advanced));

  // Closing the Owner Center while choosing: the pick ends unanswered.
  pick_file_with_filter(state, "owner_logo", "Image", kImage);
  h.owner().step(2);
  auto rx = state.file_picker.open(image, dir / "assets");  // a second pick replaces the first
  EXPECT_FALSE(take_picked_file(state, "owner_logo"));
  state.toggle(applied_config());
  // There are two layers here: try_recv yields a message, and that message is an empty optional,
  // meaning no file was chosen.
  EXPECT_EQ(rx.try_recv()->has_value(), false);  // the closed picker answers "cancelled"
}

TEST_F(PickerInOwnerCenter, ATypedPathChoosesAFileOrShowsWhyNot) {
  OwnerHarness h(state);
  pick_file_with_filter(state, "owner_logo", "Image", kImage);
  h.owner().step(2);
  held.deliver(image);
  h.owner().click("##picker_path");
  // Selects whatever the box holds, so the typed path replaces it instead of being added to it.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type((dir / "assets/readme.txt").string());
  h.owner().click("Go");
  held.deliver(image);
  h.owner().step(2);
  EXPECT_TRUE(h.shows((dir / "assets/readme.txt").string() + " is not a Image file"));
  // A refused path leaves the picker open, and the next attempt below succeeds in the same pick.
  EXPECT_TRUE(state.file_picker.is_open());
  h.owner().click("##picker_path");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type((dir / "assets/b.PNG").string());
  h.owner().click("Go");
  held.deliver(image);
  h.owner().step(2);
  EXPECT_EQ(take_picked_file(state, "owner_logo"), (dir / "assets/b.PNG").string());
}

// Enter in the path box goes there as "Go" does: the keyboard's, and the screen keyboard's
// after a finger typed the path.
TEST_F(PickerInOwnerCenter, EnterInThePathBoxGoesThere) {
  struct Case {
    const char* how;
    std::function<void(gui::Driver&, const std::string&)> enter_path;
  };
  const Case cases[] = {
      {"keyboard",
       [](gui::Driver& d, const std::string& path) {
         d.click("##picker_path");
         d.press(gui::Key::a, {.ctrl = true});
         d.type(path);
         d.press(gui::Key::enter);
       }},
      {"screen keyboard",
       [](gui::Driver& d, const std::string& path) {
         d.click("##picker_path");
         d.press(gui::Key::a, {.ctrl = true});
         d.type(path);
         d.tap("##picker_path");  // a finger on the field opens the screen keyboard
         d.tap("osk:enter");
       }},
  };
  // Both cases share one state, so each round has to finish its pick and leave no request pending
  // for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    OwnerHarness h(state);
    pick_file_with_filter(state, "owner_logo", "Image", kImage);
    h.owner().step(2);
    held.deliver(image);
    h.owner().step(2);
    c.enter_path(h.owner(), (dir / "assets/logos").string());
    // Stops the test if Enter asked for nothing, because deliver would then read from an empty
    // list.
    ASSERT_EQ(held.pending.size(), 1u) << "nothing asked for";
    held.deliver(image);
    h.owner().step(2);
    EXPECT_EQ(state.file_picker.folder(), dir / "assets/logos");
    // A typed folder is entered, but a typed file is chosen at once, without pressing Open.
    c.enter_path(h.owner(), (dir / "assets/b.PNG").string());
    ASSERT_EQ(held.pending.size(), 1u);
    held.deliver(image);
    h.owner().step(2);
    EXPECT_EQ(take_picked_file(state, "owner_logo"), (dir / "assets/b.PNG").string());
  }
}

TEST(FilePicker, ListsOnAWorker) {
  TempFolder dir;
  write_file(dir / "assets/a.png", "x");
  // The picker keeps its own way of listing here, and the test sets no assets folder. Finding
  // a.png therefore also shows that the picker starts in the assets folder beside config.toml.
  ConfigUi state = open_owner_center(applied_config(), dir / "config.toml");
  OwnerHarness h(state);
  pick_file_with_filter(state, "owner_logo", "Image", kImage);
  // The listing arrives in its own time, so frames are stepped until the file appears. The limit
  // is 200 rounds of 5 ms, about one second of sleeping.
  for (int i = 0; i < 200 && !h.owner().find_if_any("a.png"); ++i) {
    h.owner().step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(h.owner().find_if_any("a.png"));
}

}  // namespace
}  // namespace kavlon::owner
