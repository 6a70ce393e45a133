'use strict';
// Shared by the browser test and the preview renderer: a static web server on 127.0.0.1, a
// published-folder builder that lays out a skin the way publishing does, Chromium through
// playwright-core, and a small PNG reader for looking at screenshots.
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const CHROMIUM_CANDIDATES = [
  process.env.BRIVO_CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium',
].filter(Boolean);

function findChromium() {
  return CHROMIUM_CANDIDATES.find((p) => fs.existsSync(p)) || null;
}

const TYPES = {
  '.htm': 'text/html; charset=utf-8', '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript', '.wasm': 'application/wasm', '.swf': 'application/x-shockwave-flash',
  '.xml': 'text/xml', '.flv': 'video/x-flv', '.jpg': 'image/jpeg', '.png': 'image/png',
  '.bmp': 'image/bmp', '.mp4': 'video/mp4', '.css': 'text/css',
};

// Serves `mounts` ({'/prefix/': folder}) on a free port; resolves to {url, close}.
function serve(mounts) {
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (!urlPath.startsWith(prefix)) continue;
      const rel = urlPath.slice(prefix.length);
      const file = path.resolve(folder, rel);
      if (!file.startsWith(path.resolve(folder))) break;
      fs.stat(file, (err, st) => {
        if (err || !st.isFile()) { res.writeHead(404); res.end(); return; }
        const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
        // Byte ranges, as every web server serves them: browsers seek in videos with them.
        const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range || '');
        let start = 0, end = st.size - 1, status = 200;
        const headers = { 'Content-Type': type, 'Cache-Control': 'no-store', 'Accept-Ranges': 'bytes' };
        if (range && (range[1] || range[2])) {
          start = range[1] ? Number(range[1]) : Math.max(0, st.size - Number(range[2]));
          end = range[1] && range[2] ? Math.min(Number(range[2]), st.size - 1) : st.size - 1;
          if (start > end) { res.writeHead(416, { 'Content-Range': `bytes */${st.size}` }); res.end(); return; }
          status = 206;
          headers['Content-Range'] = `bytes ${start}-${end}/${st.size}`;
        }
        headers['Content-Length'] = end - start + 1;
        res.writeHead(status, headers);
        if (req.method === 'HEAD') { res.end(); return; }
        fs.createReadStream(file, { start, end }).pipe(res);
      });
      return;
    }
    res.writeHead(404); res.end();
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

// ---- videoplayer.xml editing (the file keeps the layout the authoring tool writes) ----

function setValue(xml, element, value) {
  const re = new RegExp(`(<${element}>)([^<]*)(</${element}>)`);
  if (!re.test(xml)) throw new Error(`no plain element ${element}`);
  return xml.replace(re, `$1${value}$3`);
}

function setSection(xml, element, value) {
  const re = new RegExp(`(<${element}>\\s*<!\\[CDATA\\[)([\\s\\S]*?)(\\]\\]>)`);
  if (!re.test(xml)) throw new Error(`no section element ${element}`);
  return xml.replace(re, `$1${value}$3`);
}

function setColor(xml, id, value) {
  const re = new RegExp(`(<Color>\\s*<Id>${id}</Id>[\\s\\S]*?<Value>)([^<]*)(</Value>)`);
  if (!re.test(xml)) throw new Error(`no colour ${id}`);
  return xml.replace(re, `$1${value}$3`);
}

// The Videos element with the given items, in the layout of the project file.
function videosElement(items) {
  const cdata = (n, v) => `\t\t\t<${n}>\r\n\t\t\t\t<![CDATA[${v}]]>\r\n\t\t\t</${n}>\r\n`;
  const val = (n, v) => `\t\t\t<${n}>${v}</${n}>\r\n`;
  let s = '\t<Videos>\r\n';
  items.forEach((it, i) => {
    s += '\t\t<Video>\r\n' + val('Id', i + 1) + cdata('Title', it.title) + cdata('Comment', it.comment)
      + cdata('Url', it.url) + cdata('Thumbs', it.thumbs || '') + val('Time', it.time || 0)
      + val('Size', it.size || 0) + val('AddDate', '2026-12-11') + val('VideoFrameRate', 25)
      + val('VideoBitRate', 0) + val('AudioSampleRate', 22050) + val('AudioBitRate', 48)
      + val('Width', it.width || 320) + val('Height', it.height || 240)
      + val('VideoRemote', it.remote ? 'Yes' : 'No') + '\t\t</Video>\r\n';
  });
  return s + '\t</Videos>\r\n';
}

