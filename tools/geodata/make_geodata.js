#!/usr/bin/env node
// Makes the program's world grids data/data/magnetic.zvm and data/data/time_zones.zvm.
//
// Command line (from the repository root, after `npm ci --prefix tools/geodata` and a build):
//   node tools/geodata/make_geodata.js --propconvert build/tools/zv_propconvert --out data/data
// Without --propconvert the text form is written into --out instead of the binary form.
// Options: --magnetic-width N (default 256), --zones-size N (default 1024).
//
// Sources (versions pinned in package-lock.json):
//   geomagnetism 0.2.0: World Magnetic Model 2025 (valid 2024-11 to 2029-11), evaluated at
//     its epoch 2025.0, at sea level (0 km above the ellipsoid).
//   geo-tz 8.1.10, its "now" boundary set (offline data in the package): zone name per point.
//   Offsets come from node's own Intl time-zone data (node 20.20, tz 2025c).
//
// Resolutions, chosen to keep each binary file under 2 MB:
//   magnetic field 256 x 256 nodes, 3 int16 each: 393 KB. The field is smooth; on nodes 1.4
//     degrees of longitude apart the bilinear lookup stays within 0.05 degree of the model's
//     declination wherever the horizontal field is 6000 nT or more (the script prints the
//     worst case it measures); 512 nodes would quadruple the file for 0.02 degree.
//   time zones 1024 x 1024 cells, 1 byte each: 1 MB. Cells are 0.35 degrees of longitude
//     wide and at most 0.35 degrees of latitude high, fine enough for small zones
//     such as Nepal's (+5:45); 1448 cells would be the largest under 2 MB but gain little.
//
// Cell positions follow the engine's world map (0..65536 in x eastwards and y northwards).
// The magnetic lookup interpolates between stored values, reaching value (column, row)
// exactly at map point (column, row) x 65536 / W, so the field is sampled there; the time
// zone lookup takes the value of the cell that holds the point, so zones are sampled at
// the cell centres.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const geomagnetism = require('geomagnetism');
const { find: findZones } = require('geo-tz/now');

const MODEL_DATE = new Date(Date.UTC(2025, 0, 1));

// ---- world map of the engine (sphere, map units 0..65536) ----

const MAP_LATITUDE_SPAN = 4.6622447408288;  // 2 tan(k pi / 2)
const MAP_LATITUDE_FACTOR = 0.7420192964070961;  // k
const MAP_UNITS_PER_LATITUDE_SPAN = 14056.748120938362;
const MAP_UNITS_PER_RADIAN = 10430.378350470453;

function mapXToLongitude(x) {
  return (x / 65536 - 0.5) * 2 * Math.PI;
}

function mapYToLatitude(y) {
  return Math.atan((y / 65536 - 0.5) * MAP_LATITUDE_SPAN) / MAP_LATITUDE_FACTOR;
}

function lonLatToMap(lon, lat) {
  return {
    x: lon * MAP_UNITS_PER_RADIAN + 32768,
    y: Math.tan(lat * MAP_LATITUDE_FACTOR) * MAP_UNITS_PER_LATITUDE_SPAN + 32768,
  };
}

const DEG = 180 / Math.PI;

// ---- magnetic field ----

// Earth-centred axes: z to the north pole, x to latitude 0 / longitude 0, y to longitude 90 E.
function localAxes(lon, lat) {
  const sl = Math.sin(lon), cl = Math.cos(lon), sp = Math.sin(lat), cp = Math.cos(lat);
  return {
    east: [-sl, cl, 0],
    north: [-sp * cl, -sp * sl, cp],
    up: [cp * cl, cp * sl, sp],
  };
}

// Field in nT, earth-centred, from the model's north, east and down components.
function fieldAt(model, lon, lat) {
  // The model's own pole formulas take over at exactly +-90 degrees.
  const point = model.point([lat * DEG, lon * DEG, 0]);
  const a = localAxes(lon, lat);
  const v = [0, 1, 2].map((k) => point.x * a.north[k] + point.y * a.east[k] - point.z * a.up[k]);
  return { vector: v, decl: point.decl };
}

function makeMagnetic(width) {
  const model = geomagnetism.model(MODEL_DATE);
  const values = new Int16Array(3 * width * width);
  let largest = 0;
  for (let row = 0; row < width; ++row) {
    const lat = mapYToLatitude((row * 65536) / width);
    for (let column = 0; column < width; ++column) {
      const lon = mapXToLongitude((column * 65536) / width);
      const { vector } = fieldAt(model, lon, lat);
      for (let k = 0; k < 3; ++k) {
        const units = Math.round(vector[k] / 2);  // 2e-9 T per stored unit
        if (!Number.isFinite(units) || units < -32768 || units > 32767)
          throw new Error(`field out of int16 range at row ${row} column ${column}: ${vector[k]} nT`);
        largest = Math.max(largest, Math.abs(units));
        values[3 * (width * row + column) + k] = units;
      }
    }
  }
  return { values, largest };
}

