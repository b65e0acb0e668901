/*
 * Builds one complete DisplayData from constants and the current time. get() shifts the UTC
 * instant to local time, splits that into a day and a time of day, and derives the clock, weekday
 * and civil date from them. The row lists are made afresh for each call and then marked by
 * apply_highlight, so no highlight carries over from an earlier call. The Hebrew date, parsha and
 * readings are fixed and do not follow the civil date.
 */
#include "data/sample_provider.h"

#include "data/civil_date.h"
#include "data/zmanim.h"
#include "tz/tz.h"

namespace kavlon::data {

using namespace std::chrono;

namespace {

// Takes the row by value, so a freshly made label can be given its kind inside an initializer
// list.
TimeLabel with_kind(TimeLabel row, RowKind kind) {
  row.kind = kind;
  return row;
}

std::vector<TimeLabel> sample_zmanim() {
  return {
      with_kind(tl("05:36", "עלות השחר"), RowKind::alos_hashachar),
      with_kind(tl("06:13", "הנחת תפילין"), RowKind::tefillin),
      with_kind(tl("07:05", "זריחת החמה"), RowKind::sunrise),
      with_kind(tl("09:35", "סזק\"ש אדמו\"ר הזקן"), RowKind::sof_zman_shema),
      with_kind(tl("12:10", "חצות היום"), RowKind::chatzos),
      with_kind(tl("12:35", "מנחה גדולה"), RowKind::mincha_gedola),
      with_kind(tl("15:11", "מנחה קטנה"), RowKind::mincha_ketana),
      with_kind(tl("16:15", "פלג המנחה"), RowKind::plag_hamincha),
      with_kind(tl("17:14", "שקיעת החמה"), RowKind::sunset),
      with_kind(tl("17:44", "צאת הכוכבים"), RowKind::tzeis),
  };
}

// Labels repeat here, so rows of one kind differ only by their time.
std::vector<TimeLabel> sample_services() {
  return {
      with_kind(tl_ampm("06:30", "שחרית"), RowKind::shacharis),
      with_kind(tl_ampm("07:00", "שחרית"), RowKind::shacharis),
      with_kind(tl_ampm("07:45", "שחרית"), RowKind::shacharis),
      with_kind(tl_ampm("17:00", "מנחה חול"), RowKind::mincha),
      with_kind(tl_ampm("17:50", "מעריב חול"), RowKind::maariv),
      with_kind(tl_ampm("19:45", "מעריב חול"), RowKind::maariv),
      with_kind(tl_ampm("21:30", "מעריב חול"), RowKind::maariv),
  };
}

std::vector<TimeLabel> sample_classes() {
  return {
      with_kind(tl_ampm("06:15", "חסידות"), RowKind::shiur),
      with_kind(tl_ampm("07:05", "חסידות"), RowKind::shiur),
      with_kind(tl_ampm("19:00", "שיעור תניא"), RowKind::shiur),
      with_kind(tl_ampm("20:00", "שיעור"), RowKind::shiur),
  };
}

// Adjacent literals are joined as they stand, so the space before the closing quote of the first
// line is what separates "every" from "Jewish".
constexpr const char* kHayomYomEn =
    "On this day the first volume of the collected teachings was sent to the printer, so that every "
    "Jewish home could soon learn from its page\xE2\x80\xA6";

// One string of eight lines: each piece but the last ends in \n, and without it two entries would
// run together.
constexpr const char* kShiureiLimud =
    "חומש: פרשת יתרו, עם פירוש רש\"י\n"
    "תהלים: פרקים עז-עח\n"
    "תניא: לקוטי אמרים, פרק כה\n"
    "רמב\"ם: הלכות תפילה פרק ג\n"
    "משנה: ברכות פרק ב\n"
    "גמרא: דף יומי\n"
    "הלכה: שולחן ערוך סימן קכח\n"
    "ספר המצוות: מצוה קנו.";

}  // namespace

DisplayData SampleProvider::get(UtcInstant now_utc, std::string ticker) {
  // The offset is asked for at this very instant, floored to whole seconds, and local_now keeps
  // the finer part of now_utc.
  const tz::ZoneRef zone = tz::local_zone();  // the configured zone is not consulted here
  const auto local_now =
      local_time<nanoseconds>(now_utc.time_since_epoch() + compute_utc_offset(zone, floor<seconds>(now_utc)));
  // The date turns at local midnight, not at sunset: 22:30 UTC at an offset of +2 hours is 00:30
  // of the next day, so weekday and date have both moved on. floor rounds down before 1970 too,
  // which keeps time_of_day from being negative.
  const auto local_day = floor<days>(local_now);
  const LocalTimeOfDay time_of_day = local_now - local_day;
  const weekday day{local_day};

  DisplayData d;
  d.clock = format_clock(time_of_day);
  d.weekday_en = std::string(weekday_name_en(day));
  d.weekday_he = std::string(weekday_name_he(day));
  d.effective_date = year_month_day(local_day);
  d.gregorian_date = format_gregorian_date(d.effective_date);

  d.zmanim = sample_zmanim();
  d.services = sample_services();
  d.classes = sample_classes();
  // Has to follow the filling of the lists, because it works on the rows already in them.
  apply_highlight(d.zmanim, time_of_day);
  apply_highlight(d.services, time_of_day);
  apply_highlight(d.classes, time_of_day);

  d.rosh_chodesh_line = "ר\"ח ביום ג׳ וביום ד׳";
  d.parsha = "יתרו";
  d.hebrew_date = "ט״ו שבט תשפ״ו";
  d.holiday = "ראש השנה לאילנות";
  d.hayom_yom_he_title = "היום יום";
  d.hayom_yom_he = "\xE2\x80\xA6";
  d.hayom_yom_en_title = "HAYOM YOM";
  d.hayom_yom_en = kHayomYomEn;
  d.status_line = "משיב הרוח • ותן טל ומטר • א\"א תחנון";
  d.tehillim = "77-78";
  d.shiurei_limud = kShiureiLimud;
  // Two entries, the second of them empty; the first holds three lines.
  d.mispalelim = {"יאצ\"ט מ' שמואל בן אברהם ע\"ה\nכ\"ו שבט\n•", ""};
  d.ticker = std::move(ticker);
  return d;
}

}  // namespace kavlon::data