function setVideos(xml, items) {
  const re = /\t<Videos\s*\/>\r?\n|\t<Videos>[\s\S]*?<\/Videos>\r?\n/;
  if (!re.test(xml)) throw new Error('no Videos element');
  return xml.replace(re, videosElement(items));
}

// Reads the sample list (CommonVideos.xml) into plain objects.
function readCommonVideos(commonDir) {
  const xml = fs.readFileSync(path.join(commonDir, 'CommonVideos.xml'), 'utf8');
  const items = [];
  for (const m of xml.matchAll(/<Video>([\s\S]*?)<\/Video>/g)) {
    const sec = (n) => (m[1].match(new RegExp(`<${n}>\\s*<!\\[CDATA\\[([\\s\\S]*?)\\]\\]>`)) || [])[1] || '';
    const num = (n) => Number((m[1].match(new RegExp(`<${n}>([^<]*)</${n}>`)) || [])[1] || 0);
    items.push({
      title: sec('Title'), comment: sec('Comment'), url: sec('Url'), thumbs: sec('Thumbs'),
      time: num('Time'), size: num('Size'), width: num('Width'), height: num('Height'),
    });
  }
  return items;
}

// Lays out a published folder the way publishing does: the skin's files and the videos in
// `zembra/`, a page beside it. `edit` gets the skin's videoplayer.xml and returns the new text.
function publishSkin({ skinDir, commonDir, runtimeUrl, outDir, width, height, edit, flashvars }) {
  const zembra = path.join(outDir, 'zembra');
  fs.mkdirSync(path.join(zembra, 'Video'), { recursive: true });
  fs.mkdirSync(path.join(zembra, 'Video_Thumb'), { recursive: true });
  fs.copyFileSync(path.join(skinDir, 'videoplayer.swf'), path.join(zembra, 'videoplayer.swf'));
  const items = readCommonVideos(commonDir).map((it) => {
    fs.copyFileSync(path.join(commonDir, it.url), path.join(zembra, 'Video', it.url));
    if (it.thumbs) fs.copyFileSync(path.join(commonDir, it.thumbs), path.join(zembra, 'Video_Thumb', it.thumbs));
    return { ...it, url: `Video/${it.url}`, thumbs: it.thumbs ? `Video_Thumb/${it.thumbs}` : '' };
  });
  let xml = setVideos(fs.readFileSync(path.join(skinDir, 'videoplayer.xml'), 'utf8'), items);
  if (edit) xml = edit(xml, items);
  fs.writeFileSync(path.join(zembra, 'videoplayer.xml'), xml);
  const vars = flashvars || 'onevent=brivoEvent';
  fs.writeFileSync(path.join(outDir, 'videoplayer.htm'), `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>player</title>
<style>html,body{margin:0;padding:0;background:#ffffff}#box{width:${width}px;height:${height}px}</style>
<script>
window.brivoEvents = [];
function brivoEvent(name, a, b) { window.brivoEvents.push([name, a, b, Date.now()]); }
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = { autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false,
  letterbox: 'off', preferredRenderer: 'canvas', allowScriptAccess: true, contextMenu: 'off',
  warnOnUnsupportedContent: false, showSwfDownload: false };
</script>
<script src="${runtimeUrl}/ruffle.js"></script></head>
<body><div id="box">
<object id="player" type="application/x-shockwave-flash" data="zembra/videoplayer.swf" width="${width}" height="${height}">
<param name="movie" value="zembra/videoplayer.swf">
<param name="flashvars" value="${vars}">
<param name="allowFullScreen" value="true">
<param name="allowScriptAccess" value="always">
<param name="wmode" value="transparent">
</object></div></body></html>
`);
  return items;
}

// ---- the web player ----

// The MP4 renditions of the sample videos (H.264/AAC, index first), made once per run by the
// ffmpeg program into `dir`; gives the paths by FLV name.
function makeRenditions(commonDir, dir) {
  const { execFileSync } = require('child_process');
  fs.mkdirSync(dir, { recursive: true });
  const out = {};
  for (const it of readCommonVideos(commonDir)) {
    const mp4 = path.join(dir, it.url.replace(/\.flv$/i, '.mp4'));
    if (!fs.existsSync(mp4)) {
      execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', path.join(commonDir, it.url), '-c:v', 'libx264', '-preset', 'veryfast',
        '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '96k', '-movflags', '+faststart', mp4]);
    }
    out[it.url] = mp4;
  }
  return out;
}

