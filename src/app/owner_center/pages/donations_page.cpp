#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/asset_list.h"
#include "app/owner_center/pages/captions.h"
#include "app/owner_center/pages/donation_methods.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/qr_import.h"
#include "base/white_space.h"
#include "config/payment_links.h"

namespace kavlon::owner {

namespace {

using config::PaymentMethod;

constexpr gui::Color kLinkOk = gui::rgb(0x86D696);
constexpr gui::Color kSameCard = gui::rgb(0xFFFF00);

constexpr std::string_view kUseImage = "Use a QR image instead of a payment URL";

// An example in the empty field, never a value of its own.
constexpr std::string_view kZelleHint = "Enrolled phone number or email, e.g. (718) 555-0170";
static_assert(kZelleHint.ends_with(config::services::zelle_label_example));

// In the order of the page.
constexpr std::array<MethodLook, 5> kMethods{{
    {PaymentMethod::CashApp, "Cash App", "$Cashtag or recipient name", "Payment link or $Cashtag:",
     "$YourCashtag or https://cash.app/$YourCashtag", "Enter $Cashtag, Cashtag, or paste a Cash App payment link",
     kUseImage, "Cash App", false},
    {PaymentMethod::Venmo, "Venmo", "@username or recipient name", "Payment URL:", "https://...",
     "Paste the exact profile/share link copied from Venmo", kUseImage, "Venmo", false},
    {PaymentMethod::PayPal, "PayPal", "paypal.me name or recipient name", "Payment URL:", "https://...",
     "Example: https://paypal.me/YourName", kUseImage, "PayPal", false},
    {PaymentMethod::Zelle, "Zelle", kZelleHint, "Payment URL:", "https://...",
     "Only paste a share URL exported by your bank", "Import official QR image", "Zelle", true},
    {PaymentMethod::Custom, "Other payment link", "Name shown below the QR code", "Payment URL:", "https://...",
     "Paste any trusted HTTPS donation or payment URL", kUseImage, "payment", false},
}};

}  // namespace

std::span<const MethodLook> donation_methods() { return kMethods; }

namespace {

// In the order of config::PaymentReplacePanel.
constexpr std::array<std::string_view, 6> kReplaceLabels = {
    "Jewish History", "Hayom Yom (Hebrew)", "Hayom Yom (English)", "Tehillim", "Daily Study", "Yahrzeits"};

// `refusal_shown`: the link's problems already stand under its field, so a refused link is not
// named a second time.
void draw_link_status(const MethodLook& m, const config::PaymentAccountConfig& account, bool refusal_shown) {
  if (account.qr_image_data && !trim_white_space(*account.qr_image_data).empty()) {
    owner_text("Imported QR image will be displayed instead of the payment link.", {.color = kLinkOk, .wrap = true});
    owner_text("Its encoded destination is controlled by the provider image, so scans cannot be counted by the "
               "campaign gateway.",
               {.size = kSmallText, .wrap = true});
    return;
  }
  const auto payload = config::payment_qr_payload(m.method, account);
  if (!payload) {
    if (!refusal_shown) owner_text(payload.error(), {.color = kOwnerPalette.error, .wrap = true});
  } else if (payload->has_value()) {
    owner_text("QR will open: " + **payload, {.color = kLinkOk, .wrap = true});
  } else if (m.image_first) {
    owner_text("Zelle: import the official 'My Code' QR image from your banking app.",
               {.color = kOwnerPalette.gold, .wrap = true});
  }
}

// The import's status line, on the line of the button that started it when it fits there.
void draw_import_status(const std::string& status) {
  gui::FontScope bold(gui::kBold, kBodyText);
  gui::same_line_if_fits(gui::label_width(status));
  owner_text(status, {.emphasised = true, .wrap = true, .beside_controls = true});
}

// The image part of an editor; true when "Choose QR image..." was clicked. `import_status`: the
// status of the import this method's button started, if any.
bool draw_image_choice(const MethodLook& m, config::PaymentAccountConfig& account, const std::string* import_status) {
  const bool open_first = m.image_first && trim_white_space(account.payment_url).empty();
  if (!owner_collapsible(m.image_header, open_first)) {
    // Folded away after the button was pressed: the line stays by the header.
    if (import_status) owner_text(*import_status, {.emphasised = true, .wrap = true});
    return false;
  }
  const bool choose = owner_button("Choose QR image...");
  if (import_status) draw_import_status(*import_status);
  if (!account.qr_image_data) {
    const float width = owner_caption("Image URL or file:", 360);
    InkText ink;
    gui::text_field("##qr_image", account.qr_image,
                    {.hint = "https://... or assets/payments/...", .width = width, .kind = gui::FieldKind::latin});
  } else {
    // The decoded size, estimated from the Base64 text's length.
    const std::size_t kib = account.qr_image_data->size() * 3 / 4096;
    owner_text("Imported image ready (" + std::to_string(kib) + " KiB)", {.emphasised = true, .beside_controls = true});
    gui::same_line_if_fits(gui::button_width("Remove imported image"));
    if (owner_button("Remove imported image")) account.qr_image_data.reset();
  }
  if (const AssetListPick pick = draw_asset_list("packaged", "Choose a packaged QR image...", "assets/payments");
      pick.chosen) {
    account.qr_image = *pick.chosen;
    account.qr_image_data.reset();
  }
  return choose;
}

// One method's editor; true when "Choose QR image..." was clicked. `import_status` as for
// draw_image_choice.
bool draw_account(const MethodLook& m, config::PaymentAccountConfig& account, const std::string* import_status) {
  gui::Panel frame({.border = kOwnerPalette.rule,
                    .margins = gui::Margins::all(6),
                    .min_width = std::max(gui::available().x - 2, 120.0f)});
  const std::string field = "payments." + std::string(config::payment_method_slug(m.method));
  {
    // A method switched off keeps its link, which may still be refused: say so under its box.
    std::optional<FieldMark> mark;
    if (!account.enabled) mark.emplace(field);
    gui::check_box("Use " + std::string(m.label), account.enabled);
  }
  if (!account.enabled) return false;
  {
    // Wide enough for its hint: Zelle's example is longer than most labels.
    const float width = owner_caption("Label shown on board:", std::max(300.0f, gui::label_width(m.recipient_hint) + 24));
    InkText ink;
    // A cashtag, a user name, a phone number or an e-mail; the other link's name may be Hebrew.
    const gui::FieldKind kind =
        m.method == config::PaymentMethod::Custom ? gui::FieldKind::words : gui::FieldKind::latin;
    gui::text_field("##account_label", account.account_label, {.hint = m.recipient_hint, .width = width, .kind = kind});
  }
  bool link_marked = false;
  {
    FieldMark mark(field);
    link_marked = static_cast<bool>(mark);
    const float width = owner_caption(m.link_label, 430);
    InkText ink;
    gui::text_field("##payment_url", account.payment_url,
                    {.hint = m.link_hint, .width = width, .kind = gui::FieldKind::latin});
  }
  owner_text(m.link_note, {.size = kSmallText, .wrap = true});
  draw_link_status(m, account, link_marked);
  return draw_image_choice(m, account, import_status);
}

void draw_turn_on(config::AppConfig& c) {
  gui::check_box("Show donations on the board", c.payments.enabled);
  int replace = static_cast<int>(c.payments.replace);
  if (owner_combo("##payments_replace", replace, kReplaceLabels, owner_caption("Replace this board card:", 260))) {
    c.payments.replace = static_cast<config::PaymentReplacePanel>(replace);
  }
  // Only the three text panels the live stream can take are shared.
  const bool same_card = config::enum_name(c.payments.replace) == config::enum_name(c.experimental.web_embed_replace);
  if (c.payments.enabled && c.experimental.web_embed_enabled && same_card) {
    owner_text("The live stream uses this same card. Donations will take precedence.", {.color = kSameCard, .wrap = true});
  }
}

void draw_tracking(config::PaymentsConfig& p) {
  gui::check_box("Use campaign links and anonymous scan tracking", p.gateway_enabled);
  owner_text("Portable payment links are routed through your HTTPS gateway. Imported bank-issued QR images remain "
             "unchanged.",
             {.size = kSmallText, .wrap = true});
  if (!p.gateway_enabled) return;
  gui::space(6);
  {
    gui::Table grid("gateway", 2, {.cell_padding = {4, 2}});
    if (grid) {
      const std::string origin(config::services::companion_origin);
      struct Row {
        std::string_view label;
        std::string& value;
        float width;
        std::string_view hint;
        std::string_view field;
      };
      const Row rows[] = {{"Gateway URL:", p.gateway_base_url, 390, origin, "payments.gateway_base_url"},
                          {"Board ID:", p.board_id, 220, "main", "payments.board_id"},
                          {"Campaign ID:", p.campaign_id, 220, "general", "payments.campaign_id"}};
      for (const Row& r : rows) {
        gui::IdScope id(r.label);
        gui::table_next_row();
        gui::table_next_column();
        owner_text(r.label, {.beside_controls = true});
        gui::table_next_column();
        FieldMark mark(r.field);
        InkText ink;
        gui::text_field("##value", r.value, {.hint = r.hint, .width = r.width, .kind = gui::FieldKind::latin});
      }
    }
  }
  gui::check_box("Count each payment card appearance", p.track_impressions);
  owner_text("Only anonymous board, campaign, provider, app version, and timestamp data are sent.",
             {.size = kSmallText, .wrap = true});
}

void draw_rotation(config::PaymentsConfig& p) {
  {
    FieldMark mark("payments.rotation_seconds");
    const float width = owner_caption("Show each enabled method for", 180);
    InkText ink;
    gui::number_field<std::uint64_t>("##rotation_seconds", p.rotation_seconds, control_range(config::limits::rotation_seconds), 1,
                                    {.suffix = " seconds", .width = width});
  }
  owner_text("Recommended: 10 seconds per method.", {.size = kSmallText});
}

}  // namespace

void show_donations_page(ConfigUi& state) {
  config::AppConfig& c = state.working_config;
  owner_page_heading("Donation QR codes",
                     "Paste a payment link and Kavlon creates the QR code. No separate QR generator is needed.");
  owner_section_frame("1. Turn on the donation card", [&] { draw_turn_on(c); });
  owner_section_frame("2. Add payment methods", [&] {
    {
      FieldMark mark("payments");
      owner_text("Enable only the methods you want to rotate on screen.", {.wrap = true});
    }
    gui::space(6);
    // The import's status stands by the button that started it, where the owner is looking;
    // only when that method's editor is not drawn does it come at the end.
    bool status_shown = false;
    for (const MethodLook& m : kMethods) {
      config::PaymentAccountConfig& account = config::payment_account(c.payments, m.method);
      const bool status_here = state.qr_import_status && state.qr_import_status_method == m.method && account.enabled;
      bool choose = false;
      {
        gui::IdScope scope("payment_account");
        gui::IdScope method(m.label);
        choose = draw_account(m, account, status_here ? &*state.qr_import_status : nullptr);
      }
      status_shown = status_shown || status_here;
      if (choose) begin_qr_import(state, m.method, m.import_name);
    }
    if (state.qr_import_status && !status_shown) {
      gui::space(6);
      owner_text(*state.qr_import_status, {.emphasised = true, .wrap = true});
    }
  });
  owner_section_frame("3. Campaign tracking", [&] { draw_tracking(c.payments); });
  owner_section_frame("4. Rotation", [&] { draw_rotation(c.payments); });
}

}  // namespace kavlon::owner