// The engine's bilinear lookup (x wraps, rows clamp), in nT.
function lookupField(values, width, x, y) {
  let fx = (width * x) / 65536;
  fx = ((fx % width) + width) % width;
  const column = Math.floor(fx), tx = fx - column;
  const next = column + 1 < width ? column + 1 : 0;
  let fy = Math.min(Math.max((width * y) / 65536, 0), width - 1);
  const row = Math.floor(fy), ty = fy - row;
  const nextRow = row + 1 < width ? row + 1 : row;
  const at = (c, r, k) => values[3 * (width * r + c) + k];
  return [0, 1, 2].map((k) => 2 * (
    (at(column, row, k) * (1 - tx) + at(next, row, k) * tx) * (1 - ty) +
    (at(column, nextRow, k) * (1 - tx) + at(next, nextRow, k) * tx) * ty));
}

// Declination as the engine would see it from the grid: the field's angle east of north.
function gridDeclination(values, width, lon, lat) {
  const m = lonLatToMap(lon, lat);
  const b = lookupField(values, width, m.x, m.y);
  const a = localAxes(lon, lat);
  const dot = (u, v) => u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return Math.atan2(dot(b, a.east), dot(b, a.north)) * DEG;
}

function angleDifference(a, b) {
  return Math.abs(((a - b + 540) % 360) - 180);
}

// Worst declination error of the grid against the model within 70 degrees of latitude, where
// the horizontal field is at least 6000 nT: nearer the magnetic poles the declination turns
// fast and a compass is of little use anyway.
function worstDeclinationError(values, width) {
  const model = geomagnetism.model(MODEL_DATE);
  let worst = { error: 0 };
  for (let latDeg = -70; latDeg <= 70; latDeg += 0.7)
    for (let lonDeg = -180; lonDeg < 180; lonDeg += 0.9) {
      const lon = lonDeg / DEG, lat = latDeg / DEG;
      const point = model.point([latDeg, lonDeg, 0]);
      if (point.h < 6000)
        continue;
      const error = angleDifference(gridDeclination(values, width, lon, lat), point.decl);
      if (error > worst.error)
        worst = { error, latDeg: latDeg.toFixed(1), lonDeg: lonDeg.toFixed(1) };
    }
  return worst;
}

// Places for the tests' table: name, latitude, longitude in degrees.
const PLACES = [
  ['London', 51.5074, -0.1278],
  ['New York', 40.7128, -74.006],
  ['Anchorage', 61.2181, -149.9003],
  ['Honolulu', 21.3069, -157.8583],
  ['Reykjavik', 64.1466, -21.9426],
  ['Sao Paulo', -23.5505, -46.6333],
  ['Cape Town', -33.9249, 18.4241],
  ['Singapore', 1.3521, 103.8198],
  ['Tokyo', 35.6762, 139.6503],
  ['Sydney', -33.8688, 151.2093],
];

function printDeclinationTable(values, width) {
  const model = geomagnetism.model(MODEL_DATE);
  console.log('// The model at the test places: name, latitude, longitude (degrees), declination (east');
  console.log('// positive) and inclination (down positive) in degrees, total field in nT; ready to paste.');
  for (const [name, latDeg, lonDeg] of PLACES) {
    const point = model.point([latDeg, lonDeg, 0]);
    const grid = gridDeclination(values, width, lonDeg / DEG, latDeg / DEG);
    console.log(`        {"${name}", ${latDeg}, ${lonDeg}, ${point.decl.toFixed(2)}, ${point.incl.toFixed(2)}, ` +
                `${Math.round(point.f)}},  // grid declination ${grid.toFixed(2)}`);
  }
}

// ---- time zones ----

const offsetFormats = new Map();

// UTC offset in minutes of a zone at a moment.
function zoneOffsetMinutes(zone, date) {
  let format = offsetFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'longOffset' });
    offsetFormats.set(zone, format);
  }
  const text = format.formatToParts(date).find((part) => part.type === 'timeZoneName').value;
  if (text === 'GMT')
    return 0;
  const match = /^GMT([+-])(\d\d):(\d\d)$/.exec(text);
  if (!match)
    throw new Error(`unexpected offset text '${text}' of zone ${zone}`);
  const minutes = Number(match[2]) * 60 + Number(match[3]);
  return match[1] === '-' ? -minutes : minutes;
}

const standardOffsets = new Map();

// Standard time: the smaller of the January and July offsets (daylight saving adds time).
function standardOffsetMinutes(zone) {
  let offset = standardOffsets.get(zone);
  if (offset === undefined) {
    offset = Math.min(zoneOffsetMinutes(zone, new Date(Date.UTC(2026, 0, 15))),
                      zoneOffsetMinutes(zone, new Date(Date.UTC(2026, 6, 15))));
    standardOffsets.set(zone, offset);
  }
  return offset;
}