// The page a publish writes for the web player: its style sheets and script from zembra/,
// and the player's box naming the settings file.
function webPage({ title = 'player', width, height, body = '', head = '' }) {
  return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title}</title>
<link rel="preload" href="zembra/videoplayer.xml" as="fetch" crossorigin>
<link rel="stylesheet" href="zembra/html5/player.css">
<link rel="stylesheet" href="zembra/videoplayer.css">
<script src="zembra/html5/player.js" defer></script>
<style>html,body{margin:0;padding:0;background:#fff}</style>${head}
</head><body>
<div class="brivo-player" data-settings="zembra/videoplayer.xml" data-width="${width}" data-height="${height}"></div>${body}
</body></html>
`;
}

// Lays out a published folder for the web player: the player files, the skin's web look (when
// it has one), videoplayer.xml with the samples, their MP4 renditions and thumbnails.
function publishWeb({ skinDir, commonDir, webDir, renditions, outDir, width, height, edit, keepFlv, page }) {
  const zembra = path.join(outDir, 'zembra');
  fs.mkdirSync(path.join(zembra, 'Video'), { recursive: true });
  fs.mkdirSync(path.join(zembra, 'Video_Thumb'), { recursive: true });
  fs.mkdirSync(path.join(zembra, 'html5'), { recursive: true });
  for (const f of ['player.js', 'player.css']) fs.copyFileSync(path.join(webDir, f), path.join(zembra, 'html5', f));
  const look = path.join(skinDir, 'videoplayer.css');
  if (fs.existsSync(look)) fs.copyFileSync(look, path.join(zembra, 'videoplayer.css'));
  const items = readCommonVideos(commonDir).map((it) => {
    fs.copyFileSync(renditions[it.url], path.join(zembra, 'Video', path.basename(renditions[it.url])));
    if (keepFlv) fs.copyFileSync(path.join(commonDir, it.url), path.join(zembra, 'Video', it.url));
    if (it.thumbs) fs.copyFileSync(path.join(commonDir, it.thumbs), path.join(zembra, 'Video_Thumb', it.thumbs));
    return { ...it, url: `Video/${it.url}`, thumbs: it.thumbs ? `Video_Thumb/${it.thumbs}` : '' };
  });
  let xml = setVideos(fs.readFileSync(path.join(skinDir, 'videoplayer.xml'), 'utf8'), items);
  if (edit) xml = edit(xml, items);
  if (xml !== null) fs.writeFileSync(path.join(zembra, 'videoplayer.xml'), xml);
  fs.writeFileSync(path.join(outDir, 'videoplayer.htm'), (page || webPage)({ width, height }));
  return items;
}

// ---- the frame of a test script ----

// `node script.js <bin folder of the build> [skin ...]`: exits 0 with the reason when no
// Chromium is installed and 1 when the build lacks one of `needs` (paths in bin/); the skins are
// the template folders holding `skinFile`. check() prints one result; finish() the closing line.
function testScript({ needs, skinFile }) {
  const bin = path.resolve(process.argv[2] || 'bin');
  if (!findChromium()) {
    console.log(`skipped: no Chromium installed (looked for ${CHROMIUM_CANDIDATES.join(', ')})`);
    process.exit(0);
  }
  for (const need of needs.map((n) => path.join(bin, n))) {
    if (!fs.existsSync(need)) { console.error(`missing ${need}: build first`); process.exit(1); }
  }
  const templates = path.join(bin, 'Templates');
  const wanted = process.argv.slice(3);
  const skins = fs.readdirSync(templates).filter((d) => fs.existsSync(path.join(templates, d, skinFile))
    && (!wanted.length || wanted.includes(d))).sort();
  let passed = 0, failed = 0;
  const check = (name, ok, detail) => {
    if (ok) { passed++; console.log(`  ok   ${name}`); } else { failed++; console.log(`  FAIL ${name}${detail ? ': ' + detail : ''}`); }
  };
  return {
    bin, templates, common: path.join(bin, 'Files', 'Common'), skins, check,
    skinSize(skin) {
      const xml = fs.readFileSync(path.join(templates, skin, 'videoplayer.xml'), 'utf8');
      return [Number(xml.match(/<PlayerWidth>(\d+)</)[1]), Number(xml.match(/<PlayerHeight>(\d+)</)[1])];
    },
    finish() {
      if (skins.length < 6 && !wanted.length) check(`six skins (found ${skins.length})`, false);
      console.log(`${passed} passed, ${failed} failed`);
      process.exit(failed ? 1 : 0);
    },
  };
}

// ---- Chromium ----

// `visitor`: the autoplay policy a visitor's browser has (sound only after a click on the page);
// otherwise media may start with sound at once. Output is muted either way: the level meter
// below reads the page's sound before it reaches the speakers.
async function launch({ visitor = false, extraArgs = [] } = {}) {
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--autoplay-policy=${visitor ? 'document-user-activation-required' : 'no-user-gesture-required'}`,
      '--mute-audio', ...extraArgs],
  });
}

