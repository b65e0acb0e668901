// Writes the Hebrew calendar reference tables in tests/data/hebcal from an independent
// implementation, npm's @hebcal/core. Run once, outside the tree's build:
//   mkdir -p /tmp/refgen && cd /tmp/refgen && npm install @hebcal/core
//   NODE_PATH=/tmp/refgen/node_modules node --experimental-default-type=module \
//     <tree>/tests/hebcal/gen_reference.mjs <tree>/tests/data/hebcal
// (or copy this file into /tmp/refgen and run it there). The output is committed; the
// tests need no Node.
//
// Names are written as our identifiers (hebcal/year_calendar.h); the mapping below is the
// only place where the reference's spellings meet ours.
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {HDate, HebrewCalendar, Molad, Sedra, months} from '@hebcal/core';

const out = process.argv[2];
if (!out) throw new Error('usage: gen_reference.mjs <output folder>');

const iso = (abs) => new Date((abs - 719163) * 86400000).toISOString().slice(0, 10);

// Reference month numbers (Nisan = 1) to ours; a 12-month year's Adar is its ADAR_I.
function monthName(m, year) {
  const leap = HDate.isLeapYear(year);
  switch (m) {
    case months.NISAN: return 'Nissan';
    case months.IYYAR: return 'Iyar';
    case months.SIVAN: return 'Sivan';
    case months.TAMUZ: return 'Tammuz';
    case months.AV: return 'Av';
    case months.ELUL: return 'Elul';
    case months.TISHREI: return 'Tishrei';
    case months.CHESHVAN: return 'Cheshvan';
    case months.KISLEV: return 'Kislev';
    case months.TEVET: return 'Tevet';
    case months.SHVAT: return 'Shevat';
    case months.ADAR_I: return leap ? 'AdarI' : 'Adar';
    case months.ADAR_II: return 'AdarII';
  }
  throw new Error(`month ${m}`);
}
const monthsInOrder = (year) => {
  const list = [months.TISHREI, months.CHESHVAN, months.KISLEV, months.TEVET, months.SHVAT, months.ADAR_I];
  if (HDate.isLeapYear(year)) list.push(months.ADAR_II);
  list.push(months.NISAN, months.IYYAR, months.SIVAN, months.TAMUZ, months.AV, months.ELUL);
  return list;
};

// Month starts and lengths, 5660-5900 (civil 1899-2140, so every day 1900-2100 is covered).
{
  const rows = ['year,month,first_day,length'];
  for (let y = 5660; y <= 5900; y++) {
    for (const m of monthsInOrder(y)) {
      rows.push(`${y},${monthName(m, y)},${iso(new HDate(1, m, y).abs())},${HDate.daysInMonth(m, y)}`);
    }
  }
  writeFileSync(join(out, 'months.csv'), rows.join('\n') + '\n');
}

// Molad of every month 5700-5900: weekday (0 = Sunday), hour, minute, parts, UTC instant (ms).
{
  const rows = ['year,month,weekday,hour,minute,parts,instant_utc_ms'];
  for (let y = 5700; y <= 5900; y++) {
    for (const m of monthsInOrder(y)) {
      const molad = new Molad(y, m);
      const ms = molad.getInstant().epochMilliseconds;
      rows.push(`${y},${monthName(m, y)},${molad.getDow()},${molad.getHour()},${molad.getMinutes()},` +
                `${molad.getChalakim()},${ms}`);
    }
  }
  writeFileSync(join(out, 'molad.csv'), rows.join('\n') + '\n');
}

// Portions of every Shabbat of 5700-5900; "-" where the Shabbat is a festival day.
const parshaIds = {
  'Bereshit': 'Bereshit', 'Noach': 'Noach', 'Lech-Lecha': 'LechLecha', 'Vayera': 'Vayera',
  'Chayei Sara': 'ChayeiSarah', 'Toldot': 'Toldot', 'Vayetzei': 'Vayetzei', 'Vayishlach': 'Vayishlach',
  'Vayeshev': 'Vayeshev', 'Miketz': 'Miketz', 'Vayigash': 'Vayigash', 'Vayechi': 'Vayechi',
  'Shemot': 'Shemot', 'Vaera': 'Vaera', 'Bo': 'Bo', 'Beshalach': 'Beshalach', 'Yitro': 'Yitro',
  'Mishpatim': 'Mishpatim', 'Terumah': 'Terumah', 'Tetzaveh': 'Tetzaveh', 'Ki Tisa': 'KiTisa',
  'Vayakhel': 'Vayakhel', 'Pekudei': 'Pekudei', 'Vayikra': 'Vayikra', 'Tzav': 'Tzav', 'Shmini': 'Shemini',
  'Tazria': 'Tazria', 'Metzora': 'Metzora', 'Achrei Mot': 'AchareiMot', 'Kedoshim': 'Kedoshim',
  'Emor': 'Emor', 'Behar': 'Behar', 'Bechukotai': 'Bechukotai', 'Bamidbar': 'Bamidbar', 'Nasso': 'Nasso',
  "Beha'alotcha": 'Behaalotecha', "Sh'lach": 'Shelach', 'Korach': 'Korach', 'Chukat': 'Chukat',
  'Balak': 'Balak', 'Pinchas': 'Pinchas', 'Matot': 'Matot', 'Masei': 'Masei', 'Devarim': 'Devarim',
  'Vaetchanan': 'Vaetchanan', 'Eikev': 'Eikev', "Re'eh": 'Reeh', 'Shoftim': 'Shoftim',
  'Ki Teitzei': 'KiTeitzei', 'Ki Tavo': 'KiTavo', 'Nitzavim': 'Nitzavim', 'Vayeilech': 'Vayeilech',
  "Ha'azinu": 'Haazinu',
};
function portion(sedra, hd) {
  const r = sedra.lookup(hd);
  if (r.chag) return '-';
  return r.parsha.map((p) => {
    if (!(p in parshaIds)) throw new Error(`portion ${p}`);
    return parshaIds[p];
  }).join('');
}
{
  const rows = ['date,diaspora,israel'];
  for (let y = 5700; y <= 5900; y++) {
    const diaspora = new Sedra(y, false);
    const israel = new Sedra(y, true);
    const end = new HDate(1, months.TISHREI, y + 1).abs();
    let abs = new HDate(1, months.TISHREI, y).abs();
    while (new HDate(abs).getDay() !== 6) abs++;
    for (; abs < end; abs += 7) {
      const hd = new HDate(abs);
      rows.push(`${iso(abs)},${portion(diaspora, hd)},${portion(israel, hd)}`);
    }
  }
  writeFileSync(join(out, 'portions.csv'), rows.join('\n') + '\n');
}