// Sea: the nautical zone of the longitude, 15 degrees wide; the date line splits the
// +-12 h zone, so the west side of it is -12 h and the east side +12 h.
function nauticalOffsetMinutes(lonDeg) {
  return Math.round(lonDeg / 15) * 60;
}

function offsetMinutesAt(latDeg, lonDeg) {
  const zones = findZones(latDeg, lonDeg);
  if (zones.length === 0 || zones[0].startsWith('Etc/'))
    return nauticalOffsetMinutes(lonDeg);
  return standardOffsetMinutes(zones[0]);
}

function makeTimeZones(size) {
  const values = new Uint8Array(size * size);
  for (let row = 0; row < size; ++row) {
    const latDeg = mapYToLatitude(((row + 0.5) * 65536) / size) * DEG;
    for (let column = 0; column < size; ++column) {
      const lonDeg = mapXToLongitude(((column + 0.5) * 65536) / size) * DEG;
      const minutes = offsetMinutesAt(latDeg, lonDeg);
      const value = (minutes * 60 + 43200) / 900;
      if (!Number.isInteger(value) || value < 0 || value > 255)
        throw new Error(`offset ${minutes} min at ${latDeg}, ${lonDeg} does not fit the grid`);
      values[size * row + column] = value;
    }
  }
  return values;
}

// ---- files ----

// The text property form, as the engine's own text writer lays it out.
function textFile(typeName, sizeName, size, listType, listName, values) {
  const parts = ['<[file][][]\n', `    <[${typeName}][][]\n`, `        <[int32][${sizeName}][${size}]>\n`,
                 `        <[${listType}][${listName}][`];
  parts.push(Array.from(values, (v) => `${v} `).join(''));
  parts.push(']>\n', '    >\n', '>\n');
  return parts.join('');
}

function parseArguments(argv) {
  const options = { out: null, propconvert: null, magneticWidth: 256, zonesSize: 1024 };
  for (let i = 0; i < argv.length; ++i) {
    const value = argv[i + 1];
    switch (argv[i]) {
      case '--out': options.out = value; ++i; break;
      case '--propconvert': options.propconvert = value; ++i; break;
      case '--magnetic-width': options.magneticWidth = Number(value); ++i; break;
      case '--zones-size': options.zonesSize = Number(value); ++i; break;
      default: throw new Error(`unknown argument '${argv[i]}'`);
    }
  }
  if (!options.out)
    throw new Error('usage: make_geodata.js --out FOLDER [--propconvert PROGRAM] [--magnetic-width N] [--zones-size N]');
  for (const size of [options.magneticWidth, options.zonesSize])
    if (!Number.isInteger(size) || size < 4 || size > 4096)
      throw new Error(`grid size ${size} is not an integer from 4 to 4096`);
  return options;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  fs.mkdirSync(options.out, { recursive: true });
  const textFolder = options.propconvert ? fs.mkdtempSync(path.join(os.tmpdir(), 'geodata-')) : options.out;

  const magnetic = makeMagnetic(options.magneticWidth);
  console.log(`magnetic field: ${options.magneticWidth} x ${options.magneticWidth}, largest component ${magnetic.largest} units`);
  const worst = worstDeclinationError(magnetic.values, options.magneticWidth);
  console.log(`worst declination error within 70 degrees of latitude, horizontal field >= 6000 nT: ${worst.error.toFixed(3)} degrees at ${worst.latDeg}, ${worst.lonDeg}`);
  printDeclinationTable(magnetic.values, options.magneticWidth);

  const zones = makeTimeZones(options.zonesSize);
  console.log(`time zones: ${options.zonesSize} x ${options.zonesSize}, ${standardOffsets.size} zones`);

  const files = [
    ['magnetic.zvm', textFile('magnetic_field', 'Width', options.magneticWidth, 'list_int16', 'Field', magnetic.values)],
    ['time_zones.zvm', textFile('time_zones', 'Size', options.zonesSize, 'list_uint8', 'Offset', zones)],
  ];
  for (const [name, text] of files) {
    const textPath = path.join(textFolder, name);
    fs.writeFileSync(textPath, text);
    if (options.propconvert) {
      execFileSync(options.propconvert, [textPath, path.join(options.out, name), 'binary'], { stdio: 'inherit' });
      fs.unlinkSync(textPath);
    }
    console.log(`wrote ${path.join(options.out, name)}`);
  }
  if (options.propconvert)
    fs.rmdirSync(textFolder);
}

try {
  main();
} catch (error) {
  console.error(`make_geodata: ${error.message}`);
  process.exit(1);
}