// An init script for pages whose Web Audio sound is measured: every connection to an output
// passes through an analyser. window.brivoLevel() gives the loudest RMS level of the last 2048
// samples over all outputs; 0 while a context is suspended.
const LEVEL_METER = `(() => {
  const meters = new Map();
  const connect = AudioNode.prototype.connect;
  const meterOf = (ctx) => {
    let m = meters.get(ctx);
    if (!m) { m = ctx.createAnalyser(); m.fftSize = 2048; connect.call(m, ctx.destination); meters.set(ctx, m); }
    return m;
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) return connect.call(this, meterOf(target.context), ...rest);
    return connect.call(this, target, ...rest);
  };
  window.brivoLevel = () => {
    let level = 0;
    for (const [ctx, m] of meters) {
      if (ctx.state !== 'running') continue;
      const a = new Float32Array(m.fftSize);
      m.getFloatTimeDomainData(a);
      let sum = 0;
      for (const v of a) sum += v * v;
      level = Math.max(level, Math.sqrt(sum / a.length));
    }
    return level;
  };
})();`;

// Playwright's page.evaluate counts as a click for the browser's autoplay rules (it runs
// scripts as a user gesture), which would let sound start without one. Pages that stand for a
// visitor's browser are read through this instead: expression in, JSON value out.
async function quietReader(page) {
  const cdp = await page.context().newCDPSession(page);
  return async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
    return r.result.value;
  };
}

// The median of `n` level readings `gap` ms apart.
async function soundLevel(page, { n = 9, gap = 120, read } = {}) {
  const v = [];
  for (let i = 0; i < n; i++) {
    v.push(read ? await read('window.brivoLevel()') : await page.evaluate(() => window.brivoLevel()));
    await page.waitForTimeout(gap);
  }
  return v.sort((a, b) => a - b)[n >> 1];
}

// ---- PNG reading (8-bit RGB/RGBA, not interlaced: what Chromium writes) ----

function readPng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      colorType = data[9];
    } else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') break;
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!bpp) throw new Error('unsupported PNG colour type');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p;
      switch (f) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; break; }
        default: throw new Error('bad PNG filter');
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * bpp];
      out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, data: out };
}

// Share of pixels in the rectangle that differ noticeably between two images.
function diffShare(a, b, x0, y0, w, h) {
  let changed = 0, total = 0;
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const i = (y * a.width + x) * 4;
      const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
      if (d > 48) changed++;
      total++;
    }
  }
  return total ? changed / total : 0;
}

// Number of pixels close to an RGB colour.
function countColor(img, rgb, tolerance = 40, rect) {
  const r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  const { x0 = 0, y0 = 0, w = img.width, h = img.height } = rect || {};
  let n = 0;
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const i = (y * img.width + x) * 4;
      if (Math.abs(img.data[i] - r) + Math.abs(img.data[i + 1] - g) + Math.abs(img.data[i + 2] - b) <= tolerance) n++;
    }
  }
  return n;
}

module.exports = {
  findChromium, testScript, serve, setValue, setSection, setColor, setVideos, readCommonVideos, publishSkin,
  makeRenditions, webPage, publishWeb,
  launch, LEVEL_METER, quietReader, soundLevel, readPng, diffShare, countColor,
};
