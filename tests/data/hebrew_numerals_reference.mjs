// Writes tests/data/hebrew_numerals/gematriya.csv, the letters of 1 to 999 as npm's
// @hebcal/core spells them (an independent implementation). Run once, outside the build:
//   mkdir -p /tmp/refgen && cd /tmp/refgen && npm install @hebcal/core
//   cp <tree>/tests/data/hebrew_numerals_reference.mjs /tmp/refgen/ && cd /tmp/refgen &&
//   node hebrew_numerals_reference.mjs <tree>/tests/data/hebrew_numerals
// The output is committed; the tests need no Node.
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gematriya} from '@hebcal/core';

const out = process.argv[2];
if (!out) throw new Error('usage: hebrew_numerals_reference.mjs <output folder>');
const rows = ['n,letters'];
for (let n = 1; n <= 999; n++) rows.push(`${n},${gematriya(n)}`);
writeFileSync(join(out, 'gematriya.csv'), rows.join('\n') + '\n');