// Festival days, special days and special Shabbatot of 5700-5900: "date,id,where", where is
// both, diaspora or israel.
const roman = {I: 1, II: 2, III: 3, IV: 4, V: 5, VI: 6, VII: 7, VIII: 8};
function dayIds(ev, il) {
  const d = ev.getDesc();
  let m;
  if (/^Rosh Hashana \d+$/.test(d)) return ['RoshHashana1'];
  if (d === 'Rosh Hashana II') return ['RoshHashana2'];
  if (d === 'Yom Kippur') return ['YomKippur'];
  if (d === 'Shmini Atzeret') return ['SheminiAtzeret'];
  if (d === 'Simchat Torah') return ['SimchatTorah'];
  if (d === 'Shavuot' || d === 'Shavuot I') return ['Shavuot1'];
  if (d === 'Shavuot II') return ['Shavuot2'];
  if ((m = /^(Sukkot|Pesach) ([IVX]+)(?: \((CH''M|Hoshana Raba)\))?$/.exec(d))) {
    const n = roman[m[2]];
    const yomTovDays = il ? 1 : 2;
    if (m[1] === 'Sukkot') {
      if (n <= yomTovDays) return [`Sukkot${n}`];
      return [`CholHamoedSukkot${n - yomTovDays}`];
    }
    if (n <= yomTovDays) return [`Pesach${n}`];
    if (n >= 7) return [`Pesach${n}`];
    return [`CholHamoedPesach${n - yomTovDays}`];
  }
  if (d === 'Tzom Gedaliah') return ['TzomGedalia'];
  if (d === "Asara B'Tevet") return ['AsaraBTevet'];
  if (d === "Ta'anit Esther") return ['TaanitEsther'];
  if (d === 'Purim') return ['Purim'];
  if (d === 'Shushan Purim') return ['ShushanPurim'];
  if (d === 'Tzom Tammuz') return ['Tzom17Tammuz'];
  if (d === "Tish'a B'Av" || d === "Tish'a B'Av (observed)") return ['TishaBAv'];
  if (/^Rosh Chodesh /.test(d)) return ['RoshChodesh'];
  // N candles are lit on the evening that opens day N, whose daytime is the next civil day.
  if ((m = /^Chanukah: (\d) Candles?$/.exec(d))) return [`@next:Chanukah${m[1]}`];
  if (d === 'Chanukah: 8th Day') return ['Chanukah8'];
  if (d === 'Shabbat Shekalim') return ['Shekalim'];
  if (d === 'Shabbat Zachor') return ['Zachor'];
  if (d === 'Shabbat Parah') return ['Parah'];
  if (d === 'Shabbat HaChodesh') return ['HaChodesh'];
  return [];
}
function dayTable(il) {
  const set = new Set();
  for (let y = 5700; y <= 5900; y++) {
    const events = HebrewCalendar.calendar({
      year: y, isHebrewYear: true, il, sedrot: false, omer: false, molad: false,
      noModern: true, noMinorFast: false, noSpecialShabbat: false, noRoshChodesh: false,
    });
    for (const ev of events) {
      for (let id of dayIds(ev, il)) {
        let abs = ev.getDate().abs();
        if (id.startsWith('@next:')) { id = id.slice(6); abs += 1; }
        set.add(`${iso(abs)},${id}`);
      }
    }
  }
  return set;
}
{
  const diaspora = dayTable(false);
  const israel = dayTable(true);
  const rows = [];
  for (const r of diaspora) rows.push(`${r},${israel.has(r) ? 'both' : 'diaspora'}`);
  for (const r of israel) if (!diaspora.has(r)) rows.push(`${r},israel`);
  rows.sort();
  writeFileSync(join(out, 'days.csv'), 'date,id,where\n' + rows.join('\n') + '\n');
}
