// Builds tests/data/solar/sun_reference.csv: sunrise and sunset (with site elevation) from an
// independent NOAA-based calculator, for a set of places over every day of 2026.
//
// Run once, outside the repository's build, and commit only the CSV:
//   mkdir -p /tmp/refgen && cd /tmp/refgen && npm install @hebcal/core
//   TZ=UTC REFGEN=/tmp/refgen node <repo>/tests/solar/make_sun_reference.mjs \
//     > <repo>/tests/data/solar/sun_reference.csv
//
// Format: "# place,name,lat,lon,elevation_m,tz" header lines, then one line per day:
//   place,YYYY-MM-DD,sunrise,sunset
// where place is the header's index and each time is in seconds from 00:00 UTC of that date
// (negative or past 86400 far from Greenwich); an empty field means no such event that day.
import path from 'node:path';
import {pathToFileURL} from 'node:url';

// The package is ESM-only and lives outside the repository, so it is imported by its path.
const pkg = path.join(process.env.REFGEN || '/tmp/refgen', 'node_modules/@hebcal/core/dist/esm/index.js');
const {GeoLocation, Zmanim} = await import(pathToFileURL(pkg).href);

const places = [
  ['new_york', 40.7128, -74.006, 10, 'America/New_York'],
  ['jerusalem', 31.778, 35.235, 754, 'Asia/Jerusalem'],
  ['london', 51.5074, -0.1278, 11, 'Europe/London'],
  ['reykjavik', 64.1466, -21.9426, 0, 'Atlantic/Reykjavik'],
  ['tromso', 69.6492, 18.9553, 10, 'Europe/Oslo'],
  ['singapore', 1.3521, 103.8198, 15, 'Asia/Singapore'],
  ['quito', -0.1807, -78.4678, 2850, 'America/Guayaquil'],
  ['johannesburg', -26.2041, 28.0473, 1753, 'Africa/Johannesburg'],
  ['buenos_aires', -34.6037, -58.3816, 25, 'America/Argentina/Buenos_Aires'],
  ['sydney', -33.8688, 151.2093, 58, 'Australia/Sydney'],
  ['auckland', -36.8485, 174.7633, 20, 'Pacific/Auckland'],
  ['honolulu', 21.3069, -157.8583, 5, 'Pacific/Honolulu'],
  ['ushuaia', -54.8019, -68.303, 0, 'America/Argentina/Ushuaia'],
];

const since = (midnight, d) =>
  d instanceof Date && !isNaN(d.getTime()) ? String(Math.round((d.getTime() - midnight) / 1000)) : '';

for (const [name, lat, lon, elev, tz] of places) {
  console.log(`# place,${name},${lat},${lon},${elev},${tz}`);
}
places.forEach(([name, lat, lon, elev, tz], index) => {
  const gloc = new GeoLocation(name, lat, lon, elev, tz);
  for (let day = new Date(2026, 0, 1); day.getFullYear() === 2026; day.setDate(day.getDate() + 1)) {
    const z = new Zmanim(gloc, new Date(day), true);
    const ymd = `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
    const midnight = Date.UTC(day.getFullYear(), day.getMonth(), day.getDate());
    console.log(`${index},${ymd},${since(midnight, z.sunrise())},${since(midnight, z.sunset())}`);
  }
});
